/*
 * Builds the card menu and carries the two ends of a deletion: the question before it and the
 * reporting after it. The delete call itself belongs to the caller, who runs it between
 * confirmRemove and removed. Cards and lists are held through guarded pointers, because either can
 * disappear while a menu or dialog is open.
 */
#include "page/widget/catalog/item_actions.h"

#include "controller/catalog/item_list_controller.h"
#include "controller/controller.h"
#include "event_bus.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"

namespace ItemActions {

QList<MenuEntry> menu(const QString &editText, std::function<void()> edit, std::function<void()> share,
                      ItemListControllerBase *list, qint64 id, std::function<void()> remove)
{
    // The list may be destroyed before the entry is chosen; the action then does nothing.
    auto pin = [list = QPointer<ItemListControllerBase>(list), id] {
        if (list)
            list->reorderToTop(id);
    };
    return {
        MenuEntry::item(editText, std::move(edit), KitIcon::fromFont(IconNames::bianjisekuai)),
        MenuEntry::item(QStringLiteral("分享"), std::move(share), KitIcon::fromFont(IconNames::weixin)),
        MenuEntry::item(QStringLiteral("置顶"), std::move(pin), KitIcon::fromFont(IconNames::shangla)),
        MenuEntry::line(),
        MenuEntry::item(QStringLiteral("删除"), std::move(remove), KitIcon::fromFont(IconNames::huishouzhan_dahao))};
}

QCoro::Task<bool> confirmRemove(QPointer<QWidget> card)
{
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("删除后将无法找回，请谨慎操作");
    // Over the window even when the card has gone meanwhile.
    QObject *context = card ? static_cast<QObject *>(card.data()) : Navigator::root();
    co_return co_await ViewUtil::confirm(context, QStringLiteral("确定要删除吗？"), options);
}

void removed(const QPointer<QWidget> &card, const Result<bool> &reply, const QString &deletedEvent, qint64 id)
{
    const bool shown = card && Controller::isShown(card);
    if (!reply.isOk()) {
        if (shown)
            ViewUtil::showInfoBar(card, {.title = reply.message});
        // No event goes out after a failure, so listeners are not told to drop an item that still
        // exists.
        return;
    }
    if (shown)
        ViewUtil::showInfoBar(card, {.content = QStringLiteral("已删除"), .severity = ViewUtil::Severity::Success});
    // Sent even when the card is gone or hidden, because other listeners still have to learn of
    // the deletion.
    bus().emit(deletedEvent, id);
    bus().emit(Events::storageUpdated);
}

} // namespace ItemActions
