#include "page/widget/project/project_item_actions.h"

#include "controller/controller.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "event_bus.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_rename_dialog.h"
#include "service/project_service.h"
#include "widget/theme.h"

#include <QLabel>

namespace ProjectItemActions {

namespace {

// The reply's message, while the card is still on screen.
template <class T> void showFailure(const QPointer<QWidget> &card, const Result<T> &reply)
{
    if (card && Controller::isShown(card))
        ViewUtil::showInfoBar(card, {.title = reply.message});
}

QWidget *dialogText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(Theme::font(14));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textSecondary)));
    return label;
}

} // namespace

QCoro::Task<> rename(QPointer<QWidget> card, Project project)
{
    const std::optional<QString> title = co_await ProjectRenameDialog::ask(project.title);
    if (!title)
        co_return;
    const Result<Project> reply = co_await ProjectService::rename(project.id, *title);
    if (reply.isOk())
        bus().emit(Events::projectUpdated, Events::valueArg(project.id));
    else
        showFailure(card, reply);
}

QCoro::Task<> remove(QPointer<QWidget> card, Project project)
{
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("删除后可在回收站找回");
    options.cancelText = QStringLiteral("取消");
    options.confirmText = QStringLiteral("确定");
    if (!co_await ViewUtil::confirm(card.data(), QStringLiteral("确定删除该项目吗?"), options))
        co_return;
    const Result<Project> reply = co_await ProjectService::removeProject(project.id);
    if (reply.isOk())
        bus().emit(Events::projectDeleted, Events::valueArg(project.id));
    else
        showFailure(card, reply);
}

QCoro::Task<> restore(QPointer<QWidget> card, Project project)
{
    const Result<Project> reply = co_await ProjectService::unRemoveProject(project.id);
    if (reply.isOk())
        bus().emit(Events::projectUnDeleted, Events::valueArg(project.id));
    else
        showFailure(card, reply);
}

QCoro::Task<> removeForever(QPointer<QWidget> card, Project project)
{
    ViewUtil::ConfirmOptions options;
    options.contentWidget =
        dialogText(QStringLiteral("彻底删除后将无法找回，\n客户在小程序端的选片记录也将被一同删除"));
    if (!co_await ViewUtil::confirm(card.data(), QStringLiteral("确定要彻底删除吗？"), options))
        co_return;
    const Result<bool> reply = co_await ProjectService::removeProjectForever(project.id);
    if (!reply.isOk()) {
        showFailure(card, reply);
        co_return;
    }
    // The storage figures of the photographer changed.
    if (auto *home = ControllerRegistry::instance().find<HomeController>())
        home->loadPhotog();
    bus().emit(Events::projectDeleted, Events::valueArg(project.id));
    bus().emit(Events::storageUpdated);
}

QCoro::Task<bool> unlock(QPointer<QWidget> card, qint64 id)
{
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("锁定原因：因客户截图达到2次");
    if (!co_await ViewUtil::confirm(card.data(), QStringLiteral("确定解除锁定吗？"), options))
        co_return false;
    co_return co_await ProjectService::unlock(id);
}

} // namespace ProjectItemActions
