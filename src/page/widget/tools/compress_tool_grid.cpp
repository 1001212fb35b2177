/*
 * Shows the photos of a compression batch as square tiles in rows that fill the view's width. The
 * model is given just paths and names; the delegate takes a tile's status from the controller by
 * row number, so reload() has to run after a change of the list to keep rows and items in line.
 * Thumbnails may arrive later, and their signal, like a status change, touches the model so the
 * tile is redrawn. While idle, the hovered tile offers a remove button, and a click on it only
 * emits a signal for the owner to act on.
 */
#include "page/widget/tools/compress_tool_grid.h"

#include "controller/tools/compress_tool_controller.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/tools/tool_thumbs.h"
#include "page/widget/tools/tool_widgets.h"
#include "platform/native_file.h"
#include "utils/common_util.h"
#include "widget/clear_canvas.h"
#include "widget/theme.h"

#include <QCache>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <sys/stat.h>

namespace {

constexpr int kThumbWidth = 200;

// By the name's own bytes: a name that is not UTF-8 has its size too.
qint64 fileSize(const QString &source)
{
    struct stat st;
    return ::stat(NativeFile::pathBytes(source).constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

// Paints a tile from layers kept between repaints. They are mutable because paint() is const, and
// all belong to one tile size and pixel ratio.
class CompressTileDelegate final : public QStyledItemDelegate
{
public:
    CompressTileDelegate(CompressToolGrid *grid, CompressToolController *controller, ToolThumbs *thumbs)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
        , m_controller(controller)
        , m_thumbs(thumbs)
    {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {m_grid->tileSide(), m_grid->tileSide()};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The dialog schedules its reload instead of running it at once, so the view can ask for a
        // row the controller no longer has.
        if (!m_controller || index.row() >= m_controller->items().size())
            return;
        const CompressItem &item = m_controller->items().at(index.row());
        const QRect r = option.rect;
        const qreal dpr = m_grid->devicePixelRatioF();
        if (r.size() != m_tile || dpr != m_dpr) {
            // The new size is stored first, since roundedTile() draws to m_tile and m_dpr;
            // everything made for the old size is dropped and rebuilt on demand.
            m_tile = r.size();
            m_dpr = dpr;
            m_backdrop = {};
            m_hoverShade = {};
            m_cut.clear();
        }
        // The tile and its picture are drawn once, cut to the tile's rounded
        // shape, and copied at every repaint: a rounded fill or a clipped,
        // scaled picture is a blend Qt splits across its global pool, and a
        // running batch repaints the grid as each photo changes status.
        p->save();
        if (m_backdrop.isNull())
            m_backdrop = roundedTile([](QPainter &q, const QRectF &tile) { q.fillRect(tile, Theme::surface); });
        copyCanvas(*p, r.topLeft(), m_backdrop, r);
        // Null until the thumbnail is loaded; the bare backdrop shows meanwhile, and the ready
        // signal brings the tile back here.
        const QImage thumb = m_thumbs->image(item.source(), int(kThumbWidth * dpr));
        const bool started = m_controller->status() != CompressToolController::Idle;
        if (!thumb.isNull()) {
            p->setOpacity(started && item.status == CompressItem::Waiting ? 0.5 : 1.0);
            copyCanvas(*p, r.topLeft(), cutThumb(item.source(), thumb), r);
            p->setOpacity(1.0);
        }
        if (!started && !(option.state & QStyle::State_MouseOver)) {
            p->restore();
            return;
        }
        p->setRenderHint(QPainter::Antialiasing);
        // A started run shows the badge instead of the hover layer, so there is no remove button
        // to press; mouseReleaseEvent() keeps the same rule.
        if (started) {
            paintBadge(p, r, item);
        } else {
            // The shade under the pointer, cut to the tile like the rest.
            if (m_hoverShade.isNull())
                m_hoverShade =
                    roundedTile([](QPainter &q, const QRectF &tile) { q.fillRect(tile, QColor(0, 0, 0, 0xA6)); });
            copyCanvas(*p, r.topLeft(), m_hoverShade, r);
            paintHover(p, r, item);
        }
        p->restore();
    }

private:
    // A clear image the tile's size in device pixels, with what `draw` paints
    // cut to the tile's rounded shape.
    template <class Draw> QImage roundedTile(Draw draw) const
    {
        QImage out = clearCanvas(m_tile, m_dpr);
        QPainter q(&out);
        q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF tile{QPointF(), QSizeF(m_tile)};
        QPainterPath clip;
        clip.addRoundedRect(tile, kRadius, kRadius);
        q.setClipPath(clip);
        draw(q, tile);
        return out;
    }

    // The thumbnail cropped to fill the square, kept while it is the same one.
    const QImage &cutThumb(const QString &file, const QImage &thumb) const
    {
        // The cache key of a QImage tells one image from another, so a newly loaded thumbnail of
        // the same file gets a fresh cut rather than the old one.
        const QString key = file + QLatin1Char('|') + QString::number(thumb.cacheKey());
        if (const QImage *hit = m_cut.object(key))
            return *hit;
        auto *cut = new QImage(roundedTile([&thumb](QPainter &q, const QRectF &tile) {
            // Expanding covers the whole square and the clip cuts the overhang: a 200x100
            // thumbnail on a 160x160 tile becomes 320x160, placed at (-80, 0), and loses 80 pixels
            // on each side.
            const QSizeF scaled = QSizeF(thumb.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
            q.drawImage(QRectF(tile.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), thumb);
        }));
        // The cache owns the cut and counts its cost in KiB, at least 1. The reference returned
        // below holds only until an insert or clear() drops the entry; paint() copies from it at
        // once.
        m_cut.insert(key, cut, int(std::max<qint64>(1, cut->sizeInBytes() / 1024)));
        return *m_cut.object(key);
    }

    static void paintBadge(QPainter *p, const QRect &r, const CompressItem &item)
    {
        QString text;
        QColor fill;
        switch (item.status) {
        case CompressItem::Compressing:
            text = QStringLiteral("压缩中");
            fill = Theme::accent;
            break;
        case CompressItem::Done:
            text = QStringLiteral("已完成");
            fill = QColor(0, 0, 0, 0xB3);
            break;
        case CompressItem::Failed:
            text = QStringLiteral("失败");
            fill = Theme::attention;
            break;
        default:
            return;
        }
        p->setFont(Theme::font(11));
        // The font must be set before measuring. The 26 is 20 for the mark on the left, 4 on the
        // right and 2 spare, matching the text rectangle below: a text 33 wide makes a badge of 59
        // and gets 35 to stand in.
        const int w = p->fontMetrics().horizontalAdvance(text) + 26;
        const QRect badge(r.right() - w - 5, r.top() + 5, w, 20);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(badge, 10, 10);
        const QColor ink = item.status == CompressItem::Compressing ? Theme::onAccent : Theme::textPrimary;
        const QRectF mark(badge.left() + 7, badge.top() + 5, 10, 10);
        p->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        if (item.status == CompressItem::Compressing) {
            // Angles are in sixteenths of a degree: from twelve o'clock, three quarters of the way
            // round clockwise, which leaves the upper left quarter open.
            p->drawArc(mark, 90 * 16, -270 * 16); // a ring caught mid-turn
        } else if (item.status == CompressItem::Done) {
            p->drawPolyline(QPolygonF{mark.topLeft() + QPointF(0, 5), mark.topLeft() + QPointF(4, 9),
                                      mark.topLeft() + QPointF(10, 1)});
        } else {
            p->drawLine(mark.topLeft() + QPointF(1, 1), mark.bottomRight() - QPointF(1, 1));
            p->drawLine(mark.topRight() + QPointF(-1, 1), mark.bottomLeft() + QPointF(1, -1));
        }
        p->drawText(badge.adjusted(20, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }

    // The name, the size and the remove button over the shade.
    static void paintHover(QPainter *p, const QRect &r, const CompressItem &item)
    {
        p->setPen(Theme::textPrimary);
        p->setFont(Theme::font(12));
        const QRect textArea = r.adjusted(10, 10, -10, -44);
        const QString name = QFileInfo(item.file).fileName();
        // At most two lines: the second is cut with an ellipsis.
        const QFontMetrics fm = p->fontMetrics();
        QString first = name;
        QString second;
        if (fm.horizontalAdvance(name) > textArea.width()) {
            // The first line loses characters from its end until it fits, but keeps at least one,
            // so the loop ends however narrow the tile is; the rest goes to the second line.
            int cut = name.size();
            while (cut > 1 && fm.horizontalAdvance(name.left(cut)) > textArea.width())
                --cut;
            first = name.left(cut);
            second = fm.elidedText(name.mid(cut), Qt::ElideRight, textArea.width());
        }
        p->drawText(textArea, Qt::AlignLeft | Qt::AlignTop, second.isEmpty() ? first : first + '\n' + second);
        p->setPen(Theme::textMuted);
        // Placed below two lines of name even when there is only one, so the size stays at the
        // same height on each tile.
        p->drawText(textArea.adjusted(0, fm.lineSpacing() * 2 + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    CommonUtil::getFileSize(fileSize(item.source())));
        const QRect button = CompressToolGrid::removeButtonRect(r);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(255, 255, 255, 0x33));
        p->drawRoundedRect(button, 4, 4);
        p->setPen(Theme::textPrimary);
        p->drawText(button, Qt::AlignCenter, QStringLiteral("删除"));
    }

    static constexpr qreal kRadius = 6;
    static constexpr int kCutKib = 32 * 1024; // some 350 tiles of 160 pixels

    CompressToolGrid *m_grid;
    QPointer<CompressToolController> m_controller;
    ToolThumbs *m_thumbs;
    mutable QSize m_tile;
    mutable qreal m_dpr = 0;
    mutable QImage m_backdrop;
    mutable QImage m_hoverShade;
    mutable QCache<QString, QImage> m_cut{kCutKib};
};

} // namespace

CompressToolGrid::CompressToolGrid(CompressToolController *controller, QWidget *parent)
    : QListView(parent)
    , m_controller(controller)
    , m_model(new ToolPhotoModel(this))
    , m_thumbs(new ToolThumbs(this))
{
    setObjectName(QStringLiteral("compressGrid"));
    ToolWidgets::setUpTileGrid(this);
    setSpacing(0);
    setModel(m_model);
    setItemDelegate(new CompressTileDelegate(this, controller, m_thumbs));
    connect(m_thumbs, &ToolThumbs::ready, m_model, &ToolPhotoModel::touchPath);
    connect(controller, &CompressToolController::itemChanged, m_model, &ToolPhotoModel::touch);
    reload();
}

// Rows follow the order of the controller's items, which the delegate and removeRequested rely on.
// Without a controller the grid is emptied.
void CompressToolGrid::reload()
{
    QStringList paths;
    QStringList names;
    if (m_controller) {
        for (const CompressItem &item : m_controller->items()) {
            paths << item.source();
            names << QFileInfo(item.file).fileName();
        }
    }
    m_model->setPaths(paths, names);
}

// Shared by the painting and the click test, so what is drawn is what can be pressed. On a
// 160-pixel tile at the origin, bottom() is 159, so the button spans 10 to 149 across and 125 to
// 150 down.
QRect CompressToolGrid::removeButtonRect(const QRect &tile)
{
    return {tile.left() + 10, tile.bottom() - 34, tile.width() - 20, 26};
}

void CompressToolGrid::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    relayoutTiles();
}

void CompressToolGrid::relayoutTiles()
{
    // The view keeps room for its scroll bar when it wraps, shown or not.
    const int width =
        viewport()->width() - (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
    // Each cell holds a tile and the gap after it: five cells fill the width.
    // (A pixel to spare: the view wraps a cell that ends exactly at the edge.)
    const int side = std::max(60, (width - 1 - kColumns * kGap) / kColumns);
    // The grid size is invalid until it is first set, so the first pass lays out even if the side
    // already matches; later, a resize too small to change the side skips the layout.
    if (side == m_side && gridSize().isValid())
        return;
    // With five columns and a gap of, say, 10, a width of 711 gives a side of (711 - 1 - 50) / 5 =
    // 132, and five cells of 142 take 710.
    m_side = side;
    setGridSize(QSize(side + kGap, side + kGap));
    doItemsLayout();
}

void CompressToolGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_controller || m_controller->status() != CompressToolController::Idle)
        return;
    // The position is in viewport coordinates, as indexAt() and visualRect() expect; a release
    // past the last tile gives an invalid index and is ignored.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && removeButtonRect(visualRect(index)).contains(event->position().toPoint()))
        Q_EMIT removeRequested(index.row());
}
