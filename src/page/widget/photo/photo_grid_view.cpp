#include "page/widget/photo/photo_grid_view.h"

#include "page/widget/photo/photo_thumbs.h"
#include "platform/clock.h"
#include "utils/common_util.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PhotoGridView::PhotoGridView(PhotoCardStyle style, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_style(style)
    , m_thumbs(new PhotoThumbs(this))
    , m_tooltipTimer(Clock::instance().createTimer(this))
{
    m_tooltipTimer->setSingleShot(true);
    connect(m_tooltipTimer, &Timer::timeout, this, &PhotoGridView::showTooltip);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(60);
    m_mapSource = [](const QString &source, int width) { return CommonUtil::scaleImage(source, width); };
    connect(m_thumbs, &PhotoThumbs::arrived, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value > 0 && value == verticalScrollBar()->maximum())
            Q_EMIT reachedEnd();
    });
}

PhotoGridView::~PhotoGridView() = default;

void PhotoGridView::setOptions(const Options &options)
{
    m_options = options;
    relayout();
}

void PhotoGridView::setColumns(int columns)
{
    if (columns == m_options.columns)
        return;
    m_options.columns = columns;
    relayout();
}

void PhotoGridView::setSourceMapper(std::function<QString(const QString &, int)> mapper)
{
    m_mapSource = std::move(mapper);
    viewport()->update();
}

void PhotoGridView::setCards(QList<PhotoCard> cards)
{
    m_cards = std::move(cards);
    m_captions.clear();
    setHovered(-1);
    relayout();
}

void PhotoGridView::appendCards(const QList<PhotoCard> &cards)
{
    m_cards.append(cards);
    relayout();
}

void PhotoGridView::setCard(int index, const PhotoCard &card)
{
    if (index < 0 || index >= m_cards.size())
        return;
    m_captions.remove(m_cards.at(index).id);
    m_cards[index] = card;
    viewport()->update();
}

void PhotoGridView::setSelectedIds(QSet<qint64> ids)
{
    if (ids == m_selected)
        return;
    m_selected = std::move(ids);
    viewport()->update();
}

int PhotoGridView::itemCount() const
{
    return int(m_cards.size()) + (m_options.leadingTile ? 1 : 0);
}

int PhotoGridView::cellHeight() const
{
    return PhotoCardPainter::cellHeight(m_style, m_cardWidth);
}

int PhotoGridView::rowPitch() const
{
    return cellHeight() + m_options.vSpacing;
}

void PhotoGridView::relayout()
{
    const int n = std::max(1, m_options.columns);
    const int avail = viewport()->width() - m_options.insets.left() - m_options.insets.right();
    const int width = std::max(16, (avail - m_options.hSpacing * (n - 1)) / n);
    if (width != m_cardWidth)
        m_captions.clear();
    m_cardWidth = width;
    const int rows = (itemCount() + n - 1) / n;
    const int content =
        m_options.insets.top() + std::max(0, rows * rowPitch() - m_options.vSpacing) + m_options.insets.bottom();
    QScrollBar *bar = verticalScrollBar();
    const QSignalBlocker block(bar); // a range that shrinks under the position is no scroll to the end
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, content - viewport()->height()));
    viewport()->update();
}

QRect PhotoGridView::itemRect(int item) const
{
    const int n = std::max(1, m_options.columns);
    const int row = item / n;
    const int col = item % n;
    return {m_options.insets.left() + col * (m_cardWidth + m_options.hSpacing),
            m_options.insets.top() + row * rowPitch(), m_cardWidth, cellHeight()};
}

QRect PhotoGridView::cardRect(int index) const
{
    if (index < 0 || index >= m_cards.size())
        return {};
    return itemRect(index + (m_options.leadingTile ? 1 : 0)).translated(0, -verticalScrollBar()->value());
}

QRect PhotoGridView::leadingTileRect() const
{
    if (!m_options.leadingTile)
        return {};
    return itemRect(0).translated(0, -verticalScrollBar()->value());
}

int PhotoGridView::indexAt(const QPoint &pos) const
{
    const QPoint p = pos + QPoint(0, verticalScrollBar()->value());
    const int n = std::max(1, m_options.columns);
    const int x = p.x() - m_options.insets.left();
    const int y = p.y() - m_options.insets.top();
    if (x < 0 || y < 0)
        return -1;
    const int col = x / (m_cardWidth + m_options.hSpacing);
    const int row = y / rowPitch();
    if (col >= n || x - col * (m_cardWidth + m_options.hSpacing) >= m_cardWidth || y - row * rowPitch() >= cellHeight())
        return -1;
    const int item = row * n + col;
    if (item >= itemCount())
        return -1;
    if (m_options.leadingTile)
        return item == 0 ? kLeadingTile : item - 1;
    return item;
}

