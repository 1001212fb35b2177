#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/plan.h"
#include "model/project.h"
#include "model/user.h"
#include "service/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The state of one open project page: the project, its bound plan, its
// pickers, the pane shown, the grid slider, the navigation pane's open state
// and the flag of unsaved settings. Registered under idTag(project id); the
// page's title bar, panes, drawers, settings and upload dialogs find it there.
class ProjectDetailController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectDetailController)
public:
    static inline const QString kPaneOpenKey = QStringLiteral("isProjectDrawerOpen");
    static inline const QString kSliderKey = QStringLiteral("sliderPosition");
    static constexpr int kDefaultPosition = 50;
    static constexpr std::chrono::milliseconds kLabelDelay{200};

    // Pane indexes.
    enum Index
    {
        Drafts = 0,
        Picks = 1,
        Finals = 2,
        Settings = 3
    };

    ProjectDetailController(QObject *context, Project project);

    Project project;
    std::optional<Plan> plan;
    QList<UserProject> selectUsers;
    int index = Drafts;
    int position = kDefaultPosition;
    QString titleController; // the rename box's text; the title after every reload
    bool isPaneOpen = true;
    bool isPaneLabelShown = true;
    // Written only through ProjectSettingController::switchIsSettingChanged.
    bool isSettingChanged = false;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // Reloads the project (a failure keeps the last record) and then its plan.
    QCoro::Task<> loadProject();
    QCoro::Task<> loadSelectUsers();
    void syncProjectLog(const QList<Noti> &notifications);
    void changeIndex(int newIndex);
    void changeSliderPosition(int newPosition);
    // Opens or compacts the navigation pane; labels follow an opening later.
    void togglePane();
    QCoro::Task<> refreshData();

    // The info drawer's actions.
    QCoro::Task<Result<bool>> bindPlan(Plan plan);
    QCoro::Task<Result<bool>> unBindPlan(Plan plan);
    QCoro::Task<bool> removeUser(UserProject user);
    QCoro::Task<bool> setChief(UserProject user);
    QCoro::Task<Result<bool>> fastRemove(QList<qint64> stars);
    QCoro::Task<bool> fastRecommend(QList<qint64> stars);
    QCoro::Task<bool> resetStatus();

    // The title bar's actions.
    QCoro::Task<bool> updateProjectTitle();
    QCoro::Task<bool> changeOrderType(qint64 orderType, bool force);

    // The notifications of a "notificationCreated" argument.
    [[nodiscard]] static QList<Noti> notificationsOf(const QVariant &argument);

private:
    EventBus::Listener projectSettingUpdatedCallback;
    EventBus::Listener notificationCallback;
    EventBus::Listener projectUpdatedCallback;
    quint64 m_paneGeneration = 0; // drops a late label change after another toggle
};
