#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/plan.h"
#include "model/project.h"
#include "model/result.h"
#include "model/user.h"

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

    // Where the record of the page stands: on its way, taken from the service
    // at least once since the page opened, failed without ever arriving, or
    // sent but not readable before any record was taken (what the opener
    // showed is then dropped: it is not the service's record).
    enum class RecordState
    {
        Loading,
        Loaded,
        Failed,
        Unreadable
    };

    // With the record the opener has: the page shows it at once.
    ProjectDetailController(QObject *context, Project project);
    // With the id alone: nothing is shown of the project until its record arrives.
    ProjectDetailController(QObject *context, qint64 projectId);

    [[nodiscard]] const Project &project() const { return m_project; }
    [[nodiscard]] qint64 projectId() const { return m_project.id; }
    // A record to show: the opener's, or one from the service.
    [[nodiscard]] bool hasRecord() const { return m_given || m_recordState == RecordState::Loaded; }
    [[nodiscard]] RecordState recordState() const { return m_recordState; }
    [[nodiscard]] bool isRecordLoaded() const { return m_recordState == RecordState::Loaded; }
    [[nodiscard]] const std::optional<Plan> &plan() const { return m_plan; }
    [[nodiscard]] const QList<UserProject> &selectUsers() const { return m_selectUsers; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] int position() const { return m_position; }
    // The rename box's text; the title after every reload.
    [[nodiscard]] const QString &titleText() const { return m_titleText; }
    [[nodiscard]] bool isPaneOpen() const { return m_isPaneOpen; }
    [[nodiscard]] bool isPaneLabelShown() const { return m_isPaneLabelShown; }
    // The settings pane holds changes not saved yet (read when leaving or sharing).
    [[nodiscard]] bool isSettingChanged() const { return m_isSettingChanged; }

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // Reloads the project (a failure keeps the last record, an unreadable one
    // is said) and then its plan.
    QCoro::Task<> loadProject();
    QCoro::Task<> loadSelectUsers();
    void syncProjectLog(const QList<Noti> &notifications);
    void changeIndex(int newIndex);
    void changeSliderPosition(int newPosition);
    // Opens or compacts the navigation pane; labels follow an opening later.
    void togglePane();
    QCoro::Task<> refreshData();
    // Written only by the project's ProjectSettingController; nothing is rebuilt for it.
    void setSettingChanged(bool changed) { m_isSettingChanged = changed; }

    // The info drawer's actions.
    QCoro::Task<Result<bool>> bindPlan(Plan plan);
    QCoro::Task<Result<bool>> unBindPlan(Plan plan);
    QCoro::Task<bool> removeUser(UserProject user);
    QCoro::Task<bool> setChief(UserProject user);
    QCoro::Task<Result<bool>> fastRemove(QList<qint64> stars);
    QCoro::Task<bool> fastRecommend(QList<qint64> stars);
    QCoro::Task<bool> resetStatus();

    // The title bar's actions. The rename box reports what is typed; nothing
    // is rebuilt for it.
    void setTitleText(const QString &text) { m_titleText = text; }
    QCoro::Task<bool> updateProjectTitle();
    QCoro::Task<bool> changeOrderType(qint64 orderType, bool force);
    // Shows `orderType` as the project's order at once (a failed reorder puts the previous one back).
    void setOrderType(qint64 orderType);
    // Lifts the lock; "projectUpdated" and "projectSettingUpdated" when it went.
    QCoro::Task<bool> unlock();

    // The notifications of a "notificationCreated" argument.
    [[nodiscard]] static QList<Noti> notificationsOf(const QVariant &argument);

signals:
    // A record came from the service (each time one does).
    void recordLoaded();

private:
    Project m_project;
    bool m_given = false;
    RecordState m_recordState = RecordState::Loading;
    std::optional<Plan> m_plan;
    QList<UserProject> m_selectUsers;
    int m_index = Drafts;
    int m_position = kDefaultPosition;
    QString m_titleText;
    bool m_isPaneOpen = true;
    bool m_isPaneLabelShown = true;
    bool m_isSettingChanged = false;

    EventBus::Listener projectSettingUpdatedCallback;
    EventBus::Listener notificationCallback;
    EventBus::Listener projectUpdatedCallback;
    quint64 m_paneGeneration = 0; // drops a late label change after another toggle
};
