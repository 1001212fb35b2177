#pragma once

#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/viewer_pictures.h"
#include "page/widget/custom/viewer_strip.h"

#include <QColor>
#include <QSize>
#include <QWidget>

class IconButton;
class ProgressRing;
class ZoomImageView;

// The body of a large-photo viewer: the photo on the pan-and-zoom view with
// the previous and next arrows over it and a ring while its picture is on its
// way, the strip of thumbnails under it, and the look-ahead that decodes the
// photo shown and its neighbours at the size they are drawn, so a step finds
// its picture ready. Each viewer puts its title bar, side panel and keys
// around it and gives its look and where each photo's pictures are.
class ViewerFrame final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerFrame)
public:
    struct Look
    {
        QSize arrow{40, 40};
        int arrowGlyph = 24;
        int arrowMargin = 10;  // from the photo area's sides
        KitIcon previousGlyph; // a chevron when empty
        KitIcon nextGlyph;
        int stripGap = 20;     // between the photo area and the strip
        int bottomGap = 20;    // under the strip
        int ringDiameter = 32; // 0: no ring (the viewer shows its own)
        qreal ringStroke = 4.5;
        ViewerStrip::Look strip;
    };

    ViewerFrame(const Look &look, ViewerPictures::PhotoAt photoAt, ViewerPictures::DetailPx detailPx,
                ViewerStrip::ThumbAt thumbAt, QWidget *parent = nullptr);

    [[nodiscard]] ZoomImageView *zoomView() const { return m_zoom; }
    [[nodiscard]] ViewerStrip *strip() const { return m_strip; }
    [[nodiscard]] ViewerPictures *pictures() const { return m_pictures; }
    [[nodiscard]] IconButton *previousButton() const { return m_previous; }
    [[nodiscard]] IconButton *nextButton() const { return m_next; }
    [[nodiscard]] ProgressRing *ring() const { return m_ring; }

    // The number of photos (the list changed).
    void setCount(int count);
    [[nodiscard]] int count() const { return m_count; }
    // Shows photo `index` (-1: none) and frames its thumbnail; a step resets
    // the zoom, a thumbnail's tap keeps it.
    void showPhoto(int index, bool resetZoom = true);
    // Whether the arrows may show at all (as far as there is a neighbour).
    void setArrowsAllowed(bool allowed);

signals:
    void previousClicked();
    void nextClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverlays();
    void refreshArrows();

    const Look m_look;
    ZoomImageView *m_zoom;
    ViewerPictures *m_pictures;
    ViewerStrip *m_strip;
    ProgressRing *m_ring = nullptr;
    IconButton *m_previous;
    IconButton *m_next;
    int m_count = 0;
    int m_index = -1;
    bool m_arrowsAllowed = true;
};
