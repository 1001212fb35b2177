/*
 * Lists the removed projects and keeps that list current by loading its first page again whenever
 * a project event arrives. onInit() does the first load and subscribes, and onClose() unsubscribes
 * with the same listeners. Further pages come through fetchPage(), from the same service call with
 * another offset. emptyBin() clears the bin at the service and then reloads.
 */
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
    // Holds a guarded pointer, so a call after the controller's deletion does nothing.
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
    // Each listener is removed under the event it was added for, which is why the four are kept as
    // members.
    bus().off(Events::projectCreated, m_created);
    bus().off(Events::projectUpdated, m_updated);
    bus().off(Events::projectDeleted, m_deleted);
    bus().off(Events::projectUnDeleted, m_unDeleted);
}

QCoro::Task<> RecycleController::loadProjectList()
{
    // The ticket ties the reply to this reload; finishReload() gets it back and decides whether
    // the list is refreshed.
    const quint64 ticket = beginReload();
    QPointer<RecycleController> self(this);
    std::optional<RecordList<Project>> page = co_await ProjectService::removedPage(0);
    if (!self || !self->finishReload(ticket, std::move(page)))
        co_return;
    self->update();
}

QCoro::Task<std::optional<RecordList<Project>>> RecycleController::fetchPage(qint64 offset)
{
    return ProjectService::removedPage(offset);
}

QCoro::Task<bool> RecycleController::emptyBin()
{
    QPointer<RecycleController> self(this);
    Shell::Loading loading = shell().showLoading(context());
    const Result<bool> reply = co_await ProjectService::removeAllProjectForever();
    // Hidden before the reply is looked at, so neither outcome leaves the loading dialog up.
    loading.hide();
    if (!reply.isOk()) {
        if (self && self->isMounted())
            self->shell().notify(self->context(), {.title = reply.message});
        co_return false;
    }
    if (self && !self->isClosed())
        self->loadProjectList();
    bus().emit(Events::photogUpdated);
    co_return true;
}
