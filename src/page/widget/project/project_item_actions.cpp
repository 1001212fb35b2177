/*
 * Coroutines that put a dialog, where one is wanted, in front of the requests of ProjectActions.
 * Arguments are taken by value, so they live in the coroutine frame and stay valid while a dialog
 * or request is awaited. The card is a QPointer that is read again after the dialog, so a card
 * destroyed meanwhile is passed on as null. A declined dialog ends the coroutine before a request
 * is made.
 */
#include "page/widget/project/project_item_actions.h"

#include "controller/project/project_actions.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_rename_dialog.h"
#include "widget/theme.h"

#include <QLabel>

namespace ProjectItemActions {

QCoro::Task<> rename(QPointer<QWidget> card, Project project)
{
    const std::optional<QString> title = co_await ProjectRenameDialog::open(project.title);
    if (title)
        co_await ProjectActions::rename(card.data(), project.id, *title);
}

QCoro::Task<> remove(QPointer<QWidget> card, Project project)
{
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("删除后可在回收站找回");
    options.cancelText = QStringLiteral("取消");
    options.confirmText = QStringLiteral("确定");
    if (co_await ViewUtil::confirm(card.data(), QStringLiteral("确定删除该项目吗?"), options))
        co_await ProjectActions::remove(card.data(), project.id);
}

QCoro::Task<> restore(QPointer<QWidget> card, Project project)
{
    co_await ProjectActions::restore(card.data(), project.id);
}

QCoro::Task<> removeForever(QPointer<QWidget> card, Project project)
{
    ViewUtil::ConfirmOptions options;
    options.contentWidget =
        Theme::label(QStringLiteral("彻底删除后将无法找回，\n客户在小程序端的选片记录也将被一同删除"),
                     {.color = Theme::textSecondary, .wrap = true});
    if (co_await ViewUtil::confirm(card.data(), QStringLiteral("确定要彻底删除吗？"), options))
        co_await ProjectActions::removeForever(card.data(), project.id);
}

QCoro::Task<bool> unlock(QPointer<QWidget> card, qint64 id)
{
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("锁定原因：因客户截图达到2次");
    // Declining gives false, the same value the caller gets when the service did not unlock.
    if (!co_await ViewUtil::confirm(card.data(), QStringLiteral("确定解除锁定吗？"), options))
        co_return false;
    co_return co_await ProjectActions::unlock(id);
}

} // namespace ProjectItemActions
