#include "fake_service.h"
#include "model/photog.h"
#include "platform/kv_store.h"
#include "sample_json.h"
#include "test_env.h"
#include "utils/common_util.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>

// The program started on a store sealed under the old key file, against a
// real Secret Service (gnome-keyring on a D-Bus of the test's own, its login
// keyring unlocked): it is found signed in, its key moves to the keyring,
// and the next start, with no key file left, is signed in from the keyring.
// Against a Secret Service of the test's own that never answers, answers
// late or is not there at all, the start says why it could not open the
// sign-in, keeps it, and a later start whose keyring answers opens it. With
// its keyring locked since the daemon started (an auto-login desktop), the
// start finds the key all the same, has the desktop ask to unlock it, and
// says why when the user does not.
namespace {

// Limits only, so a broken start cannot hang the run.
constexpr int kLimitMs = 120000;
constexpr char kKeyringPassword[] = "test-password";
// Set when this program is started again as the desktop's password prompt.
constexpr char kPrompterVariable[] = "QYC_TEST_PROMPTER";

// A session bus with gnome-keyring on it, in a folder of its own: the user's
// own keyring and bus are never touched. The bus starts no service by itself,
// so nothing but this keyring answers.
class PrivateSecretService
{
public:
    ~PrivateSecretService() { stop(); }

    // Ends the bus, and with it the keyring daemon; its keyrings stay on
    // disk. A daemon started next would otherwise find this one by its
    // control socket, which it takes away as it leaves.
    void stop()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished(-1);
        }
        const QString control = m_dir.filePath(QStringLiteral("run/keyring/control"));
        spinUntil([&control] { return !QFile::exists(control); }, kLimitMs);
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
    [[nodiscard]] QString start(const PrivateSecretService &session, Answer answer, QString &problem)
    {
        QProcessEnvironment env = session.environment();
        env.insert(QString::fromLatin1(kPrompterVariable),
                   answer == Answer::Password ? QStringLiteral("password") : QStringLiteral("dismiss"));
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
    static int serve(const QByteArray &answer)
    {
        static QLibrary gcr(QStringLiteral("gcr-base-3"), 1);
        using Start = const char *(*)();
        using ExpectPassword = void (*)(const char *password, const char *firstProperty, ...);
        using ExpectDismiss = void (*)();
        const auto start = reinterpret_cast<Start>(gcr.resolve("gcr_mock_prompter_start"));
        const auto expectPassword =
            reinterpret_cast<ExpectPassword>(gcr.resolve("gcr_mock_prompter_expect_password_ok"));
        const auto expectDismiss =
            reinterpret_cast<ExpectDismiss>(gcr.resolve("gcr_mock_prompter_expect_password_cancel"));
        if (!start || !expectPassword || !expectDismiss) {
            std::fprintf(stderr, "gcr's prompt cannot be loaded: %s\n", qPrintable(gcr.errorString()));
            std::printf("\n");
            return 1;
        }
        const char *name = start();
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

// One start of the program on `config`, against `service`, in `session`.
class Program
{
public:
    Program(const TestEnv &config, const FakeService &service, const PrivateSecretService &session,
            const QString &instance = QUuid::createUuid().toString(QUuid::Id128))
    {
        QProcessEnvironment env = session.environment();
        env.insert(QStringLiteral("QYC_CONFIG_DIR"), config.configDir());
        env.insert(QStringLiteral("QYC_API_BASE_URL"), service.origin());
        env.insert(QStringLiteral("QYC_INSTANCE_NAME"), instance);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_process.setProcessEnvironment(env);
        m_process.start(qEnvironmentVariable("QYC_PROGRAM"));
    }
    ~Program()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }

    // What it has said on its terminal so far.
    QString told()
    {
        m_told += m_process.readAllStandardError();
        return QString::fromUtf8(m_told);
    }
    [[nodiscard]] QProcess &process() { return m_process; }
    // Waits until it has said why the last sign-in was not opened, or ended.
    bool toldTheSignInWasNotOpened()
    {
        return spinUntil(
            [&] {
                return told().contains(QStringLiteral("未能打开上次的登录")) ||
                       m_process.state() == QProcess::NotRunning;
            },
            kLimitMs);
    }

private:
    QProcess m_process;
    QByteArray m_told;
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
    if (!photog || !CommonUtil::storeLocalPhotog(*photog) || !KvStore::instance().flush())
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
    if (!photog || !CommonUtil::storeLocalPhotog(*photog) || !KvStore::instance().flush() || !QFile::exists(keyFile))
        return false;
    Program first(config, service, session);
    return signedIn(service) && spinUntil([&] { return !QFile::exists(keyFile); }, kLimitMs);
}

} // namespace

class TestKeyringStart : public QObject
{
    Q_OBJECT
private slots:
    void aStoreSealedUnderTheFileMovesToTheKeyring()
    {
        PrivateSecretService session;
        const QString problem = session.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        TestEnv config;
        FakeService service;
        QVERIFY(service.start());
        answerSignedIn(service);
        QVERIFY(firstStartMovesTheKey(config, service, session));
        QVERIFY(QFile::exists(config.path(QStringLiteral("store.json"))));

        service.clearRequests();
        {
            Program next(config, service, session);
            QVERIFY(signedIn(service));
        }
        QVERIFY(!QFile::exists(config.path(QStringLiteral("secret.key")))); // nothing made a new one
    }

