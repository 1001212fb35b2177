#include "fake_service.h"
#include "image_fixtures.h"
#include "imaging/exiv2_support.h"
#include "imaging/tool_compress.h"
#include "model/photog.h"
#include "platform/kv_store.h"
#include "pool_threads.h"
#include "sample_json.h"
#include "test_env.h"
#include "utils/common_util.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// What the start leaves for later: exiv2 is loaded with the first photo's
// tags, not before the window shows, nor with its first pictures.
namespace {

// Limited only so a broken start cannot hang the run.
constexpr int kLimitMs = 120000;

QByteArray mapsOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// The program on `configDir`, as a photographer starts it, with its own
// runtime folder and instance name.
void startProgram(QProcess &program, const QString &configDir, const QString &runtimeDir, const QString &origin)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QYC_CONFIG_DIR"), configDir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("QYC_INSTANCE_NAME"), QUuid::createUuid().toString(QUuid::Id128));
    env.insert(QStringLiteral("QYC_API_BASE_URL"), origin);
    env.insert(QStringLiteral("QYC_CDN_BASE_URL"), origin);
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("QYC_PROGRAM"));
}

// The store is saved once the first frame is on the screen.
bool firstFrameShown(const QString &configDir)
{
    QFile f(QDir(configDir).filePath(QStringLiteral("store.json")));
    return f.open(QIODevice::ReadOnly) &&
           QJsonDocument::fromJson(f.readAll()).object().contains(QStringLiteral("versionName"));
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
        QProcess program;
        startProgram(program, config.path(), runtime.path(), QStringLiteral("https://api.qingyouce.invalid"));
        QVERIFY(spinUntil([&] { return firstFrameShown(config.path()) || program.state() == QProcess::NotRunning; },
                          kLimitMs));
        QCOMPARE(program.state(), QProcess::Running);
        const QByteArray maps = mapsOf(program.processId());
        program.kill();
        program.waitForFinished(-1);
        QVERIFY(maps.contains("libQt6Widgets"));
        QVERIFY2(!maps.contains("libexiv2"), "exiv2 was loaded before the sign-in page showed");
        QVERIFY(!maps.contains("libqingyouce-exiv2"));
    }

    // Signed in, the home page's first pictures (the avatar) are downloaded
    // and decoded on the picture workers, whose pool is made on the UI thread
    // with the first picture asked for; they read no tags.
    void signedInStartShowsPicturesWithoutExiv2()
    {
        FakeService service;
        QVERIFY(service.start());
        const QByteArray picture = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(64, 64)));
        QJsonObject record = SampleJson::photog();
        record.insert(QStringLiteral("avatar"), service.origin() + QStringLiteral("/pic/a.jpg"));
        record.insert(QStringLiteral("infoCover"), service.origin() + QStringLiteral("/pic/c.jpg"));
        service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path.startsWith(QLatin1String("/pic/")))
                return FakeService::Reply{.body = picture, .contentType = "image/jpeg"};
            if (r.path == QLatin1String("/photog/info"))
                return FakeService::ok(record);
            return FakeService::ok();
        });

        TestEnv config; // the sign-in sealed under the folder's key file
        const auto photog = Photog::fromJson(record);
        QVERIFY(photog && CommonUtil::storeLocalPhotog(*photog) && KvStore::instance().flush());
        QTemporaryDir runtime;
        QProcess program;
        startProgram(program, config.configDir(), runtime.path(), service.origin());
        QVERIFY(service.waitForRequests(QStringLiteral("/pic/a.jpg"), 1, kLimitMs));
        QVERIFY(spinUntil(
            [&] { return firstFrameShown(config.configDir()) || program.state() == QProcess::NotRunning; }, kLimitMs));
        QCOMPARE(program.state(), QProcess::Running);
        const QByteArray maps = mapsOf(program.processId());
        program.kill();
        program.waitForFinished(-1);
        QCOMPARE(service.requests(QStringLiteral("/photog/info")).first().header("sessiontoken"), "tok");
        QVERIFY2(!maps.contains("libexiv2"), "exiv2 was loaded with the first pictures");
        QVERIFY(!maps.contains("libqingyouce-exiv2"));
    }

    // The picture pools are made on the UI thread (the first cover, the
    // compress tool's start): making them loads nothing of exiv2. Runs before
    // the next case, which loads the module in this process.
    void picturePoolsLoadNoExiv2()
    {
        QVERIFY(!mapsOf(QCoreApplication::applicationPid()).contains("libqingyouce-exiv2"));
        imagingPool();
        toolCompressPool();
        QVERIFY(!mapsOf(QCoreApplication::applicationPid()).contains("libqingyouce-exiv2"));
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
