/*
 * Shows photo cards as a scrolling grid that paints every cell itself rather than using a widget
 * per card. relayout() turns the options and the viewport width into a card width and a scroll
 * range; itemRect() and indexAt() convert between positions and items from those same numbers.
 * Pictures run from PhotoThumbs through pictureOf(), which keeps them fitted to the cell in
 * m_fitted, to paintEvent(). An item counts the optional leading tile, whereas a card index does
 * not, so the two differ by one when the tile is shown. Mouse input becomes signals, sent on
 * press, or on release when cards can be reordered.
 */
#include "page/widget/photo/photo_grid_view.h"

#include "imaging/image_loader.h"
#include "page/widget/custom/photo_thumbs.h"
#include "platform/clock.h"
#include "utils/common_util.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PhotoGridView::PhotoGridView(PhotoCardStyle style, QWidget *parent)
    : TileScrollArea(std::nullopt, parent)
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
    // Mouse events of a scroll area arrive at its viewport, so tracking has to be on there for
    // moves without a pressed button to be reported.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(60);
    m_mapSource = [](const QString &source, int width) { return CommonUtil::scaleImage(source, width); };
    // Pictures arriving together are shown by one pass after them.
    connect(m_thumbs, &PhotoThumbs::arrived, this, [this] {
        // Many pictures can arrive before the event loop runs again. The first one queues
        // showArrived() and the others find the flag set, so one pass serves them all.
        if (m_arrivalsQueued)
            return;
        m_arrivalsQueued = true;
        QMetaObject::invokeMethod(this, &PhotoGridView::showArrived, Qt::QueuedConnection);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Sent when the position changes to the last one. A grid that fits its viewport has a
        // maximum of 0 and never reports an end here, and changes caused by relayout() do not
        // count.
        if (!m_relayingOut && value > 0 && value == verticalScrollBar()->maximum())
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
    // The fitted pictures were found under the old mapper's sources. The sizes stay as they are,
    // so a repaint is enough and no new layout is needed.
    forgetFitted();
    viewport()->update();
}

void PhotoGridView::setDelegate(std::unique_ptr<const PhotoGridDelegate> delegate)
{
    // The delegate decides the cell height and how pictures are fitted, so both the fitted
    // pictures and the layout are out of date. With a null delegate, PhotoCardPainter does the
    // drawing.
    m_delegate = std::move(delegate);
    forgetFitted();
    relayout();
}

void PhotoGridView::setCards(QList<PhotoCard> cards)
{
    cancelDrag(); // the indexes it holds name other photos now
    m_cards = std::move(cards);
    // Captions are kept by card id, and a card may come back under the same id with another name
    // or other tags, so all of them are laid out anew.
    m_captions.clear();
    setHovered(-1);
    relayout();
}

void PhotoGridView::appendCards(const QList<PhotoCard> &cards)
{
    // Cards are added at the end, so existing indexes still name the same photos. Hover, a running
    // drag and the captions can stay.
    m_cards.append(cards);
    relayout();
}

void PhotoGridView::setCard(int index, const PhotoCard &card)
{
    if (index < 0 || index >= m_cards.size())
        return;
    // Removed under the old card's id, which has to be read before the card is replaced in the
    // next line.
    m_captions.remove(m_cards.at(index).id);
    m_cards[index] = card;
    viewport()->update();
}

void PhotoGridView::setSelectedIds(QSet<qint64> ids)
{
    // An unchanged set costs no repaint, so callers may pass the selection as often as they like.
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
    // Depends on m_cardWidth, so it is right only after relayout() has stored the new width.
    return m_delegate ? m_delegate->cellHeight(m_cardWidth) : PhotoCardPainter::cellHeight(m_style, m_cardWidth);
}

QString PhotoGridView::thumbSource(const PhotoCard &card) const
{
    // This string is also the key in m_fitted. A local file is used as it is; the mapper is
    // applied to the other sources, with the requested width.
    return card.localFile ? card.source : m_mapSource(card.source, m_options.requestWidth);
}

QSize PhotoGridView::thumbPx() const
{
    const qreal dpr = devicePixelRatioF();
    if (m_delegate)
        return m_delegate->thumbPx(QSize(m_cardWidth, cellHeight()), dpr);
    // Rounded up, so the decoded picture is not smaller than the cell: 101 wide at a ratio of 1.5
    // is 151.5 and asks for 152.
    return {int(std::ceil(m_cardWidth * dpr)), int(std::ceil(m_cardWidth * dpr))};
}

int PhotoGridView::rowPitch() const
{
    return cellHeight() + m_options.vSpacing;
}

void PhotoGridView::relayout()
{
    const int n = std::max(1, m_options.columns);
    const int avail = viewport()->width() - m_options.insets.left() - m_options.insets.right();
    // A viewport of 1000 with insets of 20 on either side and 4 columns 10 apart gives (960 - 30)
    // / 4 = 232, the rest staying blank at the right. The floor of 16 keeps the width positive in
    // a very narrow window, and with it the divisions in indexAt().
    const int width = std::max(16, (avail - m_options.hSpacing * (n - 1)) / n);
    if (width != m_cardWidth)
        m_captions.clear();
    m_cardWidth = width;
    // Rounds up, so 9 items in 4 columns make (9 + 3) / 4 = 3 rows.
    const int rows = (itemCount() + n - 1) / n;
    const int content =
        m_options.insets.top() + std::max(0, rows * rowPitch() - m_options.vSpacing) + m_options.insets.bottom();
    QScrollBar *bar = verticalScrollBar();
    // A range that shrinks under the position is no scroll to the end. (Not a
    // signal blocker: the scroll area shows or hides the bar on its range.)
    m_relayingOut = true;
    bar->setPageStep(viewport()->height());
    // Shrinking the range can move the position at once and send valueChanged from inside this
    // call, which is why the flag must already be set.
    bar->setRange(0, std::max(0, content - viewport()->height()));
    m_relayingOut = false;
    // A screen's pictures are asked for together: a few at a time, each next
    // one waiting for an earlier one to be decoded and reach this loop, the
    // first screen took as many rounds to the host and back.
    const int rowsSeen = viewport()->height() / std::max(1, rowPitch()) + 2;
    m_thumbs->setMaxInFlight(std::max(PhotoThumbs::kDefaultInFlight, rowsSeen * n));
    viewport()->update();
}

// Takes an item, not a card index, and answers in content coordinates. Callers subtract the scroll
// position to get a place in the viewport.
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

QString PhotoGridView::nameOf(int index) const
{
    if (index == kLeadingTile)
        return m_options.leadingTile ? m_options.leadingTileName : QString();
    return index >= 0 && index < m_cards.size() ? m_cards.at(index).name : QString();
}

QRect PhotoGridView::rectOf(int index) const
{
    return index == kLeadingTile ? leadingTileRect() : cardRect(index);
}

QPair<int, int> PhotoGridView::picturesShown() const
{
    const QSize px = PhotoThumbs::bucket(thumbPx());
    int cards = 0;
    int pictures = 0;
    for (int i = 0; i < m_cards.size(); ++i) {
        const QRect r = cardRect(i);
        // Cards come in row order, so the first one below the viewport ends the search. Those
        // above it are merely skipped.
        if (r.top() >= viewport()->height())
            break;
        if (r.bottom() < 0)
            continue;
        ++cards;
        const PhotoCard &card = m_cards.at(i);
        // Looks only in the loader's cache and requests nothing, so counting does not change what
        // is loaded. The size must go through bucket() first.
        pictures += ImageLoader::instance().cachedSource(thumbSource(card), card.localFile, px).isNull() ? 0 : 1;
    }
    return {pictures, cards};
}

int PhotoGridView::indexAt(QPoint pos) const
{
    const QPoint p = pos + QPoint(0, verticalScrollBar()->value());
    const int n = std::max(1, m_options.columns);
    const int x = p.x() - m_options.insets.left();
    const int y = p.y() - m_options.insets.top();
    // Tested before the division, because integer division rounds towards zero: -5 / 242 is 0 and
    // would land in the first column.
    if (x < 0 || y < 0)
        return -1;
    const int col = x / (m_cardWidth + m_options.hSpacing);
    const int row = y / rowPitch();
    // Right of the last column or in the blank between cards is no hit. With cards 232 wide and 10
    // apart, x = 235 is in column 0, but 235 is past the card's 232.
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
    // Moves no further than needed: a card above the view is brought to the top edge and one below
    // to the bottom edge, while a visible card stays put. The 1 is added because QRect's bottom()
    // is the last row inside the rectangle.
    if (r.top() < bar->value())
        bar->setValue(r.top());
    else if (r.bottom() > bar->value() + viewport()->height())
        bar->setValue(r.bottom() - viewport()->height() + 1);
}

// Returns whole rows as a half-open range of items, first included and end not. With a pitch of
// 300, no top inset and 4 columns, 250 to 1049 touches rows 0 to 3 and gives 0 to 16, cut to the
// number of items. Rows may be included of which only the spacing is touched, so painting still
// checks each cell.
QPair<int, int> PhotoGridView::itemsBetween(int top, int bottom) const
{
    const int n = std::max(1, m_options.columns);
    const int pitch = std::max(1, rowPitch());
    const int firstRow = std::max(0, top - m_options.insets.top()) / pitch;
    const int lastRow = std::max(firstRow, (bottom - m_options.insets.top()) / pitch);
    return {std::min(itemCount(), firstRow * n), std::min(itemCount(), (lastRow + 1) * n)};
}

QPair<int, int> PhotoGridView::itemsOnScreen() const
{
    const int scroll = verticalScrollBar()->value();
    return itemsBetween(scroll, scroll + viewport()->height() - 1);
}

void PhotoGridView::forgetFitted()
{
    m_fitted.clear();
}

QImage PhotoGridView::pictureOf(const PhotoCard &card, const QString &source, QSize px)
{
    const auto hit = m_fitted.constFind(source);
    // The key is the source alone, without a size. That holds because paintEvent() empties the
    // hash whenever the cell size or the pixel ratio changes, before it asks for any picture.
    if (hit != m_fitted.cend())
        return *hit;
    const QImage thumb = m_thumbs->get(source, card.localFile, px);
    // A missing picture is not stored, so the next paint asks for it again. Until then the card is
    // drawn with a null image.
    if (thumb.isNull())
        return {};
    const qreal dpr = devicePixelRatioF();
    QImage fitted = m_delegate ? m_delegate->fitThumb(thumb, QSize(m_cardWidth, cellHeight()), dpr)
                               : PhotoCardPainter::fitted(thumb, m_cardWidth, dpr);
    m_fitted.insert(source, fitted);
    return fitted;
}

void PhotoGridView::dropFittedOffScreen()
{
    const auto [first, end] = itemsOnScreen();
    // Kept until they are well over what a screen shows: a scroll back finds them.
    if (m_fitted.size() <= 2 * (end - first))
        return;
    const int lead = m_options.leadingTile ? 1 : 0;
    QHash<QString, QImage> kept;
    // Starting at `lead` leaves out the leading tile, which has no card; item - lead would be -1
    // for it.
    for (int item = std::max(first, lead); item < end; ++item) {
        const QString source = thumbSource(m_cards.at(item - lead));
        if (const auto hit = m_fitted.constFind(source); hit != m_fitted.cend())
            kept.insert(source, *hit);
    }
    m_fitted = std::move(kept);
}

void PhotoGridView::showArrived()
{
    // Cleared before anything can return, or a pass that ends early would stop all later arrivals
    // from queueing another.
    m_arrivalsQueued = false;
    // Hidden, nothing is on screen: the paint that shows the grid asks for its pictures.
    if (!viewport()->isVisible())
        return;
    const auto [first, end] = itemsOnScreen();
    const int lead = m_options.leadingTile ? 1 : 0;
    const int scroll = verticalScrollBar()->value();
    const QSize px = thumbPx();
    for (int item = std::max(first, lead); item < end; ++item) {
        const PhotoCard &card = m_cards.at(item - lead);
        const QString source = thumbSource(card);
        // A fitted picture is already there to paint. Passing over it limits the repaint to the
        // cells whose picture has just come in.
        if (m_fitted.contains(source))
            continue;
        // A hit is a picture that came in; a miss is wanted again by the flush.
        if (!m_thumbs->get(source, card.localFile, px).isNull())
            viewport()->update(itemRect(item).translated(0, -scroll));
    }
    m_thumbs->flush();
}

// Paints only the items that meet the exposed area. Size-dependent pictures are thrown out first,
// then the cells are drawn, and at the end the picture requests are flushed and pictures off
// screen dropped. That last step must follow the loop, which may have added new ones.
void PhotoGridView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    // Thumbnails come fitted to their cells (copied, not scaled); what else
    // is drawn scaled is smoothed.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize cellSize(m_cardWidth, cellHeight());
    const qreal dpr = devicePixelRatioF();
    if (cellSize != m_fittedCell || dpr != m_fittedDpr) {
        forgetFitted();
        m_fittedCell = cellSize;
        m_fittedDpr = dpr;
    }
    const int scroll = verticalScrollBar()->value();
    const QRegion &region = event->region();
    const auto [first, end] = itemsBetween(event->rect().top() + scroll, event->rect().bottom() + scroll);
    const QSize px = thumbPx();
    const int lead = m_options.leadingTile ? 1 : 0;

    m_painted.clear();
    for (int item = first; item < end; ++item) {
        const QRect cellRect = itemRect(item).translated(0, -scroll);
        // The range comes from the bounding rectangle of the exposed region. The region can
        // consist of separate cells, as after showArrived(), and the ones between them need no
        // painting.
        if (!region.intersects(cellRect))
            continue;
        const QRectF cell = cellRect;
        if (item < lead) {
            if (m_delegate)
                m_delegate->paintLeadingTile(p, cell, hoveredIndex() == kLeadingTile);
            else
                PhotoCardPainter::paintUploadTile(p, cell, hoveredIndex() == kLeadingTile);
            continue;
        }
        const int index = item - lead;
        const PhotoCard &card = m_cards.at(index);
        const QImage picture = pictureOf(card, thumbSource(card), px);
        // A delegate draws the whole card, so no caption is laid out. It is also the only one told
        // about the drop target.
        if (m_delegate) {
            m_delegate->paintCard(p, cell, picture,
                                  {.selected = m_selected.contains(card.id),
                                   .hovered = hoveredIndex() == index,
                                   .dropTarget = m_dropTarget == index});
            m_painted.append(index);
            continue;
        }
        auto caption = m_captions.find(card.id);
        // Laid out at the first paint of a card and then reused, so scrolling does not wrap names
        // again. An entry made for another width is replaced.
        if (caption == m_captions.end() || caption->width != m_cardWidth)
            caption = m_captions.insert(card.id, PhotoCardPainter::layoutCaption(card, m_style, m_cardWidth));
        PhotoCardPainter::paint(p, cell, card, *caption, picture, m_style,
                                {.selected = m_selected.contains(card.id), .hovered = hoveredIndex() == index});
        m_painted.append(index);
    }
    m_thumbs->flush();
    dropFittedOffScreen();
}