    // With no D-Bus session, the file keeps the key and signs the start in.
    void withNoKeyringTheFileSignsIn()
    {
        PrivateSecretService noSession; // not started: the program finds no bus
        TestEnv config;
        const auto photog = Photog::fromJson(SampleJson::photog());
        QVERIFY(photog && CommonUtil::storeLocalPhotog(*photog) && KvStore::instance().flush());
        FakeService service;
        QVERIFY(service.start());
        answerSignedIn(service);
        {
            Program start(config, service, noSession);
            QVERIFY(signedIn(service));
        }
        QVERIFY(QFile::exists(config.path(QStringLiteral("secret.key"))));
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
        PrivateSecretService session;
        std::unique_ptr<StubSecretService> keyring;
        TestEnv config;
        const QByteArray kept = sealInKeyringOnly(config);
        QVERIFY(!kept.isEmpty());
        const QJsonValue sealed = storedSignIn(config);
        QVERIFY(sealed.isObject());
        if (mode >= 0) {
            QVERIFY(session.startBus().isEmpty());
            keyring =
                std::make_unique<StubSecretService>(StubSecretService::Mode(mode), holdsKey ? kept : QByteArray());
            QVERIFY(keyring->start(session.address()));
        }
        FakeService service;
        QVERIFY(service.start());
        answerSignedIn(service);
        {
            Program start(config, service, session);
            QVERIFY(start.toldTheSignInWasNotOpened());
            QVERIFY2(start.told().contains(said), qPrintable(start.told()));
            if (keyring) {
                QCOMPARE(keyring->calls(QStringLiteral("GetAll")), 1);
                keyring->release(); // too late: the program has gone on without it
            }
            // The window saves its store once shown; the sign-in in it is the sealed one.
            QVERIFY(spinUntil([&] { return QFile(config.path(QStringLiteral("store.json"))).size() > 0; }, kLimitMs));
        }
        QCOMPARE(service.count(QStringLiteral("/photog/info")), 0);
        QCOMPARE(storedSignIn(config), sealed);
        QVERIFY(!QFile::exists(config.path(QStringLiteral("secret.key"))));

        // The next start, its keyring answering, opens the sign-in kept.
        PrivateSecretService next;
        QVERIFY(next.startBus().isEmpty());
        StubSecretService answering(StubSecretService::Mode::Answers, kept);
        QVERIFY(answering.start(next.address()));
        Program again(config, service, next);
        QVERIFY(signedIn(service));
    }

