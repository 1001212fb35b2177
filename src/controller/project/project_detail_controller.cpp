/*
 * Holds the state of one project page and passes its actions on to the service. onInit()
 * subscribes to the bus and starts loading the record and the users; later events, refreshData()
 * and successful plan changes lead back to loadProject(), which takes the record first and its
 * plan second. Coroutines that touch the page after a wait first check a QPointer and isClosed(),
 * as the page may have gone meanwhile. The slider position and the open state of the pane are kept
 * in KvStore and read back when a page opens.
 */
#include "controller/project/project_detail_controller.h"

#include "controller/project/project_actions.h"
#include "controller/unreadable_notice.h"
#include "platform/clock.h"
#include "platform/kv_store.h"
#include "service/photo_draft_service.h"
#include "service/plan_service.h"
#include "service/project_service.h"
#include "utils/clamped_int.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

ProjectDetailController::ProjectDetailController(QObject *context, Project project)
    : m_project(std::move(project))
    , m_given(true)
{
    setContext(context);
    // The rename box starts with the opener's title instead of staying empty until the first
    // reply.
    m_titleText = m_project.title;
}

ProjectDetailController::ProjectDetailController(QObject *context, qint64 projectId)
{
    setContext(context);
    // The requests and the event checks need the id at once. With m_given false, hasRecord() stays
    // false until a record is loaded.
    m_project.id = projectId;
}

void ProjectDetailController::onInit()
{
    Controller::onInit();
    QPointer<ProjectDetailController> self(this);
    // Any project's settings change reloads this one: the share dialog and
    // the settings name their own project, and a reload is cheap.
    projectSettingUpdatedCallback = EventBus::listener([self](const QVariant &) {
        if (self && !self->isClosed())
            self->loadProject();
    });
    notificationCallback = EventBus::listener([self](const QVariant &argument) {
        if (self && !self->isClosed())
            self->syncProjectLog(notificationsOf(argument));
    });
    projectUpdatedCallback = EventBus::listener([self](const QVariant &argument) {
        if (!self || self->isClosed())
            return;
        const QVariant value = argument.toMap().value(QStringLiteral("value"));
        bool ok = false;
        // The conversion must come first, as it sets ok. A missing or non-numeric value converts
        // to 0, and ok then keeps it from matching a project id of 0.
        if (value.toLongLong(&ok) == self->m_project.id && ok)
            self->loadProject();
    });
    bus().on(Events::projectSettingUpdated, projectSettingUpdatedCallback);
    bus().on(Events::notificationCreated, notificationCallback);
    bus().on(Events::projectUpdated, projectUpdatedCallback);

    loadProject();
    loadSelectUsers();

    m_isPaneOpen = KvStore::instance().flag(kPaneOpenKey, true);
    // The pane is built in its stored state and does not widen first, so the labels need no delay
    // here.
    m_isPaneLabelShown = m_isPaneOpen;
}

void ProjectDetailController::onReady()
{
    const KvStore &store = KvStore::instance();
    // With no stored position the default of 50 stands and no event is sent.
    if (!store.contains(kSliderKey))
        return;
    // The stored number is held to the slider's range, so 130 would be taken as 100.
    m_position = clampedInt(store.number(kSliderKey, kDefaultPosition), 0, 100);
    update();
    bus().emit(Events::columnNumChanged, QVariantMap{{QStringLiteral("position"), m_position}});
}

void ProjectDetailController::onClose()
{
    bus().off(Events::projectSettingUpdated, projectSettingUpdatedCallback);
    bus().off(Events::notificationCreated, notificationCallback);
    bus().off(Events::projectUpdated, projectUpdatedCallback);
    m_titleText.clear();
}

