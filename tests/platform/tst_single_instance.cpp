#include "platform/single_instance.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// Real processes: this executable run with --peer NAME [args...] is one
// instance; with --squat PATH... it is another user's listener on those paths.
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

static int runSquatter(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<QLocalServer *> servers;
    for (const QString &path : app.arguments().mid(2)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0777);
        auto *server = new QLocalServer(&app);
        server->setSocketOptions(QLocalServer::WorldAccessOption);
        if (!server->listen(path))
            return 1;
        QObject::connect(server, &QLocalServer::newConnection, [] {
            std::printf("caught\n");
            std::fflush(stdout);
        });
    }
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QString name;
    QTemporaryDir runtime;

    // Waits for what a child process says or does; the limit is only there so
    // a broken child cannot hang the run, and it is generous for a loaded machine.
    static constexpr int kChildLimitMs = 120000;

    QProcess *start(const QStringList &args, const QProcessEnvironment &env)
    {
        auto *p = new QProcess(this);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), args);
        return p;
    }
    QProcess *peer(const QStringList &args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        return start(QStringList{QStringLiteral("--peer"), name} + args, env);
    }
    static QString readLine(QProcess *p)
    {
        spinUntil([p] { return p->canReadLine() || p->state() == QProcess::NotRunning; }, kChildLimitMs);
        return QString::fromUtf8(p->readLine()).trimmed();
    }
    static bool ended(QProcess *p)
    {
        return spinUntil([p] { return p->state() == QProcess::NotRunning; }, kChildLimitMs);
    }
    static void kill(QProcess *p)
    {
        p->kill();
        ended(p);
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
        QVERIFY(ended(second));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(readLine(first), QStringLiteral("got [\"/photos/长城.jpg\",\"--x\"]"));
        kill(first);
    }

    // Too many arguments for one message: the whole ones that fit go, and the
    // message still parses.
    void longArgumentListIsCutBetweenArguments()
    {
        QStringList args;
        for (int i = 0; i < 4000; ++i)
            args << QStringLiteral("/photos/第%1张-长城.jpg").arg(i, 4, 10, QLatin1Char('0'));
        const QByteArray message = SingleInstance::message(args);
        QVERIFY(message.size() <= SingleInstance::kMaxMessage);
        QJsonParseError error{};
        const QJsonArray sent = QJsonDocument::fromJson(message, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(sent.size() > 100 && sent.size() < args.size());
        QCOMPARE(sent.toVariantList().constLast().toString(), args.at(sent.size() - 1));
        QCOMPARE(SingleInstance::message({}), QByteArray("[]"));

        QProcess *first = peer();
        QCOMPARE(readLine(first), QStringLiteral("first"));
        QProcess *second = peer(args);
        QCOMPARE(readLine(second), QStringLiteral("second"));
        const QString got = readLine(first);
        QVERIFY(got.startsWith(QStringLiteral("got [\"/photos/第0000张")));
        QCOMPARE(got.mid(4).toUtf8(), message);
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
            QVERIFY(s.waitForConnected(kChildLimitMs));
            s.write(junk);
            s.waitForBytesWritten(kChildLimitMs);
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

    // Without a runtime folder the socket lives in the shared temporary
    // folder. Another account that listens there first, where this user's
    // socket used to be or where its private folder would be, is never handed
    // the arguments.
    void anotherAccountIsNeverHandedTheArguments()
    {
        if (::getuid() != 0)
            QSKIP("needs root to run a process as another user");
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), shared.path());
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        const QString me = QString::number(::getuid());
        const QStringList traps{
            QDir(shared.path()).filePath(name + QLatin1Char('-') + me),
            QDir(shared.path()).filePath(QStringLiteral("qingyouce-") + me + QLatin1Char('/') + name)};

        auto *squatter = new QProcess(this);
        squatter->setProcessEnvironment(env);
        squatter->setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
        });
        squatter->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--squat")} + traps);
        const QString ready = readLine(squatter);
        if (ready != QLatin1String("listening"))
            QSKIP("another user cannot run this test's executable here");

        QProcess *mine = start({QStringLiteral("--peer"), name, QStringLiteral("/photos/私人.jpg")}, env);
        QCOMPARE(readLine(mine), QStringLiteral("first"));
        kill(mine);
        QVERIFY(!squatter->canReadLine()); // nothing was caught
        kill(squatter);
        QCOMPARE(squatter->readAll(), QByteArray());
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
        QVERIFY(first.waitForStarted(kChildLimitMs));
        const QString socket = SingleInstance(name).socketPath();
        QVERIFY(spinUntil([&] { return QFile::exists(socket); }, kChildLimitMs));
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(qEnvironmentVariable("QYC_PROGRAM"), {QStringLiteral("arg")});
        QVERIFY(ended(&second));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        kill(&first);
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--squat") == 0)
        return runSquatter(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_single_instance.moc"
