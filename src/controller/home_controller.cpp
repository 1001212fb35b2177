#include "controller/home_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/upload/upload_controller.h"
#include "platform/clock.h"
#include "platform/kv_store.h"
#include "service/festivity_service.h"
#include "service/notification_service.h"
#include "service/photog_home_service.h"
#include "service/photog_mp_service.h"
#include "service/photog_service.h"
#include "service/project_service.h"
#include "service/session.h"
#include "service/version_service.h"
#include "service/withdraw_keeper.h"

namespace {

const QString kPhotogInfoPath = QStringLiteral("/photog/info");
const QString kVersionKey = QStringLiteral("version");
const QString kStatusBarTitle = QStringLiteral("项目状态变更：");
const QString kViewProject = QStringLiteral("查看");
const QString kPhotogLoadFailed = QStringLiteral("用户信息加载失败");
const QString kUpToDate = QStringLiteral("当前已经是最新版本");
const QString kLogoutTitle = QStringLiteral("确定要退出登录吗？");
const QString kLogoutConfirm = QStringLiteral("退出登录");
const QString kLogoutCancel = QStringLiteral("取消");
constexpr qint64 kProjectStatusNotice = 1;

// The client's own codes for a request that failed on the way: the service
// never answered, so they say nothing about the sign-in.
bool isNetworkFailure(const QString &code)
{
    return code == ResultCode::network || code == ResultCode::busy;
}

void disposeTimer(Timer *&timer)
{
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
    timer = nullptr;
}

} // namespace

HomeController::HomeController(QObject *homeView)
{
    setContext(homeView);
}

HomeController::~HomeController() = default;

void HomeController::onInit()
{
    connect(&Session::instance(), &Session::signedOut, this, &HomeController::endSession);

    QPointer<HomeController> self(this);
    m_photogUpdated = EventBus::listener([self](const QVariant &) {
        if (self)
            self->loadPhotog();
    });
    m_storageUpdated = EventBus::listener([self](const QVariant &) {
        if (self)
            self->refetchPhotog();
    });
    m_portDeleted = EventBus::listener([self](const QVariant &) {
        if (self)
            self->loadPhotogHome();
    });
    m_portUpdated = EventBus::listener([self](const QVariant &) {
        if (self)
            self->loadPhotogHome();
    });
    bus().on(Events::photogUpdated, m_photogUpdated);
    bus().on(Events::storageUpdated, m_storageUpdated);
    bus().on(Events::portfolioDeleted, m_portDeleted);
    bus().on(Events::portfolioUpdated, m_portUpdated);
    // A withdrawal taken changes the income figures, whenever it is told.
    WithdrawKeeper &keeper = WithdrawKeeper::instance();
    connect(&keeper, &WithdrawKeeper::withdrawn, this, [this] { loadPhotog(); });
    // Withdrawals whose outcome a former run never learnt are read again.
    keeper.resume();

    // Side by side, neither awaited.
    loadPhotog();
    checkVersion(true);
}

void HomeController::onReady()
{
    syncProjectLogs();
    refreshFestivity();
    if (!m_overlayScheduled) {
        m_overlayScheduled = true;
        Clock::instance().singleShot(kOverlayDelay, this, [this] {
            if (isLive())
                Q_EMIT uploadOverlayDue();
        });
    }
}

void HomeController::onClose()
{
    disconnect(&Session::instance(), nullptr, this, nullptr);
    disconnect(&WithdrawKeeper::instance(), nullptr, this, nullptr);
    bus().off(Events::photogUpdated, m_photogUpdated);
    bus().off(Events::storageUpdated, m_storageUpdated);
    bus().off(Events::portfolioDeleted, m_portDeleted);
    bus().off(Events::portfolioUpdated, m_portUpdated);
    stopTimers();
}

