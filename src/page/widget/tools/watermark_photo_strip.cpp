/*
 * Shows the tool's photos as a vertical strip of rounded tiles, with a frame around the current
 * one. The controller holds the photos and the current index; on its `changed` signal refresh()
 * copies the lists into the model, scrolls if the index moved and repaints. The delegate asks the
 * model for each thumbnail, which comes from a bounded cache or is requested from PictureSet, and
 * a picture that arrives later is stored and its rows are drawn again. Clicks go to the
 * controller, not to a selection in the view.
 */
#include "page/widget/tools/watermark_photo_strip.h"

#include "controller/tools/watermark_tool_controller.h"
#include "imaging/picture_set.h"
#include "platform/native_file.h"
#include "widget/theme.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
constexpr qint64 kThumbBudget = 24LL * 1024 * 1024;
constexpr qreal kCorner = 4;
} // namespace

// The photos as rows; thumbnails load on first request and are kept within
// a byte budget.
class WatermarkPhotoStrip::Model final : public QAbstractListModel
{
public:
    explicit Model(QObject *parent)
        : QAbstractListModel(parent)
    {
        // Costs are counted in KiB, here and in remember(), so the limit is 24576 and fits an int
        // easily.
        m_thumbs.setMaxCost(int(kThumbBudget / 1024));
        connect(&m_pictures, &PictureSet::arrived, this, &Model::keep);
    }

    // The photos' sources and the paths they show under.
    void setPhotos(const QStringList &photos, const QStringList &shown)
    {
        // The controller's signal may come for other reasons than a new list, and a needless reset
        // would make the view lay out every row again.
        if (photos == m_photos && shown == m_shown)
            return;
        beginResetModel();
        m_photos = photos;
        m_shown = shown;
        endResetModel();
    }
    void setPixelRatio(qreal ratio) { m_ratio = ratio; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_photos.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_photos.size())
            return {};
        const QString &path = m_photos.at(index.row());
        // The shown path falls back to one made from the source path when `m_shown` has no entry
        // for the row.
        if (role == Qt::ToolTipRole || role == Qt::DisplayRole)
            return m_shown.value(index.row(), NativeFile::shownPath(path));
        if (role != Qt::DecorationRole)
            return {};
        // The cache owns this image and may drop it at a later insert, so a copy is returned;
        // QImage shares the pixels, which makes that cheap.
        if (const QImage *thumb = m_thumbs.object(path))
            return *thumb;
        // One that cannot be read is drawn as an empty tile.
        auto *self = const_cast<Model *>(this);
        // A null image leaves the tile empty; if the picture arrives later, keep() stores it and
        // has the row drawn again. The cast is needed because data() is const while a request and
        // the cache both change the model.
        const QImage image = self->m_pictures.image(path, true, target());
        if (image.isNull())
            return {};
        self->remember(path, image);
        return image;
    }

private:
    // In device pixels, so that thumbnails stay sharp on a dense screen: at a ratio of 1.5 the
    // width is one and a half times `kThumb`. data() and keep() must ask with the same size.
    [[nodiscard]] QSize target() const { return {int(kThumb * m_ratio), 0}; }

    void keep(const QString &path)
    {
        const QImage image = PictureSet::cached(path, true, target());
        if (image.isNull())
            return;
        remember(path, image);
        // The loop goes on after a match, since the same path may stand in several rows.
        for (int row = 0; row < m_photos.size(); ++row) {
            if (m_photos.at(row) == path)
                Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
        }
    }

    void remember(const QString &path, const QImage &image)
    {
        // The cache takes ownership of the new image and may delete it at once if it costs more
        // than the whole budget, so callers go on using their own `image`. An image of 120000
        // bytes costs 117; the minimum of 1 keeps tiny ones from being free.
        m_thumbs.insert(path, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
    }

    QStringList m_photos;
    QStringList m_shown;
    QCache<QString, QImage> m_thumbs;
    PictureSet m_pictures{this};
    qreal m_ratio = 1;
};

class WatermarkPhotoStrip::Delegate final : public QStyledItemDelegate
{
public:
    Delegate(WatermarkPhotoStrip *strip)
        : QStyledItemDelegate(strip)
        , m_strip(strip)
    {}

    // The gap is part of the row's height; paint() puts the tile at the top, which leaves the gap
    // below it.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {kThumb, kThumb + kGap}; }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRectF tile(option.rect.x() + (option.rect.width() - kThumb) / 2.0, option.rect.y(), kThumb, kThumb);
        p->save();
        p->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(tile, kCorner, kCorner);
        p->fillPath(clip, Theme::surface);
        const QImage thumb = index.data(Qt::DecorationRole).value<QImage>();
        if (!thumb.isNull()) {
            // The whole picture is kept inside the square: one twice as wide as high fills the
            // width and half the height, with the surface colour showing above and below.
            const QSizeF fitted = QSizeF(thumb.size()).scaled(tile.size(), Qt::KeepAspectRatio);
            p->setClipPath(clip);
            p->drawImage(QRectF(tile.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), thumb);
            p->setClipping(false);
        }
        const auto *c = m_strip->m_controller.data();
        // The frame follows the controller's index, because the view itself has selection turned
        // off.
        if (c && index.row() == c->currentIndex()) {
            p->setPen(QPen(Qt::white, kFrame));
            p->setBrush(Qt::NoBrush);
            // A pen is centred on its path, so the inset of half its width keeps the frame inside
            // the tile.
            p->drawRoundedRect(tile.adjusted(kFrame / 2, kFrame / 2, -kFrame / 2, -kFrame / 2), kCorner, kCorner);
        }
        p->restore();
    }

private:
    WatermarkPhotoStrip *m_strip;
};

WatermarkPhotoStrip::WatermarkPhotoStrip(WatermarkToolController *controller, QWidget *parent)
    : QListView(parent)
    , m_controller(controller)
    , m_model(new Model(this))
{
    setObjectName(QStringLiteral("watermarkPhotoStrip"));
    m_model->setPixelRatio(devicePixelRatioF());
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_controller)
            m_controller->changeIndex(index.row());
    });
    connect(controller, &Controller::changed, this, &WatermarkPhotoStrip::refresh);
    // Fills the strip at once with photos the controller already holds, without waiting for its
    // next signal.
    refresh();
}

WatermarkPhotoStrip::~WatermarkPhotoStrip() = default;

QRect WatermarkPhotoStrip::rowRect(int row) const
{
    // In viewport coordinates, and empty for a row that does not exist.
    return visualRect(m_model->index(row));
}

void WatermarkPhotoStrip::refresh()
{
    if (!m_controller)
        return;
    // The list must be set before scrolling, as the index refers to the new rows.
    m_model->setPhotos(m_controller->photos(), m_controller->shownPhotos());
    // Scrolling only when the index has moved leaves the user's own scroll position alone on other
    // changes.
    if (m_controller->currentIndex() != m_shownIndex) {
        m_shownIndex = m_controller->currentIndex();
        scrollTo(m_model->index(m_shownIndex));
    }
    // The model knows nothing of the current index and sends no `dataChanged` for it, so the whole
    // viewport is repainted to move the frame.
    viewport()->update();
}
