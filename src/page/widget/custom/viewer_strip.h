#pragma once

#include "page/widget/custom/tile_scroll_area.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class PhotoThumbs;
class Timer;

// The strip of thumbnails under a large-photo viewer: a row of tiles painted
// for those in view only (no widget per photo), each decoded at the size
// shown, the current one framed. A press on a tile is told with where it
// fell; the wheel scrolls the strip, and a step can bring a tile into view
// animated over 300 ms on the program's clock. Each viewer gives its look,
// the picture of each photo, and what it paints over a tile.
class ViewerStrip final : public TileScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerStrip)
public:
    static constexpr int kScrollMs = 300;

    enum class Fit
    {
        Contain, // the whole picture, centred
        Cover    // the tile filled, the picture cut
    };
    enum class Easing
    {
        Linear,
        OutCubic
    };
    enum class Align
    {
        Start,  // the tile at the strip's leading edge, as far as it scrolls
        Visible // scrolled only as far as the tile needs to be seen whole
    };
    struct Look
    {
        QSize tile{55, 55};
        int gap = 10;
        int pad = 10;       // before the first tile and after the last
        int height = 70;    // of the strip, a scroll bar included
        int maxWidth = 700; // as wide as its tiles up to this; 0: as wide as it is laid out
        QColor panel;       // a rounded backdrop behind the tiles; none when invalid
        QColor tileFill;    // none when invalid
        QColor tileHover;   // under the pointer; tileFill when invalid
        int radius = 0;     // of each tile's corners
        int inset = 0;      // between a tile's edge and its picture
        Fit fit = Fit::Contain;
        qreal frameWidth = 0; // 0: a hairline
        QColor frame;         // of the other tiles; none when transparent
        QColor currentFrame;
        bool scrollBar = false; // a thin bar under the tiles, always shown
        Easing easing = Easing::Linear;
    };
    struct Thumb
    {
        QString source; // a web address, or a file with localFile
        bool localFile = false;
    };
    using ThumbAt = std::function<Thumb(int index)>;
    // Painted over tile `index` after its picture and frame.
    using Overlay = std::function<void(QPainter &p, const QRect &tile, int index)>;

    ViewerStrip(const Look &look, ThumbAt thumbAt, QWidget *parent = nullptr);
    ~ViewerStrip() override;

    void setCount(int count);
    [[nodiscard]] int count() const { return m_count; }
    void setCurrent(int index);
    [[nodiscard]] int current() const { return m_current; }
    void setOverlay(Overlay overlay);
    // Repaints the tiles (what the overlay shows changed).
    void refresh();

    void scrollTo(int index, Align align = Align::Start, bool animated = false);
    // To `offset` pixels from the start, as far as the strip scrolls.
    void scrollToOffset(int offset, bool animated = false);
    [[nodiscard]] int offset() const;
    // Where the strip is going (its offset once an animation ends).
    [[nodiscard]] int targetOffset() const { return m_to; }
    [[nodiscard]] bool isScrolling() const;

    // In the strip's own coordinates.
    [[nodiscard]] QRect tileRect(int index) const;
    [[nodiscard]] int indexAt(QPoint pos) const override;
    [[nodiscard]] PhotoThumbs *thumbs() const { return m_thumbs; }
    // The picture tile `index` drew, as decoded; null when it has none in memory.
    [[nodiscard]] QImage picture(int index) const;
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void tapped(int index, QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The rounded backdrop at the viewport's size.
    const QImage &panelPicture(qreal dpr);
    [[nodiscard]] int contentWidth() const;
    [[nodiscard]] int maxOffset() const;
    [[nodiscard]] int tileX(int index) const;
    void relayout() override;
    void step();
    void paintTile(QPainter &p, int index, const QRect &r, qreal dpr);
    enum class Layer
    {
        Fill,
        Frame
    };
    // A tile's backdrop or outline in `color`, as drawn once.
    const QImage &tileLayer(Layer layer, const QColor &color, qreal dpr);
    QImage preparedPicture(const Thumb &thumb, QSize tile, qreal dpr);
    // The size a tile's picture is decoded at.
    [[nodiscard]] QSize decodePx(QSize tile, qreal dpr) const;

    static constexpr int kPreparedKept = 96;
    static constexpr qsizetype kDecodedBytes = 24 * 1024 * 1024;

    const Look m_look;
    ThumbAt m_thumbAt;
    Overlay m_overlay;
    int m_count = 0;
    int m_current = 0;
    int m_from = 0;
    int m_to = 0;
    qint64 m_animationStart = 0;
    Timer *m_animation;
    PhotoThumbs *m_thumbs;
    QHash<QString, QImage> m_prepared; // each picture as its tile draws it
    QHash<QString, QImage> m_decoded;  // and as it was decoded
    qsizetype m_decodedBytes = 0;
    qreal m_preparedDpr = 0;
    QHash<quint64, QImage> m_layers; // by layer and colour
    qreal m_layerDpr = 0;
    QImage m_panel; // the backdrop at the viewport's size, drawn once
};