QCoro::Task<> HomeController::loadPhotog(bool waitForHome)
{
    QPointer<HomeController> self(this);
    ++m_photogLoadsInFlight;
    const quint64 generation = ++m_photogGeneration;
    const QJsonObject reply = co_await BaseService::getData(kPhotogInfoPath);
    if (!self)
        co_return;
    --m_photogLoadsInFlight;
    // Loads overlap (events, the poll, the views): a reply that comes after
    // the reply of a load started later is stale, and never replaces it.
    if (generation < m_photogTaken) {
        if (waitForHome)
            co_await loadPhotogHome();
        co_return;
    }
    m_photogTaken = generation;
    auto result = Reduce::envelope<Photog>(reply);
    if (result.isOk() && result.data) {
        m_photog = std::move(result.data);
        m_photogRetryPending = false;
    } else if (isNetworkFailure(result.code)) {
        // No answer from the service is no refusal: the sign-in stands, the
        // last photographer shown stays, and the next poll tick tries again.
        const bool firstFailure = !m_photogRetryPending;
        m_photogRetryPending = true;
        if (firstFailure && isLive())
            shell().notify(context(), {.title = kPhotogLoadFailed, .severity = Shell::Severity::Warning});
    } else {
        m_photog.reset();
        m_photogRetryPending = false;
        if (isLive()) {
            // Signing out clears the notices; this one says why and stays.
            QObject *home = context();
            logout();
            shell().notify(home, {.title = kPhotogLoadFailed, .severity = Shell::Severity::Warning});
        }
    }
    update();
    if (isOver())
        co_return; // nothing more is asked once signed out
    if (m_photog)
        loadMp();
    if (waitForHome)
        co_await loadPhotogHome();
    else
        loadPhotogHome();
}

QCoro::Task<> HomeController::refetchPhotog()
{
    QPointer<HomeController> self(this);
    auto fresh = co_await PhotogService::getInfo();
    if (!self)
        co_return;
    m_photog = std::move(fresh);
    update();
}

QCoro::Task<> HomeController::loadPhotogHome()
{
    QPointer<HomeController> self(this);
    const bool clean = m_homeSavesInFlight == 0;
    const quint64 savesBefore = m_homeSavesSent;
    auto home = co_await PhotogHomeService::getInfo();
    if (!self)
        co_return;
    if (!clean || savesBefore != m_homeSavesSent)
        co_return; // a save overtook it; the reload after that save follows
    m_photogHome = std::move(home);
    update();
}

QCoro::Task<> HomeController::loadMp()
{
    QPointer<HomeController> self(this);
    auto binding = co_await PhotogMpService::getInfo();
    if (!self)
        co_return;
    m_mp = std::move(binding);
    update();
}

QCoro::Task<> HomeController::loadVersion()
{
    QPointer<HomeController> self(this);
    auto last = co_await VersionService::getLastVersion();
    if (!self)
        co_return;
    m_version = std::move(last);
    update();
}

QCoro::Task<bool> HomeController::savePhotogHome(QJsonObject change)
{
    QPointer<HomeController> self(this);
    ++m_homeSavesSent;
    ++m_homeSavesInFlight;
    const auto saved = co_await PhotogHomeService::save(std::move(change));
    if (!self)
        co_return saved.has_value();
    --m_homeSavesInFlight;
    // Whatever the save answered, the page shows what the service now holds.
    co_await loadPhotogHome();
    co_return saved.has_value();
}

void HomeController::toggleReservable()
{
    if (!m_photogHome)
        return;
    m_photogHome->reservable = m_photogHome->isReservable() ? 0 : 1;
    update();
    const QJsonObject change{{QStringLiteral("reservable"), m_photogHome->reservable}};
    savePhotogHome(change);
}

QCoro::Task<> HomeController::checkVersion(bool silent)
{
    QPointer<HomeController> self(this);
    co_await loadVersion();
    if (!self || !self->isLive())
        co_return;
    if (hasNewerVersion()) {
        Q_EMIT newerVersionFound();
        co_return;
    }
    if (!silent)
        shell().notify(context(), {.title = kUpToDate, .severity = Shell::Severity::Success});
}

void HomeController::syncProjectLogs()
{
    if (m_notificationTimer)
        return;
    m_notificationTimer = Clock::instance().createTimer(this);
    connect(m_notificationTimer, &Timer::timeout, this, [this] {
        if (m_photogRetryPending && m_photogLoadsInFlight == 0)
            loadPhotog();
        pollOnce();
    });
    m_notificationTimer->start(kPollInterval);
}

QCoro::Task<> HomeController::pollOnce()
{
    QPointer<HomeController> self(this);
    const QList<Noti> list = co_await NotificationService::getList();
    // A reply that arrives after signing out is dropped: nothing it would
    // start may reach the service any more.
    if (!self || self->isOver() || list.isEmpty())
        co_return;
    bus().emit(Events::notificationCreated, QVariant::fromValue(list));
    bus().emit(Events::photogUpdated);
    for (const Noti &noti : list) {
        if (!self || self->isOver())
            co_return;
        if (noti.type == kProjectStatusNotice && self->isMounted())
            co_await self->showLogBar(noti);
    }
}

