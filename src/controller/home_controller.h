#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/festivity.h"
#include "model/noti.h"
#include "model/photog.h"
#include "model/photog_home.h"
#include "model/photog_mp.h"
#include "model/version_info.h"

#include <QJsonObject>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <optional>

class MenuFlyout;
class Timer;
class QWidget;

// The signed-in state of the home window: the photographer, the official
// account binding, the showcase record, the latest release, the promotion and
// the selected navigation entry; the notification poll and the promotion
// refresh. Registered once by the home page, whose view is its context.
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

    explicit HomeController(QWidget *homeView = nullptr);
    ~HomeController() override;

    int index = 0;
    std::optional<Photog> photog;
    std::optional<PhotogMp> mp;
    std::optional<PhotogHome> photogHome;
    std::optional<Version> version;
    std::optional<Festivity> festivity;

    // The menus of the account box and of the title bar's settings button;
    // the views make them and keep them here, the controller closes them.
    QPointer<MenuFlyout> userMenuFlyoutController;
    QPointer<MenuFlyout> settingFlyoutController;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    QCoro::Task<> loadPhotog();
    QCoro::Task<> loadPhotogHome();
    QCoro::Task<> loadMp();
    QCoro::Task<> loadVersion();
    QCoro::Task<bool> savePhotogHome(QJsonObject change);
    QCoro::Task<> checkVersion(bool silent);
    void syncProjectLogs();
    QCoro::Task<> showLogBar(Noti noti);
    void refreshFestivity();
    QCoro::Task<> loadFestivity();
    void changeIndex(int index);

    // True when a release newer than the installed build exists.
    [[nodiscard]] bool hasNewerVersion() const;

    // The sign-out: reached by the request frame on "0001" (by name, queued),
    // by the user menu and by a failed load of the photographer.
    Q_INVOKABLE void logout();

    [[nodiscard]] QWidget *homeView() const;
    [[nodiscard]] bool isPolling() const;

private:
    EventBus::Listener m_photogUpdated;
    EventBus::Listener m_storageUpdated;
    EventBus::Listener m_portDeleted;
    EventBus::Listener m_portUpdated;
    Timer *m_notificationTimer = nullptr;
    Timer *m_festivityTimer = nullptr;
    QPointer<QWidget> m_uploadOverlay;
};
