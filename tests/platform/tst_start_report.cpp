#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The program tells at start what it could not take from its settings and
// that its store cannot be saved, naming the setting or file and why.
namespace {

// A start of the program of its own: its folders, an instance no other run
// shares, and no leak report from a process the test kills.
QProcessEnvironment ownStart(const QTemporaryDir &config, const QTemporaryDir &runtime)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("QYC_CONFIG_DIR"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QYC_INSTANCE_NAME"), QUuid::createUuid().toString(QUuid::Id128));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

} // namespace

class TestStartReport : public QObject
{
    Q_OBJECT
private slots:
    void startTellsWhatWasNotTaken()
    {
        QTemporaryDir config;
        QTemporaryDir runtime;
        QFile settings(QDir(config.path()).filePath(QStringLiteral("settings.json")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("{\"apiBaseUrl\": \"https://api.example.com\",");
        settings.close();
        QVERIFY(QDir(config.path()).mkdir(QStringLiteral("store.json")));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QYC_API_BASE_URL"));
        env.insert(ownStart(config, runtime));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(qEnvironmentVariable("QYC_PROGRAM"));
        QByteArray told;
        auto heard = [&](const char *part) { return told.contains(part); };
        // Limited only so a broken start cannot hang the run.
        QVERIFY(spinUntil(
            [&] {
                told += program.readAllStandardError();
                return (heard("settings.json") && heard("store.json")) || program.state() == QProcess::NotRunning;
            },
            120000));
        program.kill();
        program.waitForFinished(-1);
        const QString text = QString::fromUtf8(told);
        QVERIFY2(text.contains(QStringLiteral("settings.json 不是有效的 JSON")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("apiBaseUrl 尚未配置")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("store.json")) && text.contains(QStringLiteral("文件夹")),
                 qPrintable(text));
    }

    // A first start keeps its version in the store: saved once the window
    // shows, not before, and not lost.
    void firstStartSavesTheStore()
    {
        QTemporaryDir config;
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ownStart(config, runtime));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(qEnvironmentVariable("QYC_PROGRAM"));
        const QString path = QDir(config.path()).filePath(QStringLiteral("store.json"));
        const auto saved = [&path] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return QJsonObject();
            return QJsonDocument::fromJson(f.readAll()).object();
        };
        // Limited only so a broken start cannot hang the run.
        QVERIFY(spinUntil(
            [&] { return saved().contains(QStringLiteral("versionName")) || program.state() == QProcess::NotRunning; },
            120000));
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished(-1);
        QVERIFY(!saved().value(QStringLiteral("version")).toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartReport)
#include "tst_start_report.moc"