QCoro::Task<> HomeController::showLogBar(Noti noti)
{
    bool isId = false;
    const qint64 projectId = noti.targetId.toLongLong(&isId);
    // A target that is no project id can be neither refreshed nor opened: the
    // bar only tells the message.
    const bool pageOpen =
        isId && ControllerRegistry::instance().isRegistered<ProjectDetailController>(idTag(projectId));
    QPointer<HomeController> self(this);
    if (pageOpen) {
        bus().emit(Events::projectUpdated, Events::valueArg(projectId));
        bus().emit(Events::refreshProject, QVariant::fromValue(projectId));
        if (!self)
            co_return;
    }
    Shell::Notice bar{.title = kStatusBarTitle,
                      .content = noti.message.value_or(QString()),
                      .severity = Shell::Severity::Success,
                      .seconds = int(std::chrono::duration_cast<std::chrono::seconds>(kStatusBarTime).count()),
                      .position = Shell::BarPosition::TopCenter};
    if (isId && !pageOpen) {
        bar.actionText = kViewProject;
        bar.onAction = [self, projectId] {
            if (self)
                self->viewProject(projectId);
        };
    }
    shell().notify(context(), bar);
    co_return;
}

QCoro::Task<> HomeController::viewProject(qint64 projectId)
{
    QPointer<HomeController> self(this);
    const auto project = co_await ProjectService::getInfo(projectId);
    if (!self || !project || !self->isLive())
        co_return;
    shell().openProject(context(), *project);
}

void HomeController::refreshFestivity()
{
    if (m_festivityTimer)
        return;
    loadFestivity();
    m_festivityTimer = Clock::instance().createTimer(this);
    connect(m_festivityTimer, &Timer::timeout, this, [this] { loadFestivity(); });
    m_festivityTimer->start(kFestivityInterval);
}

QCoro::Task<> HomeController::loadFestivity()
{
    QPointer<HomeController> self(this);
    const auto current = co_await FestivityService::getCurrent();
    if (!self || !current)
        co_return; // the promotion shown stays
    m_festivity = current;
    update();

    // Ids whose dialog was shown, joined by ","; an empty store splits into
    // one empty piece, so the first id is written after a comma.
    KvStore &store = KvStore::instance();
    QStringList shown = store.text(kFestivityShownKey).split(QLatin1Char(','));
    const QString id = QString::number(current->id);
    if (current->showDialog <= 0 || shown.contains(id))
        co_return;
    // Recorded before the dialog opens: at most one dialog per promotion,
    // even if the page goes away meanwhile.
    shown.append(id);
    store.setValue(kFestivityShownKey, shown.join(QLatin1Char(',')));
    if (!isLive())
        co_return;
    co_await Clock::instance().sleep(kFestivityDialogDelay);
    if (!self || !self->isLive())
        co_return;
    Q_EMIT festivityDialogDue(*current);
}

void HomeController::changeIndex(int newIndex)
{
    if (newIndex == 2)
        return; // the group header is never selected
    m_index = newIndex;
    update();
}

bool HomeController::hasNewerVersion() const
{
    bool ok = false;
    const qint64 installed = KvStore::instance().text(kVersionKey).toLongLong(&ok);
    return m_version && ok && installed < m_version->version;
}

void HomeController::logout()
{
    // The poll stops before the token goes: no tick asks under a session half gone.
    stopTimers();
    Session::instance().signOut();
    endSession(); // also when nobody was signed in any more
}

QCoro::Task<> HomeController::requestLogout()
{
    if (isOver())
        co_return;
    auto *uploads = ControllerRegistry::instance().find<UploadController>();
    const QString unfinished = uploads && !uploads->isClosed() ? uploads->leavingText() : QString();
    if (!unfinished.isEmpty()) {
        // The queue ends with the session: it does not end unseen. The
        // question is built before the wait (g++ 12 frees a braced temporary
        // inside an awaited call twice).
        QPointer<HomeController> self(this);
        const Shell::Confirmation question{
            .title = kLogoutTitle, .content = unfinished, .cancelText = kLogoutCancel, .confirmText = kLogoutConfirm};
        const bool confirmed = co_await shell().confirm(context(), question);
        if (!self || self->isOver() || !confirmed)
            co_return;
    }
    logout();
}

void HomeController::stopTimers()
{
    disposeTimer(m_notificationTimer);
    disposeTimer(m_festivityTimer);
}

void HomeController::endSession()
{
    if (m_signedOut)
        return; // several sign-outs in a row: the first one did it
    // The page takes the controller away on its next turn; the timers stop now.
    m_signedOut = true;
    stopTimers();
    shell().showSignIn(context());
}

bool HomeController::isPolling() const
{
    return m_notificationTimer && m_notificationTimer->isActive();
}

bool HomeController::isRefreshingFestivity() const
{
    return m_festivityTimer && m_festivityTimer->isActive();
}
