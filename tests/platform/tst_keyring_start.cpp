#include "app/my_app.h"
#include "fake_service.h"
#include "model/photog.h"
#include "page/login_page.h"
#include "page/starting_page.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "program_with_user.h"
#include "sample_json.h"
#include "test_env.h"
#include "ui_user.h"
#include "utils/common_util.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLibrary>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// The program started on a store sealed under the old key file, against a
// real Secret Service (gnome-keyring on a D-Bus of the test's own, its login
// keyring unlocked): it is found signed in, its key moves to the keyring,
// and the next start, with no key file left, is signed in from the keyring.
// Against a Secret Service of the test's own that never answers, answers
// late or is not there at all, the start says why it could not open the
// sign-in, keeps it, and a later start whose keyring answers opens it. With
// its keyring locked since the daemon started (an auto-login desktop), the
// start finds the key all the same, has the desktop ask to unlock it, waits
// on the person answering however long they take, and says why when they do
// not. Closed at any point, the program ends within two seconds.
namespace {

// Limits only, so a broken start cannot hang the run.
constexpr int kLimitMs = 120000;
constexpr char kKeyringPassword[] = "test-password";
// Set when this program is started again as the desktop's password prompt.
constexpr char kPrompterVariable[] = "QYC_TEST_PROMPTER";
// How long that prompt waits before it answers, in milliseconds.
constexpr char kPrompterDelayVariable[] = "QYC_TEST_PROMPTER_DELAY";
// Set when this program is started again as the program with a person at its
// window, naming what the person does (userScript).
constexpr char kUserVariable[] = "QYC_TEST_USER";

// A session bus with gnome-keyring on it, in a folder of its own: the user's
// own keyring and bus are never touched. The bus starts no service by itself,
// so nothing but this keyring answers.
class PrivateSecretService
{
public:
    ~PrivateSecretService() { stop(); }

    // Ends the bus, and with it the keyring daemon; its keyrings stay on
    // disk. A daemon started next would otherwise find this one by its
    // control socket, which it takes away as it leaves (or leaves behind
    // with nobody listening, when it is ended before it could).
    void stop()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished(-1);
        }
        const QString control = m_dir.filePath(QStringLiteral("run/keyring/control"));
        spinUntil(
            [&control] {
                if (!QFile::exists(control))
                    return true;
                QLocalSocket probe;
                probe.connectToServer(control);
                return !probe.waitForConnected(100) && probe.error() == QLocalSocket::ConnectionRefusedError;
            },
            kLimitMs);
    }

    // The bus and gnome-keyring on it; empty, or what failed.
    [[nodiscard]] QString start()
    {
        const QString bus = startBus();
        return bus.isEmpty() ? startKeyring() : bus;
    }

    // The bus alone: nothing on it answers for the Secret Service until a
    // keyring or a stub takes its name.
    [[nodiscard]] QString startBus()
    {
        const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (busProgram.isEmpty())
            return QStringLiteral("dbus-daemon missing: scripts/setup-deps installs it");
        const QString run = m_dir.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the bus configuration");
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                         .arg(run)
                         .toUtf8());
        config.close();

        m_bus.start(busProgram, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!spinUntil([this] { return m_bus.canReadLine() || m_bus.state() == QProcess::NotRunning; }, kLimitMs) ||
            !m_bus.canReadLine())
            return QStringLiteral("the bus did not start: ") + QString::fromUtf8(m_bus.readAllStandardError());
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        return {};
    }

    // Unlocked: its login keyring made or opened with the password given on
    // standard input. Locked: the daemon alone, as on a desktop that signed
    // in without a password; the keyrings it finds on disk stay locked until
    // someone unlocks them. The daemon's first process ends once the service
    // is on the bus.
    enum class Keyrings
    {
        Unlocked,
        Locked
    };
    [[nodiscard]] QString startKeyring(Keyrings keyrings = Keyrings::Unlocked)
    {
        const QString keyringProgram = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (keyringProgram.isEmpty())
            return QStringLiteral("gnome-keyring-daemon missing: scripts/setup-deps installs it");
        QProcess keyring;
        keyring.setProcessEnvironment(environment());
        const bool unlock = keyrings == Keyrings::Unlocked;
        keyring.start(keyringProgram, {unlock ? QStringLiteral("--unlock") : QStringLiteral("--start"),
                                       QStringLiteral("--components=secrets")});
        if (unlock)
            keyring.write(kKeyringPassword);
        keyring.closeWriteChannel();
        if (!spinUntil([&] { return keyring.state() == QProcess::NotRunning; }, kLimitMs) || keyring.exitCode() != 0)
            return QStringLiteral("the keyring did not start: ") + QString::fromUtf8(keyring.readAllStandardError());
        return {};
    }

    // What a process of this session sees: the bus, the keyring's folders,
    // and no display for a prompt to appear on.
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The keyring daemon asks its questions there, when one is set.
        if (!m_prompter.isEmpty())
            env.insert(QStringLiteral("GNOME_KEYRING_TEST_PROMPTER"), m_prompter);
        return env;
    }

    [[nodiscard]] QString address() const { return m_address; }
    // The bus name of the prompt the keyring daemon started next asks with.
    void setPrompter(const QString &name) { m_prompter = name; }

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_address;
    QString m_prompter;
};

