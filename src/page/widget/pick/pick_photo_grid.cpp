/*
 * Lays tiles out in a vertically scrolled grid, paints those in sight and turns presses into
 * signals that carry a tile's index. relayout() stores the rectangles in content coordinates, and
 * tileRect() shifts them by the scroll position for both painting and hit tests, so the two agree.
 * Presses go to the tap rule by key, and its answers are turned back into indexes. Thumbnails come
 * from the picture set, whose arrivals trigger a repaint.
 */
#include "page/widget/pick/pick_photo_grid.h"

#include "iconfont/icon_art.h"
#include "imaging/picture_set.h"
#include "page/widget/pick/pick_paint.h"
#include "page/widget/pick/pick_tap_rule.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

// Shared by thumbnail() and visibleThumbnailsReady(), which must ask for the same size to mean the
// same picture.
QSize thumbSize()
{
    return {PickPhotoGrid::kThumbWidth, 0};
}

} // namespace

PickPhotoGrid::PickPhotoGrid(Layout layout, QWidget *parent)
    : TileScrollArea(Qt::Vertical, parent)
    , m_layout(layout)
    , m_tap(new PickTapRule(this))
    , m_pictures(new PictureSet(this))
{
    connect(m_pictures, &PictureSet::arrived, viewport(), qOverload<>(&QWidget::update));
    setObjectName(QStringLiteral("pickPhotoGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    connect(m_tap, &PickTapRule::tapped, this, [this](const QString &key) {
        // The index is looked up when the tap is reported, so tiles replaced since the press
        // cannot shift it to another photo; a key that is gone drops the tap.
        if (const int i = indexOfKey(key); i >= 0)
            Q_EMIT tapped(i);
    });
    connect(m_tap, &PickTapRule::doubleTapped, this, [this](const QString &key) {
        if (const int i = indexOfKey(key); i >= 0)
            Q_EMIT doubleTapped(i);
    });
}

PickPhotoGrid::~PickPhotoGrid() = default;

void PickPhotoGrid::setTiles(QList<Tile> tiles)
{
    // Only keys, their order and ratios shape the layout. A change of pick or ribbon alone keeps
    // the rectangles and just repaints. The sizes are compared first because std::equal() reads as
    // many items from m_tiles as `tiles` has.
    const bool sameShape = tiles.size() == m_tiles.size() &&
                           std::equal(tiles.begin(), tiles.end(), m_tiles.begin(), [](const Tile &a, const Tile &b) {
                               return a.key == b.key && qFuzzyCompare(a.ratio, b.ratio);
                           });
    m_tiles = std::move(tiles);
    if (!sameShape)
        relayout();
    viewport()->update();
}

void PickPhotoGrid::setRemarkOffered(bool offered)
{
    if (offered == m_remark)
        return;
    m_remark = offered;
    viewport()->update();
}

int PickPhotoGrid::columns() const
{
    // Never 0, since relayout() divides by it and needs at least one column.
    return std::max(1, viewport()->width() / kColumnWidth);
}

int PickPhotoGrid::indexOfKey(const QString &key) const
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles.at(i).key == key)
            return i;
    }
    return -1;
}

void PickPhotoGrid::relayout()
{
    const int n = columns();
    const qreal width = (viewport()->width() - kGap * (n + 1)) / qreal(n);
    // Holds for each column the y at which its next tile starts.
    QList<qreal> bottoms(n, kGap);
    m_rects.clear();
    m_rects.reserve(m_tiles.size());
    for (int i = 0; i < m_tiles.size(); ++i) {
        int column = i % n;
        qreal height = width;
        if (m_layout == Layout::Masonry) {
            // The shortest column takes the tile, the leftmost one on a tie: bottoms of 300, 220
            // and 220 choose column 1. A ratio of 1.5 then makes a 200 px wide tile 300 px high.
            column = int(std::min_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
            height = width * m_tiles.at(i).ratio;
        } else if (column == 0 && i > 0) {
            const qreal rowBottom = *std::max_element(bottoms.begin(), bottoms.end());
            std::fill(bottoms.begin(), bottoms.end(), rowBottom);
        }
        const qreal x = kGap + column * (width + kGap);
        // Only the stored rectangle is rounded; `bottoms` keeps its fractions, so rounding errors
        // do not add up down a column.
        m_rects << QRectF(x, bottoms[column], width, height).toRect();
        bottoms[column] += height + kGap;
    }
    m_contentHeight = int(*std::max_element(bottoms.begin(), bottoms.end()));
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

// Gives the rectangle in viewport coordinates, or an empty one for an index out of range, which
// remarkRect() passes on.
QRect PickPhotoGrid::tileRect(int index) const
{
    if (index < 0 || index >= m_rects.size())
        return {};
    return m_rects.at(index).translated(0, -verticalScrollBar()->value());
}

QRect PickPhotoGrid::remarkRect(int index) const
{
    const QRect r = tileRect(index);
    if (r.isEmpty())
        return {};
    const int x = r.center().x() - kRemarkButton.width() / 2;
    // On-site tiles carry it near the bottom, local ones under the text.
    const int y = m_layout == Layout::Masonry ? r.bottom() - 20 - kRemarkButton.height() : r.center().y() + 10 + 20;
    return {QPoint(x, y), kRemarkButton};
}

int PickPhotoGrid::indexAt(QPoint pos) const
{
    for (int i = 0; i < m_rects.size(); ++i) {
        if (tileRect(i).contains(pos))
            return i;
    }
    return -1;
}

// Tiles scrolled out of sight do not count, and with none in sight the answer is true.
bool PickPhotoGrid::visibleThumbnailsReady() const
{
    const QRect shown = viewport()->rect();
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (!tileRect(i).intersects(shown))
            continue;
        const Tile &t = m_tiles.at(i);
        if (PictureSet::cached(t.source, m_layout == Layout::Square, thumbSize()).isNull())
            return false;
    }
    return true;
}

QImage PickPhotoGrid::thumbnail(const Tile &tile)
{
    // A picture that cannot be read is not asked again: the tile keeps its placeholder.
    return m_pictures->image(tile.source, m_layout == Layout::Square, thumbSize());
}

void PickPhotoGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRect shown = viewport()->rect();
    m_painting.clear();
    // Goes through all tiles in sight, whatever part needs repainting: a visible tile left out
    // would lose its scaled copy in the swap below.
    for (int i = 0; i < m_tiles.size(); ++i) {
        const QRect r = tileRect(i);
        if (r.intersects(shown))
            paintTile(p, m_tiles.at(i), r, i == hoveredIndex());
    }
    // Scaled copies of tiles that left the screen are dropped.
    m_scaled.swap(m_painting);
    m_painting.clear();
}

