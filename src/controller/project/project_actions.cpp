/*
 * Sends project requests to the service and publishes their success on the event bus. Replies of
 * type Result go through announce(), which either emits the event with the project id or shows the
 * refusal; unlock() gets a plain bool and emits for itself. The functions belong to no controller
 * and hold the view only by QPointer, so a success is still announced when the view has closed
 * meanwhile.
 */
#include "controller/project/project_actions.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "event_bus.h"
#include "service/project_service.h"

namespace ProjectActions {

namespace {

// A template because the replies carry a Project or a bool; only the outcome and the message are
// read here.
template <class T>
bool announce(const QPointer<QObject> &context, const Result<T> &reply, const QString &event, qint64 id)
{
    if (reply.isOk()) {
        bus().emit(event, Events::valueArg(id));
        return true;
    }
    // A refusal that finds its view gone or hidden is reported by the return value alone.
    if (context && Controller::isShown(context))
        ControllerRegistry::instance().shell().notify(context, {.title = reply.message});
    return false;
}

} // namespace

QCoro::Task<bool> rename(QPointer<QObject> context, qint64 id, QString title)
{
    const Result<Project> reply = co_await ProjectService::rename(id, title);
    co_return announce(context, reply, Events::projectUpdated, id);
}

QCoro::Task<bool> remove(QPointer<QObject> context, qint64 id)
{
    const Result<Project> reply = co_await ProjectService::removeProject(id);
    co_return announce(context, reply, Events::projectDeleted, id);
}

QCoro::Task<bool> restore(QPointer<QObject> context, qint64 id)
{
    const Result<Project> reply = co_await ProjectService::unRemoveProject(id);
    co_return announce(context, reply, Events::projectUnDeleted, id);
}

QCoro::Task<bool> removeForever(QPointer<QObject> context, qint64 id)
{
    const Result<bool> reply = co_await ProjectService::removeProjectForever(id);
    // The home controller is looked up after the wait, as it need not be registered. Its reload is
    // only started here, so the events below do not wait for the new figures.
    if (reply.isOk()) {
        // The storage figures of the photographer changed.
        if (auto *home = ControllerRegistry::instance().find<HomeController>())
            home->loadPhotog();
    }
    if (!announce(context, reply, Events::projectDeleted, id))
        co_return false;
    bus().emit(Events::storageUpdated);
    co_return true;
}

QCoro::Task<bool> unlock(qint64 id)
{
    const bool unlocked = co_await ProjectService::unlock(id);
    if (unlocked)
        bus().emit(Events::projectUpdated, Events::valueArg(id));
    co_return unlocked;
}

} // namespace ProjectActions