// The desktop's password prompt, as gcr's own tests stand it in: this test
// program started again on the session's bus, answering the one prompt it
// expects with the keyring's password, or dismissing it.
class DesktopPrompt
{
public:
    enum class Answer
    {
        Password,
        Dismiss
    };

    ~DesktopPrompt()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }

    // Its bus name; empty, with why in `problem`, when it could not start.
    // It answers `delay` after the question shows: a person reading it, then
    // typing or closing it.
    [[nodiscard]] QString start(const PrivateSecretService &session, Answer answer, QString &problem,
                                std::chrono::milliseconds delay = {})
    {
        QProcessEnvironment env = session.environment();
        env.insert(QString::fromLatin1(kPrompterVariable),
                   answer == Answer::Password ? QStringLiteral("password") : QStringLiteral("dismiss"));
        env.insert(QString::fromLatin1(kPrompterDelayVariable), QString::number(delay.count()));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath());
        if (!spinUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                       kLimitMs) ||
            !m_process.canReadLine()) {
            problem = QString::fromUtf8(m_process.readAllStandardError());
            return {};
        }
        const QString name = QString::fromUtf8(m_process.readLine()).trimmed();
        if (name.isEmpty())
            problem = QString::fromUtf8(m_process.readAllStandardError());
        return name;
    }

    // In the started program: serves the prompt from gcr's own thread until
    // the test ends this process (or its bus goes). Prints its bus name, or
    // an empty line and why on standard error.
    static int serve(const QByteArray &answer, unsigned delayMs)
    {
        static QLibrary gcr(QStringLiteral("gcr-base-3"), 1);
        using Start = const char *(*)();
        using SetDelay = void (*)(unsigned);
        using ExpectPassword = void (*)(const char *password, const char *firstProperty, ...);
        using ExpectDismiss = void (*)();
        const auto start = reinterpret_cast<Start>(gcr.resolve("gcr_mock_prompter_start"));
        const auto expectPassword =
            reinterpret_cast<ExpectPassword>(gcr.resolve("gcr_mock_prompter_expect_password_ok"));
        const auto expectDismiss =
            reinterpret_cast<ExpectDismiss>(gcr.resolve("gcr_mock_prompter_expect_password_cancel"));
        const auto setDelay = reinterpret_cast<SetDelay>(gcr.resolve("gcr_mock_prompter_set_delay_msec"));
        if (!start || !expectPassword || !expectDismiss || !setDelay) {
            std::fprintf(stderr, "gcr's prompt cannot be loaded: %s\n", qPrintable(gcr.errorString()));
            std::printf("\n");
            return 1;
        }
        const char *name = start();
        setDelay(delayMs);
        if (answer == "password")
            expectPassword(kKeyringPassword, static_cast<const char *>(nullptr));
        else
            expectDismiss();
        std::printf("%s\n", name ? name : "");
        std::fflush(stdout);
        for (int c = 0; c != EOF;)
            c = std::getchar();
        return 0;
    }

private:
    QProcess m_process;
};