// Used when cards cannot be reordered: the tap is sent on the press itself. A right press counts
// only on a card.
void PhotoGridView::press(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const int index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (index == kLeadingTile)
            Q_EMIT leadingTileTapped(event->globalPosition().toPoint());
        else if (index >= 0)
            Q_EMIT cardTapped(index, event->modifiers());
        else
            Q_EMIT backgroundTapped();
    } else if (event->button() == Qt::RightButton && index >= 0) {
        Q_EMIT cardSecondaryTapped(index, event->globalPosition().toPoint());
    }
}

// With reordering, a press may turn out to be a tap or the start of a drag. It is only noted here,
// and releaseHeld() decides.
void PhotoGridView::holdPress(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    m_held = true;
    m_heldAt = event->position().toPoint();
    m_heldItem = indexAt(m_heldAt);
    m_heldButton = event->button();
    m_dragging = false;
}

// Returns true once a card is being carried, which tells mouseMoveEvent() to leave the hover
// alone. Only a card held with the left button can be dragged.
bool PhotoGridView::dragMove(QMouseEvent *event)
{
    if (!m_held || m_heldButton != Qt::LeftButton || m_heldItem < 0)
        return false;
    const QPoint pos = event->position().toPoint();
    // Small movements below kDragStart still count as a tap. Once the drag has begun it goes on,
    // even if the pointer returns to where it started.
    if (!m_dragging && (pos - m_heldAt).manhattanLength() >= kDragStart) {
        m_dragging = true;
        updateCursor();
    }
    if (!m_dragging)
        return false;
    const int at = indexAt(pos);
    // Over its own place the card has no drop target, since letting go there moves nothing.
    setDropTarget(at == m_heldItem ? -1 : at);
    return true;
}