void PickPhotoGrid::paintTile(QPainter &p, const Tile &tile, const QRectF &r, bool hovered)
{
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(r, 8, 8);
    // Rounds the tile's corners and also cuts off the ribbon's overhanging ends. The pick mark and
    // the remark button are drawn after restore(), outside this clip.
    p.setClipPath(clip, Qt::IntersectClip);
    p.fillRect(r, Theme::surface);
    const QImage image = thumbnail(tile);
    if (image.isNull()) {
        const QPixmap icon = iconfont::pixmap(IconNames::zhaopian, 40, QStringLiteral("#555555"), devicePixelRatioF());
        p.drawPixmap(QRectF(r.center() - QPointF(20, 20), QSizeF(40, 40)), icon, QRectF(icon.rect()));
    } else {
        // Scaled once to the tile's size, not resampled at every paint.
        const QRectF box = m_layout == Layout::Masonry ? r : PickPaint::containRect(image.size(), r);
        const qreal ratio = devicePixelRatioF();
        // Size in device pixels: a 200 x 300 box at a ratio of 1.5 is scaled to 300 x 450 and
        // still drawn 200 x 300. The size is part of the key, so a resized tile gets a new copy.
        const QSize px = (box.size() * ratio).toSize();
        const QString key = tile.source + QLatin1Char('#') + QString::number(px.width()) + QLatin1Char('x') +
                            QString::number(px.height());
        QPixmap scaled = m_scaled.value(key);
        if (scaled.isNull()) {
            // The crop already has the tile's proportions, so ignoring the aspect ratio in the
            // scaling below does not visibly distort it.
            const QImage part = m_layout == Layout::Masonry
                                    ? image.copy(PickPaint::coverSource(image.size(), r.size()).toRect())
                                    : image;
            scaled = QPixmap::fromImage(part.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            scaled.setDevicePixelRatio(ratio);
        }
        m_painting.insert(key, scaled);
        p.drawPixmap(box.topLeft(), scaled);
    }
    if (!tile.ribbon.isEmpty())
        PickPaint::ribbon(p, r.topLeft(), tile.ribbon);
    if (hovered) {
        p.fillRect(r, QColor(0, 0, 0, 128));
        p.setPen(Qt::white);
        p.setFont(Theme::font(14));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("双击看大图"));
    }
    p.restore();
    PickPaint::pickMark(p, QRectF(r.right() - 10 - kMark, r.top() + 10, kMark, kMark), tile.picked);
    if (hovered && m_remark) {
        // The index comes from the tile's address, so `tile` must refer to an element of m_tiles,
        // not to a copy.
        const int index = int(&tile - m_tiles.constData());
        PickPaint::remarkButton(p, remarkRect(index));
    }
}

void PickPhotoGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int i = indexAt(pos);
    if (i < 0)
        return;
    setHovered(i);
    // Returns before the tap rule hears of the press, so a press on the remark button is not also
    // a tap.
    if (m_remark && remarkRect(i).contains(pos)) {
        Q_EMIT remarkRequested(i);
        return;
    }
    m_tap->press(m_tiles.at(i).key, event->timestamp());
}

void PickPhotoGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt hands a widget this in place of the pair's second press; the base
    // class would make it a plain press, that is a tap.
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const QPoint pos = event->position().toPoint();
    const int i = indexAt(pos);
    // The pair's first press has already asked for the remark, so a double click on the button
    // adds nothing.
    if (i < 0 || (m_remark && remarkRect(i).contains(pos)))
        return;
    setHovered(i);
    m_tap->doubleClick(m_tiles.at(i).key);
}

void PickPhotoGrid::hoverChanged()
{
    viewport()->setCursor(hoveredIndex() >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The shade, the hint and the remark button are drawn only on the hovered tile, so both the
    // old and the new one need repainting.
    viewport()->update();
}