// Now on the machine's steady clock (the same in every process), in ns.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One start of the program on `config`, against `service`, in `session`:
// the program itself, or, with a `user` script, the same program run by
// this test's executable with a person at its window (userScript).
class Program
{
public:
    Program(const TestEnv &config, const FakeService &service, const PrivateSecretService &session,
            const QString &instance = QUuid::createUuid().toString(QUuid::Id128), const QString &user = {})
    {
        QProcessEnvironment env = session.environment();
        env.insert(QStringLiteral("QYC_CONFIG_DIR"), config.configDir());
        env.insert(QStringLiteral("QYC_API_BASE_URL"), service.origin());
        env.insert(QStringLiteral("QYC_INSTANCE_NAME"), instance);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        if (!user.isEmpty())
            env.insert(QString::fromLatin1(kUserVariable), user);
        m_process.setProcessEnvironment(env);
        m_process.start(user.isEmpty() ? qEnvironmentVariable("QYC_PROGRAM") : QCoreApplication::applicationFilePath());
    }
    ~Program()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
        if (m_endWatch.joinable())
            m_endWatch.join();
        if (m_pidfd >= 0)
            ::close(m_pidfd);
    }

    // From here on, the moment the process ends is taken by a thread that
    // waits on it alone: the event loop, which a busy machine lets run
    // late, would add its own delay to the program's.
    void watchTheEnd()
    {
        m_pidfd = int(::syscall(SYS_pidfd_open, m_process.processId(), 0));
        if (m_pidfd < 0)
            return;
        m_endWatch = std::thread([this] {
            pollfd ended{m_pidfd, POLLIN, 0};
            while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
            }
            m_endedNs = steadyNs();
        });
    }
    // How long the program took to end from the close its person said,
    // in ms; -1 where the end was not watched or the moment not said.
    qint64 endTookMs()
    {
        if (m_endWatch.joinable())
            m_endWatch.join();
        const QByteArray prefix = "closing at ";
        for (const QByteArray &line : m_said.split('\n')) {
            if (line.startsWith(prefix) && m_endedNs > 0)
                return (m_endedNs - line.mid(prefix.size()).toLongLong()) / 1000000;
        }
        return -1;
    }

    // What it has said on its terminal so far.
    QString told()
    {
        m_told += m_process.readAllStandardError();
        return QString::fromUtf8(m_told);
    }
    // Waits until the person at its window has said `line` (or it ended).
    bool said(const QString &line)
    {
        return spinUntil(
                   [&] {
                       m_said += m_process.readAllStandardOutput();
                       return m_said.split('\n').contains(line.toUtf8()) || m_process.state() == QProcess::NotRunning;
                   },
                   kLimitMs) &&
               m_said.split('\n').contains(line.toUtf8());
    }
    [[nodiscard]] QProcess &process() { return m_process; }
    // Waits until it has said why the last sign-in was not opened, or ended.
    bool toldTheSignInWasNotOpened() { return toldOrEnded(MyApp::kKeyringTroubleTitle); }
    // Waits until it has said `text` on its terminal, or ended.
    bool toldOrEnded(const QString &text)
    {
        return spinUntil([&] { return told().contains(text) || m_process.state() == QProcess::NotRunning; },
                         kLimitMs) &&
               told().contains(text);
    }

private:
    QProcess m_process;
    QByteArray m_told;
    QByteArray m_said;
    int m_pidfd = -1;
    std::thread m_endWatch;
    std::atomic<qint64> m_endedNs{0};
};

// A secret as the Secret Service hands it over: (oayays).
struct ServiceSecret
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
using ServiceSecrets = QMap<QDBusObjectPath, ServiceSecret>;

QDBusArgument &operator<<(QDBusArgument &out, const ServiceSecret &secret)
{
    out.beginStructure();
    out << secret.session << secret.parameters << secret.value << secret.contentType;
    out.endStructure();
    return out;
}
const QDBusArgument &operator>>(const QDBusArgument &in, ServiceSecret &secret)
{
    in.beginStructure();
    in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    in.endStructure();
    return in;
}

} // namespace

Q_DECLARE_METATYPE(ServiceSecret)
Q_DECLARE_METATYPE(ServiceSecrets)
Q_DECLARE_METATYPE(DesktopPrompt::Answer)

namespace {

// A Secret Service of the test's own on the session's bus: it holds one
// secret (for any folder asked of it) and the few calls a look-up makes
// (the service's and the item's properties, a plain session, the search,
// the secrets), and
// answers them at once, only once the test lets it, or never.
class StubSecretService final : public QDBusVirtualObject
{
public:
    enum class Mode
    {
        Answers,
        Held,   // until release()
        Silent, // never
    };

