/*
 * Keeps the project list in step with the filter, the search text and the changes announced on the
 * event bus. onInit() starts the first loads and subscribes the listeners that onClose() takes off
 * again. Creating or restoring a project reloads the list from its first page, whereas an update
 * or a deletion touches one item, found by the id that idOf() reads from the event. These four
 * events also renew the project names. Replies can overlap, so list and name loads carry tickets
 * that tell a late reply from the current one.
 */
#include "controller/project/project_controller.h"

#include "service/project_service.h"

#include <QPointer>

const QList<ProjectController::StatusEntry> &ProjectController::statusEntries()
{
    static const QList<StatusEntry> entries{{QStringLiteral("全部项目"), 0},
                                            {QStringLiteral("待选片"), 2},
                                            {QStringLiteral("已选片"), 3},
                                            {QStringLiteral("已分片"), 4},
                                            {QStringLiteral("已精修"), 5}};
    return entries;
}

ProjectController::ProjectController(QObject *view)
    : ProjectListController(view)
{}

ProjectController::~ProjectController() = default;

void ProjectController::onInit()
{
    loadProjectList(m_keyword);
    loadAllProjectNames();
    QPointer<ProjectController> self(this);
    // The listeners hold a QPointer instead of this, so a call that comes after the controller is
    // destroyed does nothing.
    const auto reload = [self](const QVariant &) {
        if (self) {
            self->loadProjectList(self->m_keyword);
            self->loadAllProjectNames();
        }
    };
    // Kept in members because onClose() must hand the same listeners to off().
    m_created = EventBus::listener(reload);
    m_updated = EventBus::listener([self](const QVariant &arg) {
        if (self) {
            self->updateProjectItem(idOf(arg));
            self->loadAllProjectNames();
        }
    });
    m_deleted = EventBus::listener([self](const QVariant &arg) {
        if (self) {
            self->removeProjectItem(idOf(arg));
            self->loadAllProjectNames();
        }
    });
    m_unDeleted = EventBus::listener(reload);
    m_notified = EventBus::listener([self](const QVariant &arg) {
        if (self)
            self->syncProjectLog(Noti::listOf(arg));
    });
    bus().on(Events::projectCreated, m_created);
    bus().on(Events::projectUpdated, m_updated);
    bus().on(Events::projectDeleted, m_deleted);
    bus().on(Events::projectUnDeleted, m_unDeleted);
    bus().on(Events::notificationCreated, m_notified);
}

void ProjectController::onClose()
{
    bus().off(Events::projectCreated, m_created);
    bus().off(Events::projectUpdated, m_updated);
    bus().off(Events::projectDeleted, m_deleted);
    bus().off(Events::projectUnDeleted, m_unDeleted);
    bus().off(Events::notificationCreated, m_notified);
}

QCoro::Task<> ProjectController::loadProjectList(QString keyword)
{
    const quint64 ticket = beginReload();
    QPointer<ProjectController> self(this);
    std::optional<RecordList<Project>> page = co_await ProjectService::searchPage(keyword, 0, m_status);
    // Noted before the page is moved away, since a moved-from value should not be asked what it
    // held. Without a page m_isFirstLoad stays true.
    const bool arrived = page.has_value();
    if (!self || !self->finishReload(ticket, std::move(page)))
        co_return;
    if (arrived)
        self->m_isFirstLoad = false;
    self->update();
}

QCoro::Task<std::optional<RecordList<Project>>> ProjectController::fetchPage(qint64 offset)
{
    // Uses the stored keyword and filter as they stand at the call, unlike loadProjectList(),
    // whose keyword is handed in.
    return ProjectService::searchPage(m_keyword, offset, m_status);
}

void ProjectController::changeStatus(qint64 value)
{
    // Must be set before the reload, which reads m_status for its request.
    m_status = value;
    update();
    loadProjectList(m_keyword);
}

void ProjectController::changeKeyword(const QString &text)
{
    m_keyword = text;
    // Other text is only stored; its search waits for a separate call of loadProjectList().
    if (text.isEmpty())
        loadProjectList(QString());
    update();
}

QCoro::Task<std::optional<Project>> ProjectController::createProject(std::optional<qint64> planId, QString title)
{
    QPointer<ProjectController> self(this);
    const Result<Project> reply = co_await ProjectService::create(title, planId);
    // The events go out even if this controller has gone during the request, for other listeners
    // need them too. The new project enters this list through its own projectCreated listener, not
    // from the reply.
    if (reply.isOk()) {
        bus().emit(Events::projectCreated);
        if (planId)
            bus().emit(Events::planUpdated);
        co_return reply.data;
    }
    if (self && self->isMounted())
        self->shell().notify(self->context(), {.title = QStringLiteral("失败："), .content = reply.message});
    co_return std::nullopt;
}

QCoro::Task<> ProjectController::updateProjectItem(qint64 id)
{
    QPointer<ProjectController> self(this);
    const std::optional<Project> fetched = co_await ProjectService::getInfo(id);
    // A failed fetch leaves the item as it was.
    if (!self || self->isClosed() || !fetched)
        co_return;
    if (self->replaceProject(*fetched))
        self->update();
}

void ProjectController::removeProjectItem(qint64 id)
{
    if (removeProject(id))
        update();
}

QCoro::Task<> ProjectController::syncProjectLog(QList<Noti> notifications)
{
    QPointer<ProjectController> self(this);
    // The list is a by-value parameter because the loop goes on after each wait, when the caller's
    // own list may no longer exist.
    for (const Noti &noti : notifications) {
        if (noti.type != 1)
            continue;
        bool ok = false;
        // A targetId of "42" gives 42; an empty or non-numeric one clears ok and the notice is
        // skipped.
        const qint64 id = noti.targetId.toLongLong(&ok);
        if (!ok)
            continue;
        // Awaited one at a time. The check after it is needed because the next round calls a
        // member again.
        co_await updateProjectItem(id);
        if (!self)
            co_return;
    }
}

QCoro::Task<> ProjectController::loadAllProjectNames()
{
    // Several events in a row start several loads. If loads 4 and 5 overlap, the reply to 4 no
    // longer matches m_namesTicket and cannot overwrite the newer names.
    const quint64 ticket = ++m_namesTicket;
    QPointer<ProjectController> self(this);
    QList<QString> names = co_await ProjectService::getAllProjectNames();
    if (!self || self->isClosed() || ticket != self->m_namesTicket)
        co_return;
    self->m_projectNames = std::move(names);
    self->update();
}

qint64 ProjectController::idOf(const QVariant &argument)
{
    // A map with "value" 42 gives 42. A missing key gives an invalid QVariant, whose conversion
    // fails, and so 0.
    const QVariant v = argument.toMap().value(QStringLiteral("value"));
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return ok ? id : 0;
}
