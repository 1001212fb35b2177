#include "controller/home_controller.h"

#include "app/navigator.h"
#include "controller/controller_registry.h"
#include "page/project_page_opener.h"
#include "page/widget/common/home_dialogs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/upload/upload_overlay.h"
#include "platform/clock.h"
#include "platform/kv_store.h"
#include "routes.h"
#include "service/festivity_service.h"
#include "service/notification_service.h"
#include "service/photog_home_service.h"
#include "service/photog_mp_service.h"
#include "service/photog_service.h"
#include "service/project_service.h"
#include "service/version_service.h"
#include "utils/view_util.h"

#include <QWidget>

namespace {

const QString kPhotogInfoPath = QStringLiteral("/photog/info");
const QString kVersionKey = QStringLiteral("version");
const QString kStatusBarTitle = QStringLiteral("项目状态变更：");
const QString kViewProject = QStringLiteral("查看");
const QString kPhotogLoadFailed = QStringLiteral("用户信息加载失败");
const QString kUpToDate = QStringLiteral("当前已经是最新版本");
// The open project page's controller; its class comes with the project page.
const QByteArray kProjectDetailController = QByteArrayLiteral("ProjectDetailController");
constexpr qint64 kProjectStatusNotice = 1;

// The client's own codes for a request that failed on the way: the service
// never answered, so they say nothing about the sign-in.
bool isNetworkFailure(const QString &code)
{
    return code == ResultCode::network || code == ResultCode::busy;
}

void disposeFlyout(QPointer<MenuFlyout> &flyout)
{
    if (flyout) {
        flyout->close();
        flyout->deleteLater();
    }
    flyout = nullptr;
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

HomeController::HomeController(QWidget *homeView)
{
    setContext(homeView);
}

HomeController::~HomeController()
{
    delete m_uploadOverlay; // an entry made but never inserted has no parent
}

void HomeController::onInit()
{
    userMenuFlyoutController = new MenuFlyout(this);
    settingFlyoutController = new MenuFlyout(this);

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

    // Side by side, neither awaited.
    loadPhotog();
    checkVersion(true);
}

void HomeController::onReady()
{
    syncProjectLogs();
    refreshFestivity();
    if (!m_uploadOverlay && !m_overlayScheduled) {
        m_overlayScheduled = true;
        Clock::instance().singleShot(kOverlayDelay, this, [this] { insertUploadOverlay(); });
    }
}

void HomeController::insertUploadOverlay()
{
    if (isOver() || m_uploadOverlay)
        return;
    m_uploadOverlay = new UploadOverlay;
    // A child of the window, beside the navigator: it stays above every page
    // and dialog the navigator shows later.
    if (QWidget *view = homeView(); view && isMounted()) {
        m_uploadOverlay->setParent(view->window());
        m_uploadOverlay->show();
        m_uploadOverlay->raise();
    }
}

void HomeController::onClose()
{
    disposeFlyout(userMenuFlyoutController);
    disposeFlyout(settingFlyoutController);
    bus().off(Events::photogUpdated, m_photogUpdated);
    bus().off(Events::storageUpdated, m_storageUpdated);
    bus().off(Events::portfolioDeleted, m_portDeleted);
    bus().off(Events::portfolioUpdated, m_portUpdated);
    disposeTimer(m_notificationTimer);
    disposeTimer(m_festivityTimer);
    if (m_uploadOverlay) {
        m_uploadOverlay->hide();
        m_uploadOverlay->deleteLater();
        m_uploadOverlay = nullptr;
    }
}

QCoro::Task<> HomeController::loadPhotog(bool waitForHome)
{
    QPointer<HomeController> self(this);
    ++m_photogLoadsInFlight;
    const QJsonObject reply = co_await BaseService::getData(kPhotogInfoPath);
    if (!self)
        co_return;
    --m_photogLoadsInFlight;
    auto result = Reduce::envelope<Photog>(reply);
    if (result.isOk() && result.data) {
        photog = std::move(result.data);
        m_photogRetryPending = false;
    } else if (isNetworkFailure(result.code)) {
        // No answer from the service is no refusal: the sign-in stands, the
        // last photographer shown stays, and the next poll tick tries again.
        const bool firstFailure = !m_photogRetryPending;
        m_photogRetryPending = true;
        if (firstFailure && isLive())
            ViewUtil::showInfoBar(context(), {.title = kPhotogLoadFailed, .severity = ViewUtil::Severity::Warning});
    } else {
        photog.reset();
        m_photogRetryPending = false;
        if (isLive()) {
            logout();
            ViewUtil::showInfoBar(context(), {.title = kPhotogLoadFailed, .severity = ViewUtil::Severity::Warning});
        }
    }
    update();
    if (isOver())
        co_return; // nothing more is asked once signed out
    if (photog)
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
    photog = std::move(fresh);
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
    photogHome = std::move(home);
    update();
}

QCoro::Task<> HomeController::loadMp()
{
    QPointer<HomeController> self(this);
    auto binding = co_await PhotogMpService::getInfo();
    if (!self)
        co_return;
    mp = std::move(binding);
    update();
}

QCoro::Task<> HomeController::loadVersion()
{
    QPointer<HomeController> self(this);
    auto last = co_await VersionService::getLastVersion();
    if (!self)
        co_return;
    version = std::move(last);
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
    if (!photogHome)
        return;
    photogHome->reservable = photogHome->isReservable() ? 0 : 1;
    update();
    const QJsonObject change{{QStringLiteral("reservable"), photogHome->reservable}};
    savePhotogHome(change);
}

QCoro::Task<> HomeController::checkVersion(bool silent)
{
    QPointer<HomeController> self(this);
    co_await loadVersion();
    if (!self || !self->isLive())
        co_return;
    if (hasNewerVersion()) {
        openVersionDialog(context());
        co_return;
    }
    if (!silent)
        ViewUtil::showInfoBar(context(), {.title = kUpToDate, .severity = ViewUtil::Severity::Success});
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
    const bool pageOpen = isId && ControllerRegistry::instance().findByName(kProjectDetailController, idTag(projectId));
    QPointer<HomeController> self(this);
    if (pageOpen) {
        bus().emit(Events::projectUpdated, Events::valueArg(projectId));
        bus().emit(Events::refreshProject, QVariant::fromValue(projectId));
        if (!self)
            co_return;
    }
    ViewUtil::InfoBarOptions bar{.title = kStatusBarTitle,
                                 .content = noti.message.value_or(QString()),
                                 .severity = ViewUtil::Severity::Success,
                                 .seconds =
                                     int(std::chrono::duration_cast<std::chrono::seconds>(kStatusBarTime).count()),
                                 .position = ViewUtil::BarPosition::TopCenter};
    if (isId && !pageOpen) {
        bar.actionText = kViewProject;
        bar.onAction = [self, projectId] {
            if (self)
                self->viewProject(projectId);
        };
    }
    ViewUtil::showInfoBar(context(), bar);
    co_return;
}

QCoro::Task<> HomeController::viewProject(qint64 projectId)
{
    QPointer<HomeController> self(this);
    const auto project = co_await ProjectService::getInfo(projectId);
    if (!self || !project || !self->isLive())
        co_return;
    Navigator *nav = Navigator::root();
    if (!nav)
        co_return;
    // Whatever is open above the home page closes first.
    while (nav->canPop() && nav->top() && nav->top()->name() != Routes::kHome)
        nav->pop();
    openProjectPage(project->id);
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
    festivity = current;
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
    openFestivityDialog(context(), *current);
}

void HomeController::changeIndex(int newIndex)
{
    if (newIndex == 2)
        return; // the group header is never selected
    index = newIndex;
    update();
}

bool HomeController::hasNewerVersion() const
{
    bool ok = false;
    const qint64 installed = KvStore::instance().text(kVersionKey).toLongLong(&ok);
    return version && ok && installed < version->version;
}

void HomeController::logout()
{
    // The page takes the controller away on its next turn; the timers stop now.
    m_signedOut = true;
    disposeTimer(m_notificationTimer);
    disposeTimer(m_festivityTimer);
    Routes::signOut(context());
}

QWidget *HomeController::homeView() const
{
    return qobject_cast<QWidget *>(context());
}

bool HomeController::isPolling() const
{
    return m_notificationTimer && m_notificationTimer->isActive();
}

bool HomeController::isRefreshingFestivity() const
{
    return m_festivityTimer && m_festivityTimer->isActive();
}