    StubSecretService(Mode mode, QByteArray secret)
        : m_mode(mode)
        , m_secret(std::move(secret))
    {
        qDBusRegisterMetaType<ServiceSecret>();
        qDBusRegisterMetaType<ServiceSecrets>();
    }
    ~StubSecretService() override
    {
        if (m_connection)
            QDBusConnection::disconnectFromBus(m_connection->name());
    }

    [[nodiscard]] bool start(const QString &address)
    {
        m_connection.emplace(
            QDBusConnection::connectToBus(address, QStringLiteral("stub-") + QUuid::createUuid().toString()));
        return m_connection->isConnected() &&
               m_connection->registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), this,
                                                   QDBusConnection::SubPath) &&
               m_connection->registerService(QStringLiteral("org.freedesktop.secrets"));
    }

    // Answers what it holds back, and everything after at once.
    void release()
    {
        m_mode = Mode::Answers;
        for (const QDBusMessage &call : std::exchange(m_waiting, {}))
            answer(call);
    }
    // How many calls of that name came, answered or not.
    [[nodiscard]] int calls(const QString &member) const { return m_calls.value(member); }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        ++m_calls[message.member()];
        message.setDelayedReply(true);
        if (m_mode == Mode::Answers)
            answer(message);
        else
            m_waiting.append(message); // a silent one's callers wait until they give up
        return true;
    }

private:
    void answer(const QDBusMessage &call)
    {
        static const QDBusObjectPath session(QStringLiteral("/org/freedesktop/secrets/session/1"));
        static const QDBusObjectPath item(QStringLiteral("/org/freedesktop/secrets/collection/login/1"));
        const QString member = call.member();
        QDBusMessage reply;
        if (member == QLatin1String("GetAll") && call.path() == item.path()) {
            // The item's own: open (a locked one would be unlocked first).
            reply = call.createReply(QVariant::fromValue(QVariantMap{{QStringLiteral("Locked"), false}}));
        } else if (member == QLatin1String("GetAll")) {
            reply = call.createReply(QVariant::fromValue(QVariantMap()));
        } else if (member == QLatin1String("OpenSession") && call.arguments().value(0).toString() == "plain") {
            reply = call.createReply({QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(session)});
        } else if (member == QLatin1String("OpenSession")) {
            // Only the plain session: the client falls back to it.
            reply = call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                          QStringLiteral("plain sessions only"));
        } else if (member == QLatin1String("SearchItems")) {
            const QList<QDBusObjectPath> found = m_secret.isEmpty() ? QList<QDBusObjectPath>() : QList{item};
            reply = call.createReply({QVariant::fromValue(found), QVariant::fromValue(QList<QDBusObjectPath>())});
        } else if (member == QLatin1String("GetSecrets")) {
            ServiceSecrets secrets;
            secrets.insert(item, {session, {}, m_secret, QStringLiteral("text/plain")});
            reply = call.createReply(QVariant::fromValue(secrets));
        } else {
            reply = call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
        }
        m_connection->send(reply);
    }

    Mode m_mode;
    QByteArray m_secret;
    std::optional<QDBusConnection> m_connection;
    QList<QDBusMessage> m_waiting;
    QHash<QString, int> m_calls;
};

