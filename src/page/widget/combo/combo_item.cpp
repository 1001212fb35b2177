/*
 * Shows one package as a card and offers its actions. setCombo() keeps the package and translates
 * it into the look that ItemCard displays, while paintDetail() draws the price itself from the
 * kept copy. Opening, renaming, sharing and deleting all start from that copy. The menu hands its
 * actions their own copies, since they run after menuEntries() has returned.
 */
#include "page/widget/combo/combo_item.h"

#include "controller/combo/combo_controller.h"
#include "controller/home_controller.h"
#include "event_bus.h"
#include "page/item_page_opener.h"
#include "page/widget/catalog/item_actions.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/combo/combo_dialogs.h"
#include "page/widget/custom/menu_flyout.h"
#include "service/combo_service.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QPainter>

ComboItem::ComboItem(ComboController *list, HomeController *home, const Combo &combo, int, QWidget *parent)
    : ItemCard(2.0 / 3.0, kCoverWidth, parent)
    , m_list(list)
    , m_home(home)
{
    setObjectName(QStringLiteral("comboItem"));
    setCombo(combo);
}

// Replaces both the kept package and the displayed look, so the two must be changed together
// through here.
void ComboItem::setCombo(const Combo &combo)
{
    m_combo = combo;
    setLook({.id = combo.id,
             .cover = combo.cover,
             .photoCount = combo.photoCount,
             .band = combo.status == 0 ? QStringLiteral("已下架") : QString(),
             .title = combo.title,
             .createTime = combo.createTime,
             .category = combo.category ? combo.category->title : QString(),
             .detail = priceText(combo.price)});
}

// Takes the price in hundredths of a yuan: 12800 is divided by 100.0 to 128 and gives "￥128". Only
// exactly 0 becomes the text for a negotiable price.
QString ComboItem::priceText(qint64 fen)
{
    if (fen == 0)
        return QStringLiteral("价格面议");
    return QStringLiteral("￥") + CommonUtil::formatPrice(double(fen) / 100.0);
}

void ComboItem::open()
{
    openComboPage(this, m_combo, m_home);
}

// Draws the price line by line from the top of the area, moving down one line spacing each time.
void ComboItem::paintDetail(QPainter &p, const QRectF &area)
{
    const QFont font = Theme::font(15, QFont::DemiBold);
    const QFontMetrics metrics(font);
    p.setFont(font);
    p.setPen(Theme::accent);
    qreal y = area.top();
    for (const QString &line : m_priceLines.get(priceText(m_combo.price), font, area.width(), 2)) {
        p.drawText(QRectF(area.left(), y, area.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

QList<MenuEntry> ComboItem::menuEntries()
{
    // Guarded because the card can be destroyed before the delete action runs or while it waits.
    const QPointer<QWidget> self(this);
    // A copy, so an open menu still acts on the package it was opened for if setCombo() gives the
    // card another one.
    const Combo item = m_combo;
    return ItemActions::menu(
        QStringLiteral("重命名"), [item] { combo::EditDialog::open(item); },
        [item, home = m_home] { ItemQrCodeDialog::open(ShareKinds::combo(), item, home); }, m_list, item.id,
        [self, item] { remove(self, item); });
}

// Static and with its arguments by value, so the coroutine does not depend on the card surviving
// the question or the request.
QCoro::Task<> ComboItem::remove(QPointer<QWidget> card, Combo combo)
{
    if (!co_await ItemActions::confirmRemove(card))
        co_return;
    const Result<bool> reply = co_await ComboService::removeForever(combo.id);
    // The reply is passed on whether the deletion succeeded or not; removed() handles both
    // outcomes.
    ItemActions::removed(card, reply, Events::comboDeleted, combo.id);
}