void PhotoGridView::releaseHeld(QMouseEvent *event)
{
    if (!m_held)
        return;
    const int from = m_heldItem;
    const bool dragged = m_dragging;
    const Qt::MouseButton button = m_heldButton;
    // The held state is copied above and cleared here before any signal goes out, so a slot that
    // changes the cards finds no drag in progress.
    cancelDrag();
    const QPoint pos = event->position().toPoint();
    const int at = indexAt(pos);
    const QPoint global = event->globalPosition().toPoint();
    if (dragged) {
        // A slot of cardMoved may delete this view. The guarded pointer becomes null then and the
        // hover is left alone.
        const QPointer<PhotoGridView> self(this);
        if (at != from && at != -1)
            Q_EMIT cardMoved(from, at == kLeadingTile ? 0 : at);
        // The owner may have shown the new order (which forgets the hover): the pointer rests here.
        if (self)
            setHovered(at);
        return;
    }
    if (at != from)
        return; // let go somewhere else: no tap
    // The leading tile answers either button.
    if (at == kLeadingTile)
        Q_EMIT leadingTileTapped(global);
    else if (at >= 0 && button == Qt::LeftButton)
        Q_EMIT cardTapped(at, event->modifiers());
    else if (at >= 0 && button == Qt::RightButton)
        Q_EMIT cardSecondaryTapped(at, global);
    else if (at == -1 && button == Qt::LeftButton)
        Q_EMIT backgroundTapped();
}

