#include "platform/single_instance.h"
#include "program_with_user.h"
#include "test_env.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Real processes: this executable run with --peer CONFIG NAME [args...] is
// one copy on the configuration folder CONFIG; with --hold CONFIG it holds
// that folder's lock without listening (a first copy that hangs); with
// --hang CONFIG NAME it is a first copy that listens and then hangs (its
// loop never turns again, as one stuck at its end); with --squat PATH... it
// is another user's listener on those paths. With QYC_TEST_USER set it is
// the program itself with a person at its window (readsTheWindow).
static int runPeer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(4);
    SingleInstance guard(app.arguments().at(2), app.arguments().at(3));
    if (!guard.ensureSingle(args)) {
        std::printf(guard.problem().isEmpty() ? "second\n" : "second, unanswered\n");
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

static int runHolder(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray path = QFile::encodeName(QDir(app.arguments().at(2)).filePath(SingleInstance::kLockName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return 1;
    std::printf("holding\n");
    std::fflush(stdout);
    return app.exec();
}

static int runHanging(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SingleInstance guard(app.arguments().at(2), app.arguments().at(3));
    if (!guard.ensureSingle({}))
        return 1;
    std::printf("first\n");
    std::fflush(stdout);
    for (int c = 0; c != EOF;)
        c = std::getchar(); // until the test ends it
    return 0;
}

// The person at a later start's window: reads what it says, and closes it.
static void readsTheWindow()
{
    QMessageBox *box = nullptr;
    waitAsleep(
        [&box] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *b = qobject_cast<QMessageBox *>(w); b && User::isOnScreen(b))
                    box = b;
            }
            return box != nullptr;
        },
        kWaitLimitMs);
    if (!box) {
        ProgramWithUser::say(QStringLiteral("no window"));
        return;
    }
    ProgramWithUser::say(QStringLiteral("window: ") + box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (const QString shot = qEnvironmentVariable("QYC_TEST_SCREENSHOT"); !shot.isEmpty())
        saveScreenshot(box, shot);
    User::click(box->button(QMessageBox::Ok));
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
    std::unique_ptr<QTemporaryDir> config; // the copies' configuration folder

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
    // A copy on the test's configuration folder (on `configDir`), started from the session unless told.
    QProcess *peer(const QStringList &args = {}, const std::optional<QProcessEnvironment> &env = {})
    {
        return peerOn(config->path(), args, env);
    }
    QProcess *peerOn(const QString &configDir, const QStringList &args = {},
                     const std::optional<QProcessEnvironment> &env = {})
    {
        return start(QStringList{QStringLiteral("--peer"), configDir, name} + args, env.value_or(runtimeEnvironment()));
    }
    [[nodiscard]] QString socketPath() const { return SingleInstance(config->path(), name).socketPath(); }
    // A start from the session: its runtime folder set.
    QProcessEnvironment runtimeEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        return env;
    }
    // A start without the session's environment (a launcher, a terminal,
    // cron): no runtime folder, the socket in the temporary folder.
    static QProcessEnvironment bareEnvironment(const QString &tmp)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        return env;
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
        config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }

    // Which copy is the first is decided by the configuration folder they
    // share, whatever each start's environment says about the runtime folder:
    // the later start hands its arguments over and ends.
    void theConfigurationFolderDecidesWhichCopyIsFirst_data()
    {
        QTest::addColumn<bool>("firstFromSession");
        QTest::addColumn<bool>("secondFromSession");
        QTest::newRow("from the session, then without it") << true << false;
        QTest::newRow("without the session, then from it") << false << true;
    }
    void theConfigurationFolderDecidesWhichCopyIsFirst()
    {
        QFETCH(bool, firstFromSession);
        QFETCH(bool, secondFromSession);
        QTemporaryDir tmp;
        const auto environment = [&](bool fromSession) {
            return fromSession ? runtimeEnvironment() : bareEnvironment(tmp.path());
        };
        QProcess *first = peer({}, environment(firstFromSession));
        QCOMPARE(readLine(first), QStringLiteral("first"));
        QProcess *second = peer({QStringLiteral("/photos/海边.jpg")}, environment(secondFromSession));
        QCOMPARE(readLine(second), QStringLiteral("second"));
        QVERIFY(ended(second));
        QCOMPARE(readLine(first), QStringLiteral("got [\"/photos/海边.jpg\"]"));
        kill(first);
        // Its lock goes with it: the next start is the first again.
        QProcess *next = peer({}, environment(secondFromSession));
        QCOMPARE(readLine(next), QStringLiteral("first"));
        kill(next);
    }

    // Copies of other configuration folders share no store: each runs.
    void copiesOfOtherFoldersRunSideBySide()
    {
        QTemporaryDir other;
        QProcess *first = peer();
        QCOMPARE(readLine(first), QStringLiteral("first"));
        QProcess *beside = peerOn(other.path());
        QCOMPARE(readLine(beside), QStringLiteral("first"));
        kill(beside);
        kill(first);
    }

    // A first copy that holds the folder but does not answer still keeps a
    // later start out: it says so and ends rather than write the store too.
    void aFirstCopyThatDoesNotAnswerKeepsTheFolder()
    {
        QProcess *holder = start({QStringLiteral("--hold"), config->path()}, runtimeEnvironment());
        QCOMPARE(readLine(holder), QStringLiteral("holding"));
        QProcess *second = peer({QStringLiteral("x")});
        QCOMPARE(readLine(second), QStringLiteral("second, unanswered"));
        QVERIFY(ended(second));
        kill(holder);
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
        const QString path = socketPath();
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
        QVERIFY(QFile::exists(socketPath()));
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
        const QString socketName = QFileInfo(socketPath()).fileName(); // as named in the runtime folder
        const QStringList traps{
            QDir(shared.path()).filePath(socketName + QLatin1Char('-') + me),
            QDir(shared.path()).filePath(QStringLiteral("qingyouce-") + me + QLatin1Char('/') + socketName)};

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

        QProcess *mine = peer({QStringLiteral("/photos/私人.jpg")}, env);
        QCOMPARE(readLine(mine), QStringLiteral("first"));
        kill(mine);
        QVERIFY(!squatter->canReadLine()); // nothing was caught
        kill(squatter);
        QCOMPARE(squatter->readAll(), QByteArray());
    }

    // The program itself, started twice on one configuration folder, the
    // second time with or without the session's runtime folder: the second
    // start ends unseen and the first runs on.
    void theProgramItselfEndsUnseenOnASecondStart_data()
    {
        QTest::addColumn<bool>("secondFromSession");
        QTest::newRow("both from the session") << true;
        QTest::newRow("the second without the session") << false;
    }
    void theProgramItselfEndsUnseenOnASecondStart()
    {
        QFETCH(bool, secondFromSession);
        QTemporaryDir tmp;
        const auto programEnvironment = [&](QProcessEnvironment env) {
            env.insert(QStringLiteral("QYC_CONFIG_DIR"), config->path());
            env.insert(QStringLiteral("QYC_INSTANCE_NAME"), name);
            env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            return env;
        };
        QProcess first;
        first.setProcessEnvironment(programEnvironment(runtimeEnvironment()));
        first.start(qEnvironmentVariable("QYC_PROGRAM"));
        QVERIFY(first.waitForStarted(kChildLimitMs));
        const QString socket = socketPath();
        QVERIFY(spinUntil([&] { return QFile::exists(socket); }, kChildLimitMs));
        QProcess second;
        second.setProcessEnvironment(
            programEnvironment(secondFromSession ? runtimeEnvironment() : bareEnvironment(tmp.path())));
        second.start(qEnvironmentVariable("QYC_PROGRAM"), {QStringLiteral("arg")});
        QVERIFY(ended(&second));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        kill(&first);
    }

    // A first copy that holds the folder and takes connections but does not
    // answer: stopped (SIGSTOP), or hung with its loop never turning again
    // (as one stuck at its end). A later start of the program waits a few
    // seconds for its word, then says in a window that 青柚册 runs but does
    // not answer, naming its process and how to end it, and ends with 1
    // once the person has read it: never silently, never 0.
    void aCopyThatDoesNotAnswerIsSaidInAWindow_data()
    {
        QTest::addColumn<bool>("stopped"); // the program stopped; else a copy hung at its end
        QTest::newRow("the first copy stopped") << true;
        QTest::newRow("the first copy hung") << false;
    }
    void aCopyThatDoesNotAnswerIsSaidInAWindow()
    {
        QFETCH(bool, stopped);
        QProcessEnvironment env = runtimeEnvironment();
        env.insert(QStringLiteral("QYC_CONFIG_DIR"), config->path());
        env.insert(QStringLiteral("QYC_INSTANCE_NAME"), name);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess *first = nullptr;
        if (stopped) {
            first = new QProcess(this);
            first->setProcessEnvironment(env);
            first->start(qEnvironmentVariable("QYC_PROGRAM"));
            QVERIFY(first->waitForStarted(kChildLimitMs));
            const QString socket = socketPath();
            QVERIFY(spinUntil([&] { return QFile::exists(socket); }, kChildLimitMs));
            QVERIFY(::kill(pid_t(first->processId()), SIGSTOP) == 0);
        } else {
            first = start({QStringLiteral("--hang"), config->path(), name}, runtimeEnvironment());
            QCOMPARE(readLine(first), QStringLiteral("first"));
        }
        const QString pid = QString::number(first->processId());

        QProcess second;
        env.insert(QStringLiteral("QYC_TEST_USER"), QStringLiteral("1"));
        if (!stopped)
            env.insert(QStringLiteral("QYC_TEST_SCREENSHOT"), QStringLiteral("second-start-not-answering"));
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("arg")});
        const QString said = readLine(&second);
        QVERIFY2(said.startsWith(QStringLiteral("window: 青柚册已在运行（进程号 ") + pid), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("但没有回应")) && said.contains(QStringLiteral("kill ") + pid),
                 qPrintable(said));
        QVERIFY(ended(&second));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("青柚册已在运行")));
        if (stopped)
            ::kill(pid_t(first->processId()), SIGCONT);
        kill(first);
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--hold") == 0)
        return runHolder(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--squat") == 0)
        return runSquatter(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--hang") == 0)
        return runHanging(argc, argv);
    if (qEnvironmentVariableIsSet("QYC_TEST_USER"))
        return ProgramWithUser::run(argc, argv, &readsTheWindow);
    QCoreApplication app(argc, argv);
    TestSingleInstance t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_single_instance.moc"
