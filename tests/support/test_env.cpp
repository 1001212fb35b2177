#include "test_env.h"

#include "controller/controller_registry.h"
#include "fake_service.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "service/http_client.h"
#include "service/lost_answers.h"
#include "service/session.h"
#include "service/withdraw_keeper.h"
#include "wait_asleep.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

// Each test process keeps downloaded pictures in a cache folder of its own,
// made afresh: a shared one under the home folder carried pictures from one
// run into the next and was written by two copies of a test at once.
struct PrivateCache
{
    std::unique_ptr<QTemporaryDir> dir;
    PrivateCache()
    {
        if (qEnvironmentVariableIsEmpty("QYC_TEST_PRIVATE_CACHE"))
            return;
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qyc-test-cache-XXXXXX"));
        if (dir->isValid())
            qputenv("XDG_CACHE_HOME", dir->path().toUtf8());
        // A process the test starts shares it (and leaves none behind when killed).
        qunsetenv("QYC_TEST_PRIVATE_CACHE");
    }
};
const PrivateCache g_privateCache;

} // namespace

TestEnv::TestEnv()
{
    qputenv("QYC_CONFIG_DIR", m_dir.path().toUtf8());
    KvStore::instance().open(m_dir.filePath(QStringLiteral("store.json")));
    LostAnswers::instance().reset(); // taken from this store
    TokenProtector::instance().setKeyFile(m_dir.filePath(QStringLiteral("secret.key")));
    AppSettings s = AppSettings::load(QString(), QProcessEnvironment());
    AppSettings::setInstance(s);
    Session::instance().load(); // nobody, in a fresh store
}

TestEnv::~TestEnv()
{
    ControllerRegistry::instance().clear();
    // Let deleteLater run for what the registry dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KvStore::instance().open(QString());
    Session::instance().load();
    // The withdrawals a case sent are no concern of the next one.
    WithdrawKeeper::instance().reset();
    LostAnswers::instance().reset();
}

void TestEnv::useService(const FakeService &service)
{
    AppSettings s = AppSettings::instance();
    s.apiBaseUrl = QUrl(service.origin());
    s.cdnBaseUrl = QUrl(service.origin());
    s.uploadUrl = QUrl(service.origin() + QStringLiteral("/upload"));
    AppSettings::setInstance(s);
}

void TestEnv::setSettings(const AppSettings &settings)
{
    AppSettings::setInstance(settings);
}

void TestEnv::writeVersionKeys(const QString &version)
{
    KvStore::instance().setValue(QStringLiteral("version"), version);
    KvStore::instance().setValue(QStringLiteral("platform"), QStringLiteral("windows"));
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    return waitAsleep(done, timeoutMs);
}

bool savedToDisk(int timeoutMs)
{
    const QFuture<bool> saved = KvStore::instance().saveNow();
    return spinUntil([&saved] { return saved.isFinished(); }, timeoutMs) && saved.result();
}

bool endExchanges(int timeoutMs)
{
    return spinUntil(
        [] {
            const QList<QNetworkReply *> replies = QCoreApplication::instance()->findChildren<QNetworkReply *>();
            for (QNetworkReply *r : replies) {
                if (r->isRunning())
                    r->abort();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return replies.isEmpty();
        },
        timeoutMs);
}

bool waitForQuiet(const FakeService *service, int timeoutMs)
{
    // What a fake keeps unanswered on purpose stays open; a caller that gave
    // up on it no longer counts on either side.
    // Matched by path: Qt may keep the connection of an exchange it
    // aborted, so a request the fake holds for a caller that gave up still
    // looks waited for, and must not pass for another exchange still open.
    const auto quiet = [service] {
        QStringList waited = service ? service->unansweredPaths() : FakeService::unansweredPathsInAll();
        for (const QString &path : HttpClient::openPaths()) {
            if (!waited.removeOne(path))
                return false;
        }
        return true;
    };
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (!spinUntil(quiet, int(deadline.remainingTime())))
            return false;
        // Replies that just landed resumed their callers; what those queued
        // may send again.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (quiet())
            return true;
        if (deadline.hasExpired())
            return false;
    }
}