void PhotoGridView::setDropTarget(int index)
{
    if (index == m_dropTarget)
        return;
    m_dropTarget = index;
    viewport()->update();
}

void PhotoGridView::cancelDrag()
{
    // Read before the flags are cleared. updateCursor() looks at m_dragging, so it can only run
    // afterwards, and it is needed only if the closed hand was showing.
    const bool wasDragging = m_dragging;
    m_held = false;
    m_dragging = false;
    setDropTarget(-1);
    if (wasDragging)
        updateCursor();
}

void PhotoGridView::updateCursor()
{
    // Carrying comes first. Otherwise the hand is shown over the leading tile, and over cards only
    // when they can be reordered.
    if (m_dragging)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else if (hoveredIndex() == kLeadingTile || (m_options.reorder && hoveredIndex() >= 0))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->setCursor(Qt::ArrowCursor);
}

void PhotoGridView::mousePressEvent(QMouseEvent *event)
{
    if (m_options.reorder)
        holdPress(event);
    else
        press(event);
    event->accept();
}

void PhotoGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick pair is a tap like any other: the owner tells double taps by its clock.
    if (m_options.reorder)
        holdPress(event);
    else
        press(event);
    event->accept();
}

void PhotoGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_options.reorder)
        releaseHeld(event);
    // Only the event is touched here, not the view, because a slot run by releaseHeld() may have
    // deleted it.
    event->accept();
}

