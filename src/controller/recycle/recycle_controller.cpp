#include "controller/recycle/recycle_controller.h"

#include "service/project_service.h"

#include <QPointer>

RecycleController::RecycleController(QObject *view)
    : ProjectListController(view)
{}

RecycleController::~RecycleController() = default;

void RecycleController::onInit()
{
    loadProjectList();
    QPointer<RecycleController> self(this);
    const auto reload = [self](const QVariant &) {
        if (self)
            self->loadProjectList();
    };
    m_created = EventBus::listener(reload);
    m_updated = EventBus::listener(reload);
    m_deleted = EventBus::listener(reload);
    m_unDeleted = EventBus::listener(reload);
    bus().on(Events::projectCreated, m_created);
    bus().on(Events::projectUpdated, m_updated);
    bus().on(Events::projectDeleted, m_deleted);
    bus().on(Events::projectUnDeleted, m_unDeleted);
}

void RecycleController::onClose()
{
    bus().off(Events::projectCreated, m_created);
    bus().off(Events::projectUpdated, m_updated);
    bus().off(Events::projectDeleted, m_deleted);
    bus().off(Events::projectUnDeleted, m_unDeleted);
}

QCoro::Task<> RecycleController::loadProjectList()
{
    const quint64 ticket = beginReload();
    QPointer<RecycleController> self(this);
    QList<Project> page = co_await ProjectService::getListByRemoved(0);
    if (!self || !self->finishReload(ticket, std::move(page)))
        co_return;
    self->update();
}

QCoro::Task<QList<Project>> RecycleController::fetchPage(qint64 offset)
{
    return ProjectService::getListByRemoved(offset);
}
