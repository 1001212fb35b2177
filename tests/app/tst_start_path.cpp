#include "image_fixtures.h"
#include "imaging/exiv2_support.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// What the start to the sign-in page leaves for later: exiv2 is loaded with
// the first photo's tags, not before the window shows.
namespace {

QByteArray mapsOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

class TestStartPath : public QObject
{
    Q_OBJECT
private slots:
    void signInPageShowsWithoutExiv2()
    {
        QTemporaryDir config;
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QYC_CONFIG_DIR"), config.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QYC_INSTANCE_NAME"), QUuid::createUuid().toString(QUuid::Id128));
        env.insert(QStringLiteral("QYC_API_BASE_URL"), QStringLiteral("https://api.qingyouce.invalid"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(qEnvironmentVariable("QYC_PROGRAM"));
        // The store is saved once the first frame is on the screen.
        const QString store = QDir(config.path()).filePath(QStringLiteral("store.json"));
        const auto saved = [&store] {
            QFile f(store);
            return f.open(QIODevice::ReadOnly) &&
                   QJsonDocument::fromJson(f.readAll()).object().contains(QStringLiteral("versionName"));
        };
        // Limited only so a broken start cannot hang the run.
        QVERIFY(spinUntil([&] { return saved() || program.state() == QProcess::NotRunning; }, 120000));
        QCOMPARE(program.state(), QProcess::Running);
        const QByteArray maps = mapsOf(program.processId());
        program.kill();
        program.waitForFinished(-1);
        QVERIFY(maps.contains("libQt6Widgets"));
        QVERIFY2(!maps.contains("libexiv2"), "exiv2 was loaded before the sign-in page showed");
        QVERIFY(!maps.contains("libqingyouce-exiv2"));
    }

    // The module is found from where the program runs, and carries the tags.
    void firstTagsLoadTheModule()
    {
        const QByteArray photo =
            ImageFixtures::withExif(ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(64, 48))),
                                    {{QStringLiteral("Exif.Image.Make"), QStringLiteral("Canon")},
                                     {QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")}});
        const Exiv2Support::SourceMetadata read = Exiv2Support::read(photo);
        QCOMPARE(read.map.value(QStringLiteral("Make")), QStringLiteral("Canon"));
        QCOMPARE(read.orientation, 6);
        QVERIFY(mapsOf(QCoreApplication::applicationPid()).contains("lib/qingyouce/libqingyouce-exiv2.so"));
        const QByteArray carried =
            Exiv2Support::carryInto(ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(48, 64))), read, 48, 64);
        QCOMPARE(ImageFixtures::exifValue(carried, QStringLiteral("Exif.Image.Make")), QStringLiteral("Canon"));
        QCOMPARE(ImageFixtures::exifValue(carried, QStringLiteral("Exif.Image.Orientation")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestStartPath)
#include "tst_start_path.moc"
