#pragma once

#include "model/combo.h"
#include "page/widget/catalog/item_card.h"

#include <QPointer>

class ComboController;
class HomeController;

// The card of one package: the cover takes two thirds of the height; under
// the title and date, the price in green ("￥128", or "价格面议" for 0); the
// band "已下架" when it is off sale. Its menu: "重命名", "分享", "置顶", "删除".
// Its cover is always requested for 450 logical pixels.
class ComboItem final : public ItemCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboItem)
public:
    static constexpr int kCoverWidth = 450;

    // `coverWidth` is taken for the grid's sake only: the cover is asked at 450.
    // "置顶" reorders `list`; `home` names the photographer on shared cards.
    ComboItem(ComboController *list, HomeController *home, const Combo &combo = {}, int coverWidth = kCoverWidth,
              QWidget *parent = nullptr);

    void setCombo(const Combo &combo);
    [[nodiscard]] const Combo &combo() const { return m_combo; }

    // "￥" and the yuan without needless zeros, or "价格面议" for a price of 0.
    [[nodiscard]] static QString priceText(qint64 fen);

    [[nodiscard]] QList<MenuEntry> menuEntries() override;

    // Asks, then deletes for ever: "已删除", then "comboDeleted" with the id and
    // "storageUpdated"; a refusal shows the service's message.
    static QCoro::Task<> remove(QPointer<QWidget> card, Combo combo);

protected:
    void open() override;
    void paintDetail(QPainter &p, const QRectF &area) override;

private:
    QPointer<ComboController> m_list;
    QPointer<HomeController> m_home;
    Combo m_combo;
    ElidedLines m_priceLines;
};
