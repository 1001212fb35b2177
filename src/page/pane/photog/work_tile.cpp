/*
 * Paints one work as a rounded card and turns raw mouse events into four signals: click, remove,
 * drag and drop. The tile neither moves nor removes itself; whoever listens does that with the
 * positions it reports. A press records the grip point, moves past the system's drag distance
 * start a drag in edit mode, and the release ends as either a drop or a click, not both.
 */
#include "page/pane/photog/work_tile.h"

#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/picture_slot.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTitleHeight = 36;
constexpr qreal kRadius = 6;
} // namespace

WorkTile::WorkTile(const SimplePortfolio &work, bool editing, qreal pxRatio, QWidget *parent)
    : QWidget(parent)
    , m_work(work)
    , m_editing(editing)
    , m_cover(this)
    , m_hover(this, 1.02, 100)
{
    setObjectName(QStringLiteral("workTile"));
    setAttribute(Qt::WA_Hover);
    setCursor(editing ? Qt::OpenHandCursor : Qt::PointingHandCursor);
    setFixedSize(cellSize(editing));
    // `cover` may hold several addresses separated by commas; "a.jpg, b.jpg" gives "a.jpg", and an
    // empty string leaves m_coverUrl empty.
    const QString first = work.cover.split(QLatin1Char(',')).value(0).trimmed();
    const int request = int(kCoverRequest * pxRatio);
    m_coverUrl = first.isEmpty() ? QString() : CommonUtil::scaleImage(first, request);
    // Connected before setUrl(), so a picture that is ready at once still causes a repaint.
    connect(&m_cover, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
    m_cover.setUrl(m_coverUrl, QSize(request, 0));
}

QSize WorkTile::cellSize(bool editing)
{
    return editing ? kEditSize + QSize(kEditMargin, kEditMargin) : kSize;
}

QRect WorkTile::tileRect() const
{
    // In edit mode the card starts 15 below the top of its 190 x 219 cell, which leaves the margin
    // above it and to its right.
    return m_editing ? QRect(QPoint(0, kEditMargin), kEditSize) : QRect(QPoint(0, 0), kSize);
}

QRect WorkTile::badgeRect() const
{
    const QRect tile = tileRect();
    // QRect::right() is the last column inside, hence the + 1: in edit mode 174 - 5 - 30 + 1 =
    // 140, so the badge covers 140 to 169 and leaves 5 pixels to the card's edge.
    return {tile.right() - 5 - kBadge + 1, tile.top() + 5, kBadge, kBadge};
}

void WorkTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(tileRect());
    m_hover.apply(p, tile);
    QPainterPath card;
    card.addRoundedRect(tile, kRadius, kRadius);
    p.fillPath(card, Theme::surfaceRaised);
    const QRectF cover(tile.left(), tile.top(), tile.width(), tile.height() - kTitleHeight);
    p.save();
    // The clip cuts the cover to the card's rounded corners; the restore below lifts it before the
    // title is drawn.
    p.setClipPath(card);
    if (m_cover.hasImage())
        drawPictureCover(p, m_cover.image(), cover);
    else
        p.fillRect(cover, Theme::surface);
    p.restore();
    p.setFont(Theme::font(13));
    p.setPen(Theme::textPrimary);
    const QRectF title(tile.left() + 10, cover.bottom(), tile.width() - 20, kTitleHeight);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_work.title, Qt::ElideRight, int(title.width())));
    if (m_editing) {
        const QRectF badge(badgeRect());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 204));
        p.drawEllipse(badge);
        KitGlyphs::cross().paint(p, badge.adjusted(9, 9, -9, -9), Theme::textPrimary);
    }
}

void WorkTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hover.setHovered(true);
}

void WorkTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover.setHovered(false);
}

void WorkTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position().toPoint();
}

void WorkTile::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_editing || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance is tested only until the drag starts, so moving back near the grip point does
    // not stop it.
    if (!m_dragging && (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    // The pointer minus the grip point is the tile's wanted top left on the screen: gripped at
    // (40, 60) with the pointer at (500, 400), it is (460, 340).
    Q_EMIT dragMoved(event->globalPosition().toPoint() - m_pressAt);
}

void WorkTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        Q_EMIT dropped(event->globalPosition().toPoint() - m_pressAt);
        return;
    }
    // Letting go outside the tile calls the click off.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (m_editing && badgeRect().contains(event->position().toPoint()))
        Q_EMIT removeClicked();
    else
        Q_EMIT clicked();
}