// A store an earlier start sealed under a key that only the keyring holds
// now (the key file went to it): the key, as the keyring keeps it (Base64).
QByteArray sealInKeyringOnly(const TestEnv &config)
{
    const auto photog = Photog::fromJson(SampleJson::photog());
    if (!photog || !CommonUtil::storeLocalPhotog(*photog) || !savedToDisk())
        return {};
    QFile file(config.path(QStringLiteral("secret.key")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = file.readAll();
    file.close();
    return file.remove() ? key.toBase64() : QByteArray();
}

QJsonValue storedSignIn(const TestEnv &config)
{
    QFile store(config.path(QStringLiteral("store.json")));
    if (!store.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(store.readAll()).object().value(CommonUtil::kPhotogKey);
}

// The service of a signed-in photographer: a failed load of the record
// would sign the program out and take the store's sign-in with it.
void answerSignedIn(FakeService &service)
{
    service.setHandler([](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
        if (r.path == QLatin1String("/photog/info"))
            return FakeService::ok(SampleJson::photog());
        return FakeService::ok();
    });
}

// Signed in: the program asks for its photographer with the stored token.
bool signedIn(FakeService &service)
{
    if (!service.waitForRequests(QStringLiteral("/photog/info"), 1, kLimitMs))
        return false;
    return service.requests(QStringLiteral("/photog/info")).first().header("sessiontoken") == "tok";
}

// A store sealed under its own key file, as before the keyring, and a first
// start that is signed in and moves that key to `session`'s keyring (the
// file goes once the keyring holds it).
bool firstStartMovesTheKey(const TestEnv &config, FakeService &service, const PrivateSecretService &session)
{
    const auto photog = Photog::fromJson(SampleJson::photog());
    const QString keyFile = config.path(QStringLiteral("secret.key"));
    if (!photog || !CommonUtil::storeLocalPhotog(*photog) || !savedToDisk() || !QFile::exists(keyFile))
        return false;
    Program first(config, service, session);
    return signedIn(service) && spinUntil([&] { return !QFile::exists(keyFile); }, kLimitMs);
}

// What every start here stands on: a session of its own (its bus, and a
// keyring or a stand-in on it), a configuration folder, and the service of
// a signed-in photographer.
struct Desk
{
    PrivateSecretService session;
    TestEnv config;
    FakeService service;

    // The service answering; empty, or what failed.
    QString open()
    {
        if (!service.start())
            return QStringLiteral("the fake service did not start");
        answerSignedIn(service);
        return {};
    }
    // The session's keyring, unlocked, holding the key of the stored sign-in
    // (a first start moved it there from its file).
    QString withKeyInTheKeyring()
    {
        QString problem = open();
        if (problem.isEmpty())
            problem = session.start();
        if (problem.isEmpty() && !firstStartMovesTheKey(config, service, session))
            problem = QStringLiteral("the first start did not move the key to the keyring");
        return problem;
    }
    // The keyring's daemon started anew, locked since (a desktop signed in
    // without its password: its file stays), with `prompt` as the desktop's
    // unlock question, answered `delay` after it shows.
    QString relockedWith(DesktopPrompt &prompt, DesktopPrompt::Answer answer, std::chrono::milliseconds delay = {})
    {
        session.stop();
        QString why = session.startBus();
        if (why.isEmpty()) {
            const QString name = prompt.start(session, answer, why, delay);
            session.setPrompter(name);
            if (!name.isEmpty())
                why = session.startKeyring(PrivateSecretService::Keyrings::Locked);
        }
        service.clearRequests();
        return why;
    }
};

// gnome-keyring is not installed here: the rest cannot say anything.
bool keyringMissing(const QString &problem)
{
    return problem.contains(QLatin1String("missing"));
}

// A person who answers in their own time: the desktop's question is
// answered this long after it shows.
constexpr std::chrono::seconds kPersonsPace{10};
// One who never does while the test lasts.
constexpr std::chrono::minutes kNeverAnswers{10};

// Where, in the program with a person at its window, the person closes it:
// over the ring while the keyring's unlock question shows, or on the
// sign-in page the start went on to past its wait (the question still up).
const QString kCloseAtTheQuestion = QStringLiteral("closes at the unlock question");
const QString kCloseAfterTheWait = QStringLiteral("closes after the start's wait");

template <class Page> bool pageOnScreen()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const QList<Page *> pages = window->findChildren<Page *>();
        if (std::any_of(pages.cbegin(), pages.cend(), [](Page *p) { return User::isOnScreen(p); }))
            return true;
    }
    return false;
}

// The person at the program's window, in this executable started again:
// waits for the moment `script` names, says "closing" and closes the window
// as a person does (its close button, and the question that follows
// confirmed), then leaves the program to end.
void closeTheWindow(const QString &script)
{
    const bool atTheQuestion = script == kCloseAtTheQuestion;
    const bool ready = waitAsleep(
        [&] {
            return atTheQuestion ? TokenProtector::instance().keeper().isPrompting() && pageOnScreen<StartingPage>()
                                 : pageOnScreen<LoginPage>();
        },
        kLimitMs);
    if (!ready) {
        ProgramWithUser::say(QStringLiteral("never saw the moment to close"));
        return;
    }
    // "closing", after the moment of the close on the machine's steady
    // clock, which the test reads as well.
    const auto sayClosing = [] {
        ProgramWithUser::say(QStringLiteral("closing at %1").arg(steadyNs()));
        ProgramWithUser::say(QStringLiteral("closing"));
    };
    if (atTheQuestion) {
        sayClosing();
        User::click(QStringLiteral("关闭"));
        return;
    }
    if (!User::click(QStringLiteral("关闭")) || !User::find(QStringLiteral("确定要退出青柚册吗？"))) {
        ProgramWithUser::say(QStringLiteral("no question to confirm"));
        return;
    }
    sayClosing();
    User::click(QStringLiteral("确定"));
}

} // namespace

