#include "fake_service.h"
#include "model/photog.h"
#include "sample_json.h"
#include "test_env.h"
#include "utils/common_util.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The program started on a store sealed under the old key file, against a
// real Secret Service (gnome-keyring on a D-Bus of the test's own, its login
// keyring unlocked): it is found signed in, its key moves to the keyring,
// and the next start, with no key file left, is signed in from the keyring.
namespace {

// Limits only, so a broken start cannot hang the run.
constexpr int kLimitMs = 120000;

// A session bus with gnome-keyring on it, in a folder of its own: the user's
// own keyring and bus are never touched. The bus starts no service by itself,
// so nothing but this keyring answers.
class PrivateSecretService
{
public:
    ~PrivateSecretService()
    {
        // The keyring daemon leaves with its bus.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished(-1);
        }
    }

    [[nodiscard]] QString start()
    {
        const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyringProgram = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (busProgram.isEmpty() || keyringProgram.isEmpty())
            return QStringLiteral("dbus-daemon or gnome-keyring-daemon missing: scripts/setup-deps installs them");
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

        // Its login keyring made and unlocked with a password on standard
        // input; the daemon's first process ends once the service is on the bus.
        QProcess keyring;
        keyring.setProcessEnvironment(environment());
        keyring.start(keyringProgram, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        keyring.write("test-password");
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
        return env;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_address;
};

// One start of the program on `config`, against `service`, in `session`.
class Program
{
public:
    Program(const TestEnv &config, const FakeService &service, const PrivateSecretService &session)
    {
        QProcessEnvironment env = session.environment();
        env.insert(QStringLiteral("QYC_CONFIG_DIR"), config.configDir());
        env.insert(QStringLiteral("QYC_API_BASE_URL"), service.origin());
        env.insert(QStringLiteral("QYC_INSTANCE_NAME"), QUuid::createUuid().toString(QUuid::Id128));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_process.setProcessEnvironment(env);
        m_process.start(qEnvironmentVariable("QYC_PROGRAM"));
    }
    ~Program()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }

private:
    QProcess m_process;
};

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

        TestEnv config; // its store sealed under its own key file, as before the keyring
        const auto photog = Photog::fromJson(SampleJson::photog());
        QVERIFY(photog && CommonUtil::storeLocalPhotog(*photog));
        const QString keyFile = config.path(QStringLiteral("secret.key"));
        QVERIFY(QFile::exists(keyFile));

        FakeService service;
        QVERIFY(service.start());
        answerSignedIn(service);

        {
            Program first(config, service, session);
            QVERIFY(signedIn(service));
            // The file goes once the keyring holds its key.
            QVERIFY(spinUntil([&] { return !QFile::exists(keyFile); }, kLimitMs));
        }
        QVERIFY(QFile::exists(config.path(QStringLiteral("store.json"))));

        service.clearRequests();
        {
            Program next(config, service, session);
            QVERIFY(signedIn(service));
        }
        QVERIFY(!QFile::exists(keyFile)); // nothing made a new one
    }

    // With no D-Bus session, the file keeps the key and signs the start in.
    void withNoKeyringTheFileSignsIn()
    {
        PrivateSecretService noSession; // not started: the program finds no bus
        TestEnv config;
        const auto photog = Photog::fromJson(SampleJson::photog());
        QVERIFY(photog && CommonUtil::storeLocalPhotog(*photog));
        FakeService service;
        QVERIFY(service.start());
        answerSignedIn(service);
        {
            Program start(config, service, noSession);
            QVERIFY(signedIn(service));
        }
        QVERIFY(QFile::exists(config.path(QStringLiteral("secret.key"))));
    }
};

QTEST_GUILESS_MAIN(TestKeyringStart)
#include "tst_keyring_start.moc"