void PhotoGridView::hoverChanged()
{
    updateCursor();
    viewport()->update();
    QToolTip::hideText();
    if (hoveredIndex() >= 0)
        m_tooltipTimer->start(std::chrono::milliseconds(kTooltipDelayMs));
    else
        m_tooltipTimer->stop();
}

void PhotoGridView::showTooltip()
{
    // The index is checked again because the cards can have changed while the timer ran.
    if (hoveredIndex() < 0 || hoveredIndex() >= m_cards.size() || m_cards.at(hoveredIndex()).tooltip.isEmpty())
        return;
    // A dialog that opened over the resting pointer covers the card: no tip over it.
    if (QApplication::widgetAt(QCursor::pos()) != viewport())
        return;
    // The rectangle ties the tip to its card: Qt hides it when the pointer leaves that area.
    QToolTip::showText(QCursor::pos(), m_cards.at(hoveredIndex()).tooltip, viewport(), cardRect(hoveredIndex()));
}

void PhotoGridView::mouseMoveEvent(QMouseEvent *event)
{
    // While a card is carried the hover stays where the press was.
    if (m_options.reorder && dragMove(event))
        return;
    TileScrollArea::mouseMoveEvent(event);
}

void PhotoGridView::wheelEvent(QWheelEvent *event)
{
    // The callback is optional and is asked at each turn of the wheel, so zooming can depend on
    // the moment. The signal carries true for a negative vertical delta. A purely horizontal turn
    // sends nothing but is still consumed, so the grid does not scroll.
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
    // The signal says only that the keys have changed, not which one. Accepting the event means
    // the scroll area does not scroll on arrows or page keys.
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
