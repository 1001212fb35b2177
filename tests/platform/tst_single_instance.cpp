#include "platform/single_instance.h"
#include "test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>

// Two real processes: this executable run with --peer NAME [args...] is one instance.
static int runPeer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(3);
    SingleInstance guard(app.arguments().at(2));
    if (!guard.ensureSingle(args)) {
        std::printf("second\n");
        return 0;
    }
    QObject::connect(&guard, &SingleInstance::secondStart, [](const QStringList &received) {
        std::printf("got %s\n",
                    QJsonDocument(QJsonArray::fromStringList(received)).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    });
    std::printf("first\n");
    std::fflush(stdout);
    return app.exec();
}

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QString name;
    QTemporaryDir runtime;

    QProcess *peer(const QStringList &args = {})
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peer"), name} + args);
        return p;
    }
    static QString readLine(QProcess *p)
    {
        spinUntil([p] { return p->canReadLine() || p->state() == QProcess::NotRunning; }, 10000);
        return QString::fromUtf8(p->readLine()).trimmed();
    }
    static void kill(QProcess *p)
    {
        p->kill();
        p->waitForFinished(3000);
    }

private slots:
    void init()
    {
        name = QStringLiteral("qyc-test-") + QUuid::createUuid().toString(QUuid::Id128);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }

    void secondStartHandsOverItsArguments()
    {
        QProcess *first = peer();
        QCOMPARE(readLine(first), QStringLiteral("first"));
        QProcess *second = peer({QStringLiteral("/photos/长城.jpg"), QStringLiteral("--x")});
        QCOMPARE(readLine(second), QStringLiteral("second"));
        // It may have ended already while its line was read.
        QVERIFY(second->state() == QProcess::NotRunning || second->waitForFinished(5000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(readLine(first), QStringLiteral("got [\"/photos/长城.jpg\",\"--x\"]"));
        kill(first);
    }

    void badMessagesAreIgnored()
    {
        QProcess *first = peer();
        QCOMPARE(readLine(first), QStringLiteral("first"));
        const QString path = SingleInstance(name).socketPath();
        for (const QByteArray &junk : {QByteArray("not json"), QByteArray("{\"a\":1}"), QByteArray("[1,2]"),
                                       QByteArray(SingleInstance::kMaxMessage + 10, '[')}) {
            QLocalSocket s;
            s.connectToServer(path);
            QVERIFY(s.waitForConnected(2000));
            s.write(junk);
            s.waitForBytesWritten(2000);
            s.disconnectFromServer();
        }
        // Still there, and still listening.
        QProcess *second = peer({QStringLiteral("ok")});
        QCOMPARE(readLine(second), QStringLiteral("second"));
        QCOMPARE(readLine(first), QStringLiteral("got [\"ok\"]"));
        kill(first);
    }

    void recoversFromACrashedInstance()
    {
        QProcess *first = peer();
        QCOMPARE(readLine(first), QStringLiteral("first"));
        kill(first); // SIGKILL: the socket file stays behind
        QVERIFY(QFile::exists(SingleInstance(name).socketPath()));
        QProcess *next = peer();
        QCOMPARE(readLine(next), QStringLiteral("first"));
        kill(next);
    }

    void theProgramItselfEndsUnseenOnASecondStart()
    {
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QYC_CONFIG_DIR"), config.path());
        env.insert(QStringLiteral("QYC_INSTANCE_NAME"), name);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(qEnvironmentVariable("QYC_PROGRAM"));
        QVERIFY(first.waitForStarted());
        const QString socket = SingleInstance(name).socketPath();
        QVERIFY(spinUntil([&] { return QFile::exists(socket); }, 15000));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(qEnvironmentVariable("QYC_PROGRAM"), {QStringLiteral("arg")});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished(3000);
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_single_instance.moc"
