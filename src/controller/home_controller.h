#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/festivity.h"
#include "model/noti.h"
#include "model/photog.h"
#include "model/photog_home.h"
#include "model/photog_mp.h"
#include "model/version_info.h"

#include <QCoroTask>
#include <QJsonObject>

#include <chrono>
#include <optional>

class Timer;

// The signed-in state of the home window: the photographer, the official
// account binding, the showcase record, the latest release, the promotion and
// the selected navigation entry; the notification poll and the promotion
// refresh. Registered once by the home page, whose view is its context; it
// signs out with the session.
class HomeController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeController)
public:
    static constexpr std::chrono::milliseconds kPollInterval{3000};
    static constexpr std::chrono::milliseconds kFestivityInterval{300000};
    static constexpr std::chrono::milliseconds kOverlayDelay{2000};
    static constexpr std::chrono::milliseconds kFestivityDialogDelay{2000};
    static constexpr std::chrono::milliseconds kStatusBarTime{10000};
    static inline const QString kFestivityShownKey = QStringLiteral("festivityDialogShowed");

    explicit HomeController(QObject *homeView = nullptr);
    ~HomeController() override;

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] const std::optional<Photog> &photog() const { return m_photog; }
    [[nodiscard]] const std::optional<PhotogMp> &mp() const { return m_mp; }
    [[nodiscard]] const std::optional<PhotogHome> &photogHome() const { return m_photogHome; }
    [[nodiscard]] const std::optional<Version> &version() const { return m_version; }
    [[nodiscard]] const std::optional<Festivity> &festivity() const { return m_festivity; }

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // `waitForHome`: completes only once the showcase record it reloads has landed.
    QCoro::Task<> loadPhotog(bool waitForHome = false);
    QCoro::Task<> loadPhotogHome();
    QCoro::Task<> loadMp();
    QCoro::Task<> loadVersion();
    QCoro::Task<bool> savePhotogHome(QJsonObject change);
    // The showcase's reservation switch: flipped at once, then saved (not
    // awaited); the reload after the save puts the service's value back.
    void toggleReservable();
    QCoro::Task<> checkVersion(bool silent);
    void syncProjectLogs();
    QCoro::Task<> showLogBar(Noti noti);
    void refreshFestivity();
    QCoro::Task<> loadFestivity();
    void changeIndex(int index);

    // True when a release newer than the installed build exists.
    [[nodiscard]] bool hasNewerVersion() const;

    // The sign-out: by the user menu and by a failed load of the photographer.
    // A "0001" reply reaches it through the session.
    void logout();
    // "退出登录" in the user menu: while photos are still uploading it first
    // asks, saying how many will not be uploaded ("取消" keeps the session);
    // with none it signs out at once.
    QCoro::Task<> requestLogout();

    [[nodiscard]] bool isPolling() const;
    [[nodiscard]] bool isRefreshingFestivity() const;

signals:
    // A check found a newer release: the home page opens the version dialog.
    void newerVersionFound();
    // A promotion's dialog is due (once per promotion): the home page opens it.
    void festivityDialogDue(const Festivity &festivity);
    // Two seconds after start: the home page lays the upload overlay over the window.
    void uploadOverlayDue();

private:
    // One tick of the notification poll; ticks do not wait for each other.
    QCoro::Task<> pollOnce();
    // "查看" on a status bar: the project's page above the home page.
    QCoro::Task<> viewProject(qint64 projectId);
    // The "storageUpdated" refetch: never signs out.
    QCoro::Task<> refetchPhotog();
    // The session ended: the timers stop and the window goes to the sign-in page.
    void endSession();
    void stopTimers();
    // Removed, or signed out and about to be: nothing more goes to the service.
    [[nodiscard]] bool isOver() const { return isClosed() || m_signedOut; }
    // Still serving, and its home page still shown.
    [[nodiscard]] bool isLive() const { return !isOver() && isMounted(); }

    int m_index = 0;
    std::optional<Photog> m_photog;
    std::optional<PhotogMp> m_mp;
    std::optional<PhotogHome> m_photogHome;
    std::optional<Version> m_version;
    std::optional<Festivity> m_festivity;

    EventBus::Listener m_photogUpdated;
    EventBus::Listener m_storageUpdated;
    EventBus::Listener m_portDeleted;
    EventBus::Listener m_portUpdated;
    Timer *m_notificationTimer = nullptr;
    Timer *m_festivityTimer = nullptr;
    bool m_overlayScheduled = false;
    // A load of the photographer failed for want of network: the next poll
    // tick loads again, and the warning is not repeated meanwhile.
    bool m_photogRetryPending = false;
    int m_photogLoadsInFlight = 0;
    // Counts photographer loads started, and the latest whose reply was taken:
    // a reply older than the one taken is dropped.
    quint64 m_photogGeneration = 0;
    quint64 m_photogTaken = 0;
    // Reloads of the showcase record that may land out of order: one is taken
    // only when no save was sent after it started, nor was on its way then;
    // the reload that follows the latest save then has the last word.
    int m_homeSavesInFlight = 0;
    quint64 m_homeSavesSent = 0;
    bool m_signedOut = false;
};