class TestKeyringStart : public QObject
{
    Q_OBJECT
private slots:
    void aStoreSealedUnderTheFileMovesToTheKeyring()
    {
        Desk desk;
        const QString problem = desk.withKeyInTheKeyring();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(QFile::exists(desk.config.path(QStringLiteral("store.json"))));

        desk.service.clearRequests();
        {
            Program next(desk.config, desk.service, desk.session);
            QVERIFY(signedIn(desk.service));
        }
        QVERIFY(!QFile::exists(desk.config.path(QStringLiteral("secret.key")))); // nothing made a new one
    }

    // With no D-Bus session, the file keeps the key and signs the start in.
    void withNoKeyringTheFileSignsIn()
    {
        Desk desk; // its session not started: the program finds no bus
        QVERIFY(desk.open().isEmpty());
        const auto photog = Photog::fromJson(SampleJson::photog());
        QVERIFY(photog && CommonUtil::storeLocalPhotog(*photog) && savedToDisk());
        {
            Program start(desk.config, desk.service, desk.session);
            QVERIFY(signedIn(desk.service));
        }
        QVERIFY(QFile::exists(desk.config.path(QStringLiteral("secret.key"))));
    }

    // The keyring holds the sign-in's key but does not answer in time, or
    // there is none: the start says why on its terminal (and over the
    // sign-in page), keeps the sealed sign-in, makes no key, and the next
    // start, with the keyring answering, is signed in again.
    void aKeyringThatDoesNotAnswerKeepsTheSignIn_data()
    {
        QTest::addColumn<int>("mode"); // StubSecretService::Mode, or -1: no D-Bus session at all
        QTest::addColumn<bool>("holdsKey");
        QTest::addColumn<QString>("said");
        const QString tooSlow = QStringLiteral("系统钥匙串没有及时应答");
        QTest::newRow("never answers") << int(StubSecretService::Mode::Silent) << true << tooSlow;
        QTest::newRow("answers late") << int(StubSecretService::Mode::Held) << true << tooSlow;
        QTest::newRow("no keyring") << -1 << true << QStringLiteral("无法连接系统钥匙串");
        QTest::newRow("answers without the key")
            << int(StubSecretService::Mode::Answers) << false << QStringLiteral("没有打开上次登录所需的密钥");
    }
    void aKeyringThatDoesNotAnswerKeepsTheSignIn()
    {
        QFETCH(int, mode);
        QFETCH(bool, holdsKey);
        QFETCH(QString, said);
        Desk desk;
        QVERIFY(desk.open().isEmpty());
        std::unique_ptr<StubSecretService> keyring;
        const QByteArray kept = sealInKeyringOnly(desk.config);
        QVERIFY(!kept.isEmpty());
        const QJsonValue sealed = storedSignIn(desk.config);
        QVERIFY(sealed.isObject());
        if (mode >= 0) {
            QVERIFY(desk.session.startBus().isEmpty());
            keyring =
                std::make_unique<StubSecretService>(StubSecretService::Mode(mode), holdsKey ? kept : QByteArray());
            QVERIFY(keyring->start(desk.session.address()));
        }
        {
            Program start(desk.config, desk.service, desk.session);
            QVERIFY(start.toldTheSignInWasNotOpened());
            QVERIFY2(start.told().contains(said), qPrintable(start.told()));
            if (keyring) {
                QCOMPARE(keyring->calls(QStringLiteral("GetAll")), 1);
                keyring->release(); // too late: the program has gone on without it
            }
            // The window saves its store once shown; the sign-in in it is the sealed one.
            QVERIFY(
                spinUntil([&] { return QFile(desk.config.path(QStringLiteral("store.json"))).size() > 0; }, kLimitMs));
        }
        QCOMPARE(desk.service.count(QStringLiteral("/photog/info")), 0);
        QCOMPARE(storedSignIn(desk.config), sealed);
        QVERIFY(!QFile::exists(desk.config.path(QStringLiteral("secret.key"))));

        // The next start, its keyring answering, opens the sign-in kept.
        PrivateSecretService next;
        QVERIFY(next.startBus().isEmpty());
        StubSecretService answering(StubSecretService::Mode::Answers, kept);
        QVERIFY(answering.start(next.address()));
        Program again(desk.config, desk.service, next);
        QVERIFY(signedIn(desk.service));
    }

