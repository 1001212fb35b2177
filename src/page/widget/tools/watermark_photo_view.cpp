/*
 * Shows the current photo in a view that zooms and pans, and lays the watermark over it. A
 * controller signal leads to refresh, which loads the mark picture if needed and asks for a
 * repaint; paintOverlay then reads offset, angle and opacity afresh, so no copy of them is kept
 * here. Painting and mouse handling both start from markBox, which keeps the mark that is seen and
 * the one that can be grabbed in the same place. Drags go back to the controller as offsets.
 */
#include "page/widget/tools/watermark_photo_view.h"

#include "controller/tools/watermark_tool_controller.h"
#include "page/widget/custom/progress_ring.h"
#include "platform/clock.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>

namespace {

// QFont takes only pixel sizes above zero, so 0 becomes 1. markBox measures with this font and
// paintOverlay draws with it; both must use the same one.
QFont markFont(int size)
{
    QFont font; // the application's text style, as the export draws it
    font.setPixelSize(std::max(1, size));
    return font;
}

// Brings any angle into 0 to 359. In C++ the result of % keeps the sign of the dividend, so -90
// stays -90 and needs the added turn to become 270; 360 gives 0.
int wholeTurn(int degrees)
{
    return ((degrees % 360) + 360) % 360;
}

} // namespace

WatermarkPhotoView::WatermarkPhotoView(WatermarkToolController *controller, QWidget *parent)
    : ZoomImageView(parent)
    , m_controller(controller)
    , m_ring(new ProgressRing(this, kRingSize, 3))
{
    setObjectName(QStringLiteral("watermarkPhotoView"));
    setFit(Fit::ContainNoUpscale);
    m_ring->hide();
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The dialog deletes this view when the last photo goes while the controller lives on, so the
    // callbacks hold a guarded pointer and answer with an empty size once it is null.
    QPointer<WatermarkPhotoView> self(this);
    controller->areaKey.attach([self] { return self ? QSizeF(self->size()) : QSizeF(); });
    controller->photoKey.attach([self] { return self && self->hasImage() ? self->imageRect().size() : QSizeF(); });
    controller->markKey.attach([self] {
        if (!self || !self->m_controller || self->m_markPicture.image().isNull() ||
            self->m_controller->waterType() != WatermarkToolController::ImageMark ||
            self->m_controller->displayType() != WatermarkToolController::Single)
            return QSizeF();
        // The width before scaling; markBox applies the scale. The null test above also keeps the
        // division away from a zero width.
        const qreal w = WatermarkToolController::kPreviewMarkWidth;
        return QSizeF(w, w * self->m_markPicture.image().height() / self->m_markPicture.image().width());
    });

    // A photo that cannot be read shows as none.
    for (auto arrived : {&RemotePicture::ready, &RemotePicture::failed})
        connect(&m_photoPicture, arrived, this, [this] { setImage(m_photoPicture.image()); });
    connect(&m_markPicture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
    connect(controller, &Controller::changed, this, &WatermarkPhotoView::refresh);
    connect(this, &ZoomImageView::imageRectChanged, this, [this] {
        placeRing();
        scheduleSizeCheck();
    });
    connect(this, &ZoomImageView::transformChanged, this, &WatermarkPhotoView::placeRing);
    refresh();
}

WatermarkPhotoView::~WatermarkPhotoView() = default;

void WatermarkPhotoView::setPhoto(const QString &path)
{
    // The dialog calls this on every controller change; without this test each slider step would
    // load the same photo again.
    if (path == m_photo)
        return;
    m_photo = path;
    m_photoPicture.setFile(path, QSize(kMaxPhotoWidth, 0));
    if (path.isEmpty())
        setImage(QImage());
}

void WatermarkPhotoView::refresh()
{
    if (!m_controller)
        return;
    const QString mark = m_controller->waterImage().value_or(QString());
    if (mark != m_markPath) {
        m_markPath = mark;
        m_markPicture.setFile(mark, QSize(kMarkDecodeWidth, 0));
    }
    const bool ringShown =
        m_controller->displayType() == WatermarkToolController::Tiled && m_controller->isPreviewLoading();
    m_ring->setVisible(ringShown);
    placeRing();
    update();
    scheduleSizeCheck();
}

// Gathers a burst of changes into one check. Later calls return until the wait ends, and nothing
// is lost because the sizes are read when the timer fires: changes at 0, 100 and 250 ms give one
// check at about 300 ms.
void WatermarkPhotoView::scheduleSizeCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    // After the layout has settled: a new pattern only when the photo is shown at another size.
    Clock::instance().singleShot(std::chrono::milliseconds(kSettleMs), this, [this] {
        // Cleared before the early returns, or one skipped check would block all later ones.
        m_checkPending = false;
        WatermarkToolController *c = m_controller;
        // Closed: its dialog has gone and taken it off the registry.
        if (!c || c->isClosed() || m_photo.isEmpty())
            return;
        const QSizeF shown = c->photoKey.size();
        if (!c->previewSize() || *c->previewSize() != shown)
            c->updateWatermarkData();
    });
}

