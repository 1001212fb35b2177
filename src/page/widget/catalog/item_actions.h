#pragma once

#include "model/result.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class ItemListControllerBase;
struct MenuEntry;

// What the menus of the portfolio and package cards share.
namespace ItemActions {

// The menu: `editText` ("编辑" or "重命名"), "分享", "置顶" (item `id` to the
// top of `list`, while there is one), then "删除".
[[nodiscard]] QList<MenuEntry> menu(const QString &editText, std::function<void()> edit, std::function<void()> share,
                                    ItemListControllerBase *list, qint64 id, std::function<void()> remove);

// "确定要删除吗？" / "删除后将无法找回，请谨慎操作", over the window.
QCoro::Task<bool> confirmRemove(QPointer<QWidget> card);

// After the delete call: on success "已删除" (while the card is shown), then
// `deletedEvent` with the id and "storageUpdated", in every case; otherwise
// the service's message while the card is shown.
void removed(const QPointer<QWidget> &card, const Result<bool> &reply, const QString &deletedEvent, qint64 id);

} // namespace ItemActions