    // The key moved to the keyring at an earlier start; the daemon has since
    // started anew with the keyring locked (a desktop signed in without its
    // password). The start finds the key all the same and has the desktop
    // ask to unlock the keyring. A person answering in their own time, well
    // past the start's wait (the desktop prompt's own delay), sees the start
    // go on to the sign-in page saying that the keyring waits to be
    // unlocked, and the answer still counts. Unlocked, the start is signed
    // in; the question dismissed, the start says so, keeps the sealed
    // sign-in and makes no key, and a later start unlocked at its question
    // opens it.
    void aLockedKeyringIsAskedToUnlock_data()
    {
        QTest::addColumn<DesktopPrompt::Answer>("answer");
        QTest::addColumn<int>("paceMs");   // how long after it shows the question is answered
        QTest::addColumn<QString>("said"); // empty: signed in
        const QString dismissed = QStringLiteral("系统钥匙串没有解锁，登录信息仍保留");
        const int atOnce = 0;
        const int ownTime = int(std::chrono::milliseconds(kPersonsPace).count());
        QTest::newRow("unlocked at the question") << DesktopPrompt::Answer::Password << atOnce << QString();
        QTest::newRow("the question dismissed") << DesktopPrompt::Answer::Dismiss << atOnce << dismissed;
        QTest::newRow("unlocked after 10 s") << DesktopPrompt::Answer::Password << ownTime << QString();
        QTest::newRow("dismissed after 10 s") << DesktopPrompt::Answer::Dismiss << ownTime << dismissed;
    }
    void aLockedKeyringIsAskedToUnlock()
    {
        QFETCH(DesktopPrompt::Answer, answer);
        QFETCH(int, paceMs);
        QFETCH(QString, said);
        Desk desk;
        QString problem = desk.withKeyInTheKeyring();
        if (keyringMissing(problem))
            QSKIP(qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QJsonValue sealed = storedSignIn(desk.config);
        QVERIFY(sealed.isObject());
        {
            DesktopPrompt prompt;
            problem = desk.relockedWith(prompt, answer, std::chrono::milliseconds(paceMs));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            Program start(desk.config, desk.service, desk.session);
            if (paceMs > 0) {
                QVERIFY2(start.toldOrEnded(MyApp::kKeyringUnlockingTitle), qPrintable(start.told()));
                QVERIFY(!start.told().contains(QStringLiteral("没有及时应答")));
                QCOMPARE(desk.service.count(QStringLiteral("/photog/info")), 0); // not yet
            }
            if (said.isEmpty()) {
                QVERIFY2(signedIn(desk.service), qPrintable(start.told()));
                QVERIFY(!QFile::exists(desk.config.path(QStringLiteral("secret.key"))));
                return;
            }
            QVERIFY(start.toldTheSignInWasNotOpened());
            QVERIFY2(start.told().contains(said), qPrintable(start.told()));
            QVERIFY(
                spinUntil([&] { return QFile(desk.config.path(QStringLiteral("store.json"))).size() > 0; }, kLimitMs));
        }
        QCOMPARE(desk.service.count(QStringLiteral("/photog/info")), 0);
        QCOMPARE(storedSignIn(desk.config), sealed);
        QVERIFY(!QFile::exists(desk.config.path(QStringLiteral("secret.key"))));

        DesktopPrompt unlocking;
        problem = desk.relockedWith(unlocking, DesktopPrompt::Answer::Password);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        Program again(desk.config, desk.service, desk.session);
        QVERIFY2(signedIn(desk.service), qPrintable(again.told()));
    }

    // The program closed while its keyring's unlock question shows, over the
    // ring or on the sign-in page past the start's wait: the process ends
    // within two seconds of the close, every run, its store as it was.
    // QYC_CLOSING_RUNS sets how many runs a row makes.
    void closingEndsTheProgramWithinTwoSeconds_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("closed at the unlock question") << kCloseAtTheQuestion;
        QTest::newRow("closed after the start's wait") << kCloseAfterTheWait;
    }
    void closingEndsTheProgramWithinTwoSeconds()
    {
        QFETCH(QString, user);
        Desk desk;
        QString problem = desk.withKeyInTheKeyring();
        if (keyringMissing(problem))
            QSKIP(qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QJsonValue sealed = storedSignIn(desk.config);
        const int runs = qEnvironmentVariableIsSet("QYC_CLOSING_RUNS")
                             ? std::max(1, qEnvironmentVariableIntValue("QYC_CLOSING_RUNS"))
                             : 3;
        QList<qint64> took; // from the close to the process's end, in milliseconds
        for (int run = 0; run < runs; ++run) {
            DesktopPrompt prompt;
            problem = desk.relockedWith(prompt, DesktopPrompt::Answer::Password, kNeverAnswers);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            Program start(desk.config, desk.service, desk.session, QUuid::createUuid().toString(QUuid::Id128), user);
            QVERIFY2(start.said(QStringLiteral("closing")), qPrintable(start.told()));
            start.watchTheEnd();
            QElapsedTimer since;
            since.start();
            QVERIFY(spinUntil([&] { return start.process().state() == QProcess::NotRunning; }, kLimitMs));
            const qint64 ms = start.endTookMs();
            took << (ms >= 0 ? ms : since.elapsed());
            QCOMPARE(start.process().exitStatus(), QProcess::NormalExit);
        }
        QStringList shown;
        for (qint64 ms : std::as_const(took))
            shown << QString::number(ms);
        qInfo("%s: ended %s ms after the close", QTest::currentDataTag(), qPrintable(shown.join(QLatin1Char(' '))));
        QVERIFY2(std::all_of(took.cbegin(), took.cend(), [](qint64 ms) { return ms < 2000; }),
                 qPrintable(shown.join(QLatin1Char(' '))));
        QCOMPARE(storedSignIn(desk.config), sealed);
    }

    // A second start while the first still waits on a keyring that does not
    // answer hands over to the first and ends, without asking the keyring.
    void aSecondStartAsksNoKeyring()
    {
        Desk desk;
        QVERIFY(desk.open().isEmpty());
        QVERIFY(desk.session.startBus().isEmpty());
        const QByteArray kept = sealInKeyringOnly(desk.config);
        QVERIFY(!kept.isEmpty());
        StubSecretService keyring(StubSecretService::Mode::Silent, kept);
        QVERIFY(keyring.start(desk.session.address()));
        const QString instance = QUuid::createUuid().toString(QUuid::Id128);
        Program first(desk.config, desk.service, desk.session, instance);
        QVERIFY(spinUntil([&] { return keyring.calls(QStringLiteral("GetAll")) == 1; }, kLimitMs));
        Program second(desk.config, desk.service, desk.session, instance);
        QVERIFY(spinUntil([&] { return second.process().state() == QProcess::NotRunning; }, kLimitMs));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QCOMPARE(keyring.calls(QStringLiteral("GetAll")), 1);
        QCOMPARE(first.process().state(), QProcess::Running);
    }
};

int main(int argc, char *argv[])
{
    // Started again by the test as the desktop's password prompt.
    if (qEnvironmentVariableIsSet(kPrompterVariable))
        return DesktopPrompt::serve(qgetenv(kPrompterVariable),
                                    unsigned(qEnvironmentVariableIntValue(kPrompterDelayVariable)));
    // Started again as the program with a person at its window.
    if (qEnvironmentVariableIsSet(kUserVariable)) {
        const QString script = qEnvironmentVariable(kUserVariable);
        return ProgramWithUser::run(argc, argv, [script] { closeTheWindow(script); });
    }
    QCoreApplication app(argc, argv);
    TestKeyringStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keyring_start.moc"