QCoro::Task<> ProjectDetailController::loadProject()
{
    QPointer<ProjectDetailController> self(this);
    // Kept apart because m_project is replaced below, while the plan lookup and the emptied record
    // still need the id that was asked for.
    const qint64 id = m_project.id;
    // A state of Loaded is left alone, so the page goes on showing its record during a reload.
    if (m_recordState == RecordState::Failed || m_recordState == RecordState::Unreadable) {
        m_recordState = RecordState::Loading; // tried again
        update();
    }
    Result<Project> reply = co_await ProjectService::getInfoResult(id);
    if (!self || isClosed())
        co_return;
    std::optional<Project> fresh = reply.isOk() ? std::move(reply.data) : std::nullopt;
    const bool unreadable = reply.isOk() && reply.unreadable;
    // A record wins over everything else. An unreadable reply drops the opener's values or, if a
    // record was loaded before, only gives notice. All other replies, including one that is ok but
    // empty, count as failed unless a record was loaded before.
    if (fresh) {
        m_project = std::move(*fresh);
        m_recordState = RecordState::Loaded;
    } else if (unreadable && m_recordState != RecordState::Loaded) {
        // The opener's values are not the record: the page says it could not
        // be read instead of passing them off as the project.
        m_given = false;
        m_project = Project{};
        // The id must survive the emptying, or later reloads and event checks would work with the
        // wrong project.
        m_project.id = id;
        m_recordState = RecordState::Unreadable;
    } else if (unreadable) {
        UnreadableNotice::tell(*this, 1); // the record taken before stays, said to be the last readable one
    } else if (m_recordState != RecordState::Loaded) {
        m_recordState = RecordState::Failed; // a failed reload keeps what is shown
    }
    m_titleText = m_project.title;
    // Sent before the plan is fetched, so a handler still sees the previous plan in plan().
    if (fresh)
        Q_EMIT recordLoaded();
    std::optional<Plan> bound = co_await PlanService::findByProject(id);
    if (!self || isClosed())
        co_return;
    // Stored even when empty, which is how a plan that was unbound leaves the page.
    m_plan = std::move(bound);
    update();
}

QCoro::Task<> ProjectDetailController::loadSelectUsers()
{
    QPointer<ProjectDetailController> self(this);
    QList<UserProject> users = co_await ProjectService::getSelectUsers(m_project.id);
    if (!self || isClosed())
        co_return;
    m_selectUsers = std::move(users);
    update();
}

void ProjectDetailController::syncProjectLog(const QList<Noti> &notifications)
{
    for (const Noti &n : notifications) {
        bool ok = false;
        // Spaces around the number are tolerated: " 42 " matches project 42. As in the update
        // listener, ok is read only after the conversion has set it.
        if (n.type == 1 && n.targetId.trimmed().toLongLong(&ok) == m_project.id && ok) {
            loadProject(); // one reload however many notices name this project
            return;
        }
    }
}

void ProjectDetailController::changeIndex(int newIndex)
{
    m_index = newIndex;
    update();
}

void ProjectDetailController::changeSliderPosition(int newPosition)
{
    // Clamped before it is used, so the view, the event and the store get the same value: 120
    // becomes 100 and -5 becomes 0.
    m_position = std::clamp(newPosition, 0, 100);
    update();
    bus().emit(Events::columnNumChanged, QVariantMap{{QStringLiteral("position"), m_position}});
    KvStore::instance().setValue(kSliderKey, m_position);
}

void ProjectDetailController::togglePane()
{
    m_isPaneOpen = !m_isPaneOpen;
    update();
    KvStore::instance().setValue(kPaneOpenKey, m_isPaneOpen);
    // Counted on closing as well as on opening. Opening, closing and opening again within 200 ms
    // gives 1, 2 and 3; the first timer still carries 1 and does nothing, and the labels wait for
    // the timer that carries 3.
    const quint64 generation = ++m_paneGeneration;
    if (m_isPaneOpen) {
        // The labels appear once the pane has widened.
        QPointer<ProjectDetailController> self(this);
        Clock::instance().singleShot(kLabelDelay, this, [self, generation] {
            if (!self || self->isClosed() || generation != self->m_paneGeneration || !self->m_isPaneOpen)
                return;
            self->m_isPaneLabelShown = true;
            self->update();
        });
    } else {
        // Labels go at once on closing, without waiting for a timer.
        m_isPaneLabelShown = false;
        update();
    }
}

QCoro::Task<> ProjectDetailController::refreshData()
{
    QPointer<ProjectDetailController> self(this);
    // Taken before the waits, so that the final event names the project the refresh was started
    // for.
    const qint64 id = m_project.id;
    const Shell::Loading loading = shell().showLoading(context());
    co_await loadProject();
    if (!self || isClosed())
        co_return;
    co_await loadSelectUsers();
    if (!self || isClosed())
        co_return;
    bus().emit(Events::refreshProject, QVariant::fromValue<qint64>(id));
}

QCoro::Task<Result<bool>> ProjectDetailController::bindPlan(Plan chosen)
{
    QPointer<ProjectDetailController> self(this);
    Result<bool> r = co_await ProjectService::bindPlan(m_project.id, chosen.id);
    // A reply without data counts as not bound and starts no reload. The reload is awaited, so the
    // caller resumes after it has finished; the whole reply is returned to let the caller show its
    // message.
    if (self && !isClosed() && r.data.value_or(false))
        co_await loadProject();
    co_return r;
}