    // The key moved to the keyring at an earlier start; the daemon has since
    // started anew with the keyring locked (a desktop signed in without its
    // password). The start finds the key all the same and has the desktop
    // ask to unlock the keyring: unlocked, the start is signed in; the
    // question dismissed, the start says so, keeps the sealed sign-in and
    // makes no key, and a later start unlocked at its question opens it.
    void aLockedKeyringIsAskedToUnlock_data()
    {
        QTest::addColumn<DesktopPrompt::Answer>("answer");
        QTest::addColumn<QString>("said"); // empty: signed in
        QTest::newRow("unlocked at the question") << DesktopPrompt::Answer::Password << QString();
        QTest::newRow("the question dismissed")
            << DesktopPrompt::Answer::Dismiss << QStringLiteral("系统钥匙串没有解锁，登录信息仍保留");
    }
    void aLockedKeyringIsAskedToUnlock()
    {
        QFETCH(DesktopPrompt::Answer, answer);
        QFETCH(QString, said);
        PrivateSecretService session;
        QString problem = session.start();
        if (problem.contains(QLatin1String("missing")))
            QSKIP(qPrintable(problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        TestEnv config;
        FakeService service;
        QVERIFY(service.start());
        answerSignedIn(service);
        QVERIFY(firstStartMovesTheKey(config, service, session));
        const QJsonValue sealed = storedSignIn(config);
        QVERIFY(sealed.isObject());

        // The keyring's file stays; its daemon goes with the bus.
        const auto lockedStart = [&session](DesktopPrompt &prompt, DesktopPrompt::Answer answering) {
            session.stop();
            QString why = session.startBus();
            if (why.isEmpty()) {
                const QString name = prompt.start(session, answering, why);
                session.setPrompter(name);
                if (!name.isEmpty())
                    why = session.startKeyring(PrivateSecretService::Keyrings::Locked);
            }
            return why;
        };
        service.clearRequests();
        {
            DesktopPrompt prompt;
            problem = lockedStart(prompt, answer);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            Program start(config, service, session);
            if (said.isEmpty()) {
                QVERIFY2(signedIn(service), qPrintable(start.told()));
                return;
            }
            QVERIFY(start.toldTheSignInWasNotOpened());
            QVERIFY2(start.told().contains(said), qPrintable(start.told()));
            QVERIFY(spinUntil([&] { return QFile(config.path(QStringLiteral("store.json"))).size() > 0; }, kLimitMs));
        }
        QCOMPARE(service.count(QStringLiteral("/photog/info")), 0);
        QCOMPARE(storedSignIn(config), sealed);
        QVERIFY(!QFile::exists(config.path(QStringLiteral("secret.key"))));

        DesktopPrompt unlocking;
        problem = lockedStart(unlocking, DesktopPrompt::Answer::Password);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        Program again(config, service, session);
        QVERIFY2(signedIn(service), qPrintable(again.told()));
    }

    // A second start while the first still waits on a keyring that does not
    // answer hands over to the first and ends, without asking the keyring.
    void aSecondStartAsksNoKeyring()
    {
        PrivateSecretService session;
        QVERIFY(session.startBus().isEmpty());
        TestEnv config;
        const QByteArray kept = sealInKeyringOnly(config);
        QVERIFY(!kept.isEmpty());
        StubSecretService keyring(StubSecretService::Mode::Silent, kept);
        QVERIFY(keyring.start(session.address()));
        FakeService service;
        QVERIFY(service.start());
        answerSignedIn(service);
        const QString instance = QUuid::createUuid().toString(QUuid::Id128);
        Program first(config, service, session, instance);
        QVERIFY(spinUntil([&] { return keyring.calls(QStringLiteral("GetAll")) == 1; }, kLimitMs));
        Program second(config, service, session, instance);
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
        return DesktopPrompt::serve(qgetenv(kPrompterVariable));
    QCoreApplication app(argc, argv);
    TestKeyringStart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keyring_start.moc"