// The ring is a child widget and does not follow the zoom, so the photo's centre is mapped to view
// coordinates first. With the centre at (200, 150) the 30 px square starts at (185, 135).
void WatermarkPhotoView::placeRing()
{
    const QRectF box = imageRect();
    const QPointF centre = box.isEmpty() ? QRectF(rect()).center() : mapFromContent(box.center());
    m_ring->setGeometry(int(centre.x()) - kRingSize / 2, int(centre.y()) - kRingSize / 2, kRingSize, kRingSize);
}

bool WatermarkPhotoView::showsSingleMark() const
{
    if (!m_controller || !hasImage() || m_controller->displayType() != WatermarkToolController::Single)
        return false;
    return m_controller->waterType() == WatermarkToolController::TextMark ? !m_controller->waterText().isEmpty()
                                                                          : !m_markPicture.image().isNull();
}

QRectF WatermarkPhotoView::markBox() const
{
    if (!showsSingleMark())
        return {};
    const QPointF centre = imageRect().center() + m_controller->waterOffset().value_or(QPointF());
    QSizeF size;
    if (m_controller->waterType() == WatermarkToolController::TextMark) {
        const QFontMetricsF metrics(markFont(m_controller->waterTextSize()));
        size = QSizeF(metrics.horizontalAdvance(m_controller->waterText()), metrics.height());
    } else {
        // A scale of 150 gives one and a half times the base width, and the height follows the
        // picture's proportions.
        const qreal w = WatermarkToolController::kPreviewMarkWidth * m_controller->scale() / 100.0;
        size = QSizeF(w, w * m_markPicture.image().height() / m_markPicture.image().width());
    }
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

QPolygonF WatermarkPhotoView::markOutline() const
{
    const QRectF box = markBox();
    if (box.isEmpty())
        return {};
    const QPointF c = box.center();
    // Qt applies the left factor first: the centre goes to the origin, the box turns there and
    // goes back. viewTransform then adds zoom and pan, which gives the coordinates that mouse
    // events use.
    const QTransform turn = QTransform::fromTranslate(-c.x(), -c.y()) *
                            QTransform().rotate(wholeTurn(m_controller->rotate())) *
                            QTransform::fromTranslate(c.x(), c.y());
    return viewTransform().map(turn.map(QPolygonF(box)));
}

void WatermarkPhotoView::paintOverlay(QPainter &p, const QRectF &imageRect)
{
    if (!m_controller || imageRect.isEmpty())
        return;
    if (m_controller->displayType() == WatermarkToolController::Tiled) {
        const QImage &pattern = m_controller->previewImage();
        if (!m_controller->isPreviewLoading() && !pattern.isNull())
            p.drawImage(imageRect, pattern);
        return;
    }
    const QRectF box = markBox();
    if (box.isEmpty())
        return;
    const QPointF c = box.center();
    p.setOpacity(m_controller->opacity() / 100.0);
    if (const int degrees = wholeTurn(m_controller->rotate())) {
        // Painter calls act on the drawn points in reverse order, so this is the same turn about
        // the centre as in markOutline.
        p.translate(c);
        p.rotate(degrees);
        p.translate(-c);
    }
    if (m_controller->waterType() == WatermarkToolController::TextMark) {
        const QFont font = markFont(m_controller->waterTextSize());
        p.setFont(font);
        p.setPen(WatermarkToolController::displayColor(m_controller->waterTextColor()));
        // drawText takes the baseline, so the ascent is added to the top of the box.
        p.drawText(QPointF(box.left(), box.top() + QFontMetricsF(font).ascent()), m_controller->waterText());
    } else {
        p.drawImage(box, m_markPicture.image());
    }
}

void WatermarkPhotoView::mousePressEvent(QMouseEvent *event)
{
    // The base class never sees a press that starts a drag, so the matching moves and release are
    // kept from it too.
    if (event->button() == Qt::LeftButton && markOutline().containsPoint(event->position(), Qt::OddEvenFill)) {
        m_draggingMark = true;
        m_lastDrag = event->position();
        event->accept();
        return;
    }
    ZoomImageView::mousePressEvent(event);
}

void WatermarkPhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_draggingMark) {
        // Screen pixels over the zoom are preview units: the mark stays under the pointer.
        const QPointF delta = (event->position() - m_lastDrag) / zoom();
        // Each move is measured from the previous one: 30 px at zoom 2 adds 15 units to the
        // offset.
        m_lastDrag = event->position();
        if (m_controller)
            m_controller->moveWaterOffset(delta);
        event->accept();
        return;
    }
    if (!isPanning()) {
        if (markOutline().containsPoint(event->position(), Qt::OddEvenFill))
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
    }
    ZoomImageView::mouseMoveEvent(event);
}

void WatermarkPhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_draggingMark && event->button() == Qt::LeftButton) {
        m_draggingMark = false;
        event->accept();
        return;
    }
    ZoomImageView::mouseReleaseEvent(event);
}

void WatermarkPhotoView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && markOutline().containsPoint(event->position(), Qt::OddEvenFill)) {
        m_draggingMark = false;
        if (m_controller)
            m_controller->setWaterOffset(std::nullopt);
        event->accept();
        return;
    }
    ZoomImageView::mouseDoubleClickEvent(event);
}