void PhotoGridView::scrollToCard(int index)
{
    if (index < 0 || index >= m_cards.size())
        return;
    const QRect r = itemRect(index + (m_options.leadingTile ? 1 : 0));
    QScrollBar *bar = verticalScrollBar();
    if (r.top() < bar->value())
        bar->setValue(r.top());
    else if (r.bottom() > bar->value() + viewport()->height())
        bar->setValue(r.bottom() - viewport()->height() + 1);
}

void PhotoGridView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    // Thumbnails are decoded a little larger than shown (sizes in steps): smooth the last step down.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int scroll = verticalScrollBar()->value();
    const int n = std::max(1, m_options.columns);
    const int pitch = std::max(1, rowPitch());
    const int top = std::max(0, event->rect().top() + scroll - m_options.insets.top());
    const int bottom = event->rect().bottom() + scroll - m_options.insets.top();
    const int firstRow = top / pitch;
    const int lastRow = std::max(firstRow, bottom / pitch);
    const qreal dpr = devicePixelRatioF();
    const QSize thumbPx(int(std::ceil(m_cardWidth * dpr)), int(std::ceil(m_cardWidth * dpr)));
    const int lead = m_options.leadingTile ? 1 : 0;

    m_painted.clear();
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < n; ++col) {
            const int item = row * n + col;
            if (item >= itemCount())
                break;
            const QRectF cell = itemRect(item).translated(0, -scroll);
            if (item < lead) {
                PhotoCardPainter::paintUploadTile(p, cell, m_hovered == kLeadingTile);
                continue;
            }
            const int index = item - lead;
            const PhotoCard &card = m_cards.at(index);
            auto caption = m_captions.find(card.id);
            if (caption == m_captions.end() || caption->width != m_cardWidth)
                caption = m_captions.insert(card.id, PhotoCardPainter::layoutCaption(card, m_style, m_cardWidth));
            const QString source = card.localFile ? card.source : m_mapSource(card.source, m_options.requestWidth);
            QImage thumb = m_thumbs->get(source, card.localFile, thumbPx);
            thumb.setDevicePixelRatio(dpr);
            PhotoCardPainter::paint(p, cell, card, *caption, thumb, m_style,
                                    {.selected = m_selected.contains(card.id), .hovered = m_hovered == index});
            m_painted.append(index);
        }
    }
    m_thumbs->flush();
}

void PhotoGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PhotoGridView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PhotoGridView::press(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const int index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (index == kLeadingTile)
            Q_EMIT leadingTileTapped(event->globalPosition().toPoint());
        else if (index >= 0)
            Q_EMIT cardTapped(index);
        else
            Q_EMIT backgroundTapped();
    } else if (event->button() == Qt::RightButton && index >= 0) {
        Q_EMIT cardSecondaryTapped(index, event->globalPosition().toPoint());
    }
}

void PhotoGridView::mousePressEvent(QMouseEvent *event)
{
    press(event);
    event->accept();
}

void PhotoGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick pair is a tap like any other: the owner tells double taps by its clock.
    press(event);
    event->accept();
}

void PhotoGridView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void PhotoGridView::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    viewport()->setCursor(index == kLeadingTile ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
    QToolTip::hideText();
    if (index >= 0)
        m_tooltipTimer->start(std::chrono::milliseconds(kTooltipDelayMs));
    else
        m_tooltipTimer->stop();
}

void PhotoGridView::showTooltip()
{
    if (m_hovered < 0 || m_hovered >= m_cards.size() || m_cards.at(m_hovered).tooltip.isEmpty())
        return;
    // A dialog that opened over the resting pointer covers the card: no tip over it.
    if (QApplication::widgetAt(QCursor::pos()) != viewport())
        return;
    QToolTip::showText(QCursor::pos(), m_cards.at(m_hovered).tooltip, viewport(), cardRect(m_hovered));
}

void PhotoGridView::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(indexAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PhotoGridView::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void PhotoGridView::wheelEvent(QWheelEvent *event)
{
    if (m_wheelZooms && m_wheelZooms()) {
        const int dy = event->angleDelta().y();
        if (dy != 0)
            Q_EMIT zoomWheel(dy < 0);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PhotoGridView::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keysChanged();
    event->accept();
}

void PhotoGridView::keyReleaseEvent(QKeyEvent *event)
{
    Q_EMIT keysChanged();
    event->accept();
}

bool PhotoGridView::viewportEvent(QEvent *event)
{
    // Tooltips come from the card's own timer (half a second of rest), not the style's delay.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}