QCoro::Task<Result<bool>> ProjectDetailController::unBindPlan(Plan bound)
{
    QPointer<ProjectDetailController> self(this);
    Result<bool> r = co_await ProjectService::unBindPlan(m_project.id, bound.id);
    if (self && !isClosed() && r.data.value_or(false))
        co_await loadProject();
    co_return r;
}

QCoro::Task<bool> ProjectDetailController::removeUser(UserProject user)
{
    QPointer<ProjectDetailController> self(this);
    const bool ok = co_await ProjectService::removeUser(m_project.id, user.user.id);
    // The user list is reloaded in the background, so the caller gets its answer without waiting
    // for it.
    if (ok && self && !isClosed())
        loadSelectUsers();
    co_return ok;
}

QCoro::Task<bool> ProjectDetailController::setChief(UserProject user)
{
    QPointer<ProjectDetailController> self(this);
    const bool ok = co_await ProjectService::setChief(m_project.id, user.user.id);
    if (ok && self && !isClosed())
        loadSelectUsers();
    co_return ok;
}

QCoro::Task<Result<bool>> ProjectDetailController::fastRemove(QList<qint64> stars)
{
    const qint64 id = m_project.id;
    // No member is touched after this wait, so no check for a closed page is needed.
    co_return co_await PhotoDraftService::fastRemove(id, stars);
}

QCoro::Task<bool> ProjectDetailController::fastRecommend(QList<qint64> stars)
{
    const qint64 id = m_project.id;
    co_return co_await PhotoDraftService::fastRecommend(id, stars);
}

QCoro::Task<bool> ProjectDetailController::resetStatus()
{
    QPointer<ProjectDetailController> self(this);
    const qint64 id = m_project.id;
    const bool ok = co_await ProjectService::resetStatus(id);
    // Sent whatever the answer was, which makes listeners fetch the project again. The full
    // refresh, with the users and the refreshProject event, follows only on success.
    bus().emit(Events::projectUpdated, Events::valueArg(id));
    if (ok && self && !isClosed())
        refreshData();
    co_return ok;
}

QCoro::Task<bool> ProjectDetailController::updateProjectTitle()
{
    QPointer<ProjectDetailController> self(this);
    const qint64 id = m_project.id;
    // A copy, because a success makes rename() emit projectUpdated, whose listener here starts
    // loadProject(), and that rewrites m_titleText.
    const QString title = m_titleText; // sent as typed
    const bool renamed = co_await ProjectActions::rename(context(), id, title);
    // A page closed during the request reports false, whatever the service answered.
    if (!self || isClosed())
        co_return false;
    if (renamed) {
        // Shown now, without waiting for the reload that the event has started.
        m_project.title = title;
        update();
    }
    co_return renamed;
}

QCoro::Task<bool> ProjectDetailController::changeOrderType(qint64 orderType, bool force)
{
    // Shown before the request is sent and kept whatever the reply, which only the caller sees.
    m_project.orderType = orderType;
    update();
    co_return co_await ProjectService::changeOrderType(m_project.id, orderType, force);
}

void ProjectDetailController::setOrderType(qint64 orderType)
{
    m_project.orderType = orderType;
    update();
}

QCoro::Task<bool> ProjectDetailController::unlock()
{
    QPointer<ProjectDetailController> self(this);
    const qint64 id = m_project.id;
    // A refusal returns before any state changes or event goes out.
    if (!co_await ProjectService::unlock(id))
        co_return false;
    // The button goes at once, before the reloads the events start.
    if (self && !isClosed()) {
        m_project.statusLocked = 0;
        update();
    }
    // Outside the check above, so that other views follow even if this page has closed. While it
    // is open, its own listeners answer each of the two events with a reload.
    bus().emit(Events::projectUpdated, Events::valueArg(id));
    bus().emit(Events::projectSettingUpdated, Events::valueArg(id));
    co_return true;
}

QList<Noti> ProjectDetailController::notificationsOf(const QVariant &argument)
{
    // A variant holding exactly this list type is returned as it is. The strict type test leaves
    // lists that are merely convertible to the item-by-item reading below.
    if (argument.canConvert<QList<Noti>>() && argument.metaType() == QMetaType::fromType<QList<Noti>>())
        return argument.value<QList<Noti>>();
    QList<Noti> out;
    const QVariantList items = argument.toList();
    for (const QVariant &item : items) {
        // An item may be a Noti or a map in its JSON form; one that fromJson() cannot read is left
        // out. An argument that is no list gives an empty result.
        if (item.metaType() == QMetaType::fromType<Noti>())
            out.append(item.value<Noti>());
        else if (const auto n = Noti::fromJson(QJsonObject::fromVariantMap(item.toMap())))
            out.append(*n);
    }
    return out;
}
