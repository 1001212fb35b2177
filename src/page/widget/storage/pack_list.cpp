/*
 * Shows the packs on sale as clickable cards in a strip that scrolls sideways. The controller owns
 * the packs and the selected index; the cards are throwaway pictures of that state. A click goes
 * to the controller's select(), and the new selection becomes visible when the owner of the list
 * calls rebuild(), which replaces each card.
 */
#include "page/widget/storage/pack_list.h"

#include "controller/storage/storage_buying_controller.h"
#include "page/widget/storage/pay_box.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kBandHeight = 32;
// Shared by the fill, the clip and the selection border, so that the three outlines coincide.
constexpr qreal kCorner = 8;

// One pack on sale, painted whole.
class PackCard final : public QAbstractButton
{
public:
    // Pack and selection are fixed for the life of a card; PackList::rebuild makes a new one when
    // either changes. As the title is painted and not set as button text, the accessible name is
    // what gives it to screen readers.
    PackCard(const StoragePack &pack, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_pack(pack)
        , m_selected(selected)
    {
        setObjectName(QStringLiteral("packCard"));
        setFixedSize(PackList::kCardWidth, PackList::kCardHeight);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(pack.title);
    }

protected:
    // Painted from back to front: surface, hover wash, foot band, texts, and the border last so
    // that it lies over the band's edges.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 136 x 176 card gives a box from (1, 1) to (135, 175). The 1 px inset leaves room for
        // the outer half of the 2 px selection border.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, kCorner, kCorner);
        p.fillPath(shape, Theme::surface);
        if (underMouse() && !m_selected)
            p.fillPath(shape, Theme::hoverOverlay);

        p.save();
        // The clip rounds the lower corners of the band, which runs from y = 143 to 175. It is
        // undone right after, so the later border is not cut at the outline.
        p.setClipPath(shape);
        const QRectF band(box.left(), box.bottom() - kBandHeight, box.width(), kBandHeight);
        p.fillRect(band, m_selected ? Theme::accent : Theme::surfaceRaised);
        p.restore();

        const QColor title = m_selected ? Theme::accent : Theme::textPrimary;
        p.setPen(title);
        p.setFont(Theme::font(15, QFont::Medium));
        p.drawText(QRectF(box.left() + 8, box.top() + 16, box.width() - 16, 22), Qt::AlignHCenter | Qt::AlignVCenter,
                   QFontMetrics(Theme::font(15, QFont::Medium))
                       .elidedText(m_pack.title, Qt::ElideRight, int(box.width()) - 16));

        // "￥" and the price, centred as one.
        const QString price = StoragePay::price(m_pack.price);
        const QFont signFont = Theme::font(16, QFont::Medium);
        const QFont priceFont = Theme::font(30, QFont::Bold);
        const int signW = QFontMetrics(signFont).horizontalAdvance(QStringLiteral("￥"));
        const int priceW = QFontMetrics(priceFont).horizontalAdvance(price);
        // With a sign 16 wide and a price 60 wide, the centre at 68 gives left = 68 - 38 = 30, and
        // the price starts at 46.
        const qreal left = box.center().x() - (signW + priceW) / 2.0;
        const qreal baseline = box.top() + 86;
        p.setPen(Theme::textPrimary);
        p.setFont(signFont);
        // Drawing at a point places the baseline, so the 16 px sign and the 30 px price stand on
        // one line despite their sizes.
        p.drawText(QPointF(left, baseline), QStringLiteral("￥"));
        p.setFont(priceFont);
        p.drawText(QPointF(left + signW, baseline), price);

        QFont oldFont = Theme::font(12);
        oldFont.setStrikeOut(true);
        p.setFont(oldFont);
        p.setPen(Theme::textMuted);
        p.drawText(QRectF(box.left(), box.top() + 96, box.width(), 20), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("￥") + StoragePay::price(m_pack.priceOld));

        p.setFont(Theme::font(13, QFont::Medium));
        p.setPen(m_selected ? Theme::onAccent : Theme::textMuted);
        p.drawText(band, Qt::AlignCenter, QStringLiteral("立省 ￥") + StoragePay::price(StoragePay::saving(m_pack)));

        if (m_selected) {
            p.setPen(QPen(Theme::accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, kCorner, kCorner);
        }
    }
    void enterEvent(QEnterEvent *event) override
    {
        // paintEvent reads underMouse() to choose the hover wash, so entering and leaving must
        // each ask for a repaint.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    // A copy, so the card can still paint after the controller's list has changed and until its
    // delayed deletion.
    StoragePack m_pack;
    bool m_selected;
};

} // namespace

PackList::PackList(StorageBuyingController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("packList"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 176 + 12 = 188: the extra height gives the horizontal scroll bar some room below the cards.
    scroll->setFixedHeight(kCardHeight + 12);
    auto *strip = new QWidget(scroll);
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kGap);
    // The stretch stays the last item. Cards are inserted in front of it by index, which keeps
    // them packed to the left.
    m_row->addStretch(1);
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns this flag on for the widget it takes.
    strip->setAutoFillBackground(false);
    outer->addWidget(scroll);
    rebuild();
}

void PackList::rebuild()
{
    for (QWidget *card : std::as_const(m_cards)) {
        m_row->removeWidget(card);
        card->hide();
        // A rebuild can be set off by the click of one of these cards, so deleting the card at
        // once could destroy the sender during its own signal. Hiding it first keeps it from
        // showing until the event loop removes it.
        card->deleteLater();
    }
    m_cards.clear();
    // The old cards are already gone at this point, so a destroyed controller leaves an empty row.
    if (!m_controller)
        return;
    const QList<StoragePack> &packs = m_controller->packs();
    for (int i = 0; i < packs.size(); ++i) {
        auto *card = new PackCard(packs.at(i), i == m_controller->index(), this);
        // The index is a position in the list as it was when the cards were built, so a changed
        // list needs a rebuild before the next click. The controller is tested again because it
        // may be gone by then.
        connect(card, &QAbstractButton::clicked, this, [this, i] {
            if (m_controller)
                m_controller->select(i);
        });
        m_row->insertWidget(i, card);
        m_cards.append(card);
    }
}
