#pragma once

#include "controller/project/project_list_controller.h"
#include "event_bus.h"
#include "model/noti.h"

#include <QStringList>

#include <optional>

// The projects pane's state and requests: the status filter, the search
// keyword and its suggestions, the loaded pages grouped by month, creation,
// and the events that keep the loaded projects in step with changes made
// elsewhere (only loaded projects are touched).
class ProjectController final : public ProjectListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectController)
public:
    // Status filter values: 0 all, 2 待选片, 3 已选片, 4 已分片, 5 已精修.
    struct StatusEntry
    {
        QString text;
        qint64 value;
    };
    static const QList<StatusEntry> &statusEntries();

    explicit ProjectController(QObject *view = nullptr);
    ~ProjectController() override;

    // Every project name, the search box's suggestions.
    [[nodiscard]] const QStringList &projectNames() const { return m_projectNames; }
    // True until a first page has arrived.
    [[nodiscard]] bool isFirstLoad() const { return m_isFirstLoad; }
    // The search text last typed or chosen.
    [[nodiscard]] const QString &keyword() const { return m_keyword; }
    // The status filter's value.
    [[nodiscard]] qint64 status() const { return m_status; }

    void onInit() override;
    void onClose() override;

    // The first page for `keyword` and the current filter; the stored keyword is left alone.
    QCoro::Task<> loadProjectList(QString keyword);
    void changeStatus(qint64 value);
    // Typing stores the keyword; a cleared box reloads the whole list at once.
    void changeKeyword(const QString &text);
    // Creates a project; the new record, or nothing (the message shown).
    QCoro::Task<std::optional<Project>> createProject(std::optional<qint64> planId, QString title);
    QCoro::Task<> updateProjectItem(qint64 id);
    void removeProjectItem(qint64 id);
    QCoro::Task<> syncProjectLog(QList<Noti> notifications);
    QCoro::Task<> loadAllProjectNames();

    // The id of a {"value": id} argument; 0 when there is none.
    [[nodiscard]] static qint64 idOf(const QVariant &argument);

protected:
    QCoro::Task<std::optional<RecordList<Project>>> fetchPage(qint64 offset) override;
    [[nodiscard]] qint64 groupTime(const Project &project) const override { return project.createTime; }

private:
    QStringList m_projectNames;
    bool m_isFirstLoad = true;
    QString m_keyword;
    qint64 m_status = 0;
    EventBus::Listener m_created;
    EventBus::Listener m_updated;
    EventBus::Listener m_deleted;
    EventBus::Listener m_unDeleted;
    EventBus::Listener m_notified;
    quint64 m_namesTicket = 0;
};
