/*
 * Puts together the photo view, its look-ahead, the thumbnail strip and the arrows, and keeps them
 * on the same count and index. setCount and showPhoto pass their value to both m_pictures and
 * m_strip, then work out the arrows again. The arrows and the ring are children of the view
 * outside any layout, so an event filter places them whenever the view is resized. Arrow clicks
 * are only passed on as signals; the owner answers with showPhoto.
 */
#include "page/widget/custom/viewer_frame.h"

#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/zoom_image_view.h"

#include <QEvent>
#include <QVBoxLayout>

ViewerFrame::ViewerFrame(const Look &look, ViewerPictures::PhotoAt photoAt, ViewerPictures::DetailPx detailPx,
                         ViewerStrip::ThumbAt thumbAt, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_zoom(new ZoomImageView(this))
    , m_pictures(new ViewerPictures(m_zoom, photoAt, std::move(detailPx), this))
    , m_strip(new ViewerStrip(look.strip, thumbAt, this))
    , m_previous(new IconButton(look.previousGlyph.isNull() ? KitGlyphs::chevron(KitGlyphs::Direction::Left)
                                                            : look.previousGlyph,
                                look.arrowGlyph, m_zoom))
    , m_next(new IconButton(look.nextGlyph.isNull() ? KitGlyphs::chevron(KitGlyphs::Direction::Right) : look.nextGlyph,
                            look.arrowGlyph, m_zoom))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, look.bottomGap);
    column->setSpacing(look.stripGap);
    // The photo keeps its place while a viewer hides it (a comparison over it).
    QSizePolicy keep = m_zoom->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_zoom->setSizePolicy(keep);
    m_zoom->setFit(ZoomImageView::Fit::ContainNoUpscale);
    m_zoom->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_zoom, 1);
    // A strip narrower than the frame sits in the middle; else it spans it.
    column->addWidget(m_strip, 0, look.strip.maxWidth > 0 ? Qt::AlignHCenter : Qt::Alignment());
    m_zoom->installEventFilter(this);
    // While a photo's picture decodes, the strip's thumbnail of the same file
    // stands for it: a held arrow key shows each photo, if soft, and never an
    // empty view.
    m_pictures->setStandIn([strip = m_strip, photoAt = std::move(photoAt), thumbAt = std::move(thumbAt)](int index) {
        const ViewerPictures::Photo photo = photoAt(index);
        const ViewerStrip::Thumb thumb = thumbAt(index);
        // A thumbnail of another file would show the wrong photo; a null image leaves the view
        // empty instead.
        if (photo.source.isEmpty() || photo.source != thumb.source || photo.localFile != thumb.localFile)
            return QImage();
        return strip->picture(index);
    });

    // With a diameter of 0 m_ring stays null, which placeOverlays checks for.
    if (look.ringDiameter > 0) {
        m_ring = new ProgressRing(m_zoom, look.ringDiameter, look.ringStroke);
        m_ring->hide();
        connect(m_pictures, &ViewerPictures::waitingChanged, m_ring, &QWidget::setVisible);
    }
    m_previous->setObjectName(QStringLiteral("previousButton"));
    m_next->setObjectName(QStringLiteral("nextButton"));
    for (IconButton *arrow : {m_previous, m_next}) {
        arrow->setFixedSize(look.arrow);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_previous, &QAbstractButton::clicked, this, &ViewerFrame::previousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &ViewerFrame::nextClicked);
    refreshArrows();
}

void ViewerFrame::setCount(int count)
{
    // The index is left as it was, so a list whose current photo has moved needs a showPhoto after
    // this.
    m_count = std::max(0, count);
    m_pictures->setCount(m_count);
    m_strip->setCount(m_count);
    refreshArrows();
}

void ViewerFrame::showPhoto(int index, bool resetZoom)
{
    m_index = index;
    if (resetZoom)
        m_zoom->setViewTransform(QTransform());
    m_strip->setCurrent(index);
    m_pictures->show(index);
    refreshArrows();
}

void ViewerFrame::setArrowsAllowed(bool allowed)
{
    m_arrowsAllowed = allowed;
    refreshArrows();
}

void ViewerFrame::refreshArrows()
{
    // With 5 photos, index 0 shows just the next arrow, index 4 just the previous one, and index
    // -1 neither.
    m_previous->setVisible(m_arrowsAllowed && m_index > 0);
    m_next->setVisible(m_arrowsAllowed && m_index >= 0 && m_index < m_count - 1);
}

bool ViewerFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The view already has its new size when this event arrives. The event is not consumed, so the
    // view still handles it.
    if (event->type() == QEvent::Resize && watched == m_zoom)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void ViewerFrame::placeOverlays()
{
    const int w = m_zoom->width();
    const int h = m_zoom->height();
    // In a view of 800x600 with 40x40 arrows and a margin of 10, the arrows sit at x 10 and 750,
    // both at y 280.
    m_previous->move(m_look.arrowMargin, (h - m_previous->height()) / 2);
    m_next->move(w - m_look.arrowMargin - m_next->width(), (h - m_next->height()) / 2);
    if (m_ring)
        m_ring->move((w - m_ring->width()) / 2, (h - m_ring->height()) / 2);
}
