#pragma once

#include "controller/project/project_list_controller.h"
#include "event_bus.h"

// The recycle bin's list: removed projects grouped by the month they were
// removed, paged like the projects pane. Any change to any project reloads
// the first page.
class RecycleController final : public ProjectListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecycleController)
public:
    explicit RecycleController(QObject *view = nullptr);
    ~RecycleController() override;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> loadProjectList();
    // "清空回收站", once confirmed: everything in the bin goes for ever. True
    // when the service did it; a refusal is shown.
    QCoro::Task<bool> emptyBin();

protected:
    QCoro::Task<std::optional<RecordList<Project>>> fetchPage(qint64 offset) override;
    [[nodiscard]] qint64 groupTime(const Project &project) const override { return project.lastUpdateTime; }

private:
    EventBus::Listener m_created;
    EventBus::Listener m_updated;
    EventBus::Listener m_deleted;
    EventBus::Listener m_unDeleted;
};
