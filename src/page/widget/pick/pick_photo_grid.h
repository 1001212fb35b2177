#pragma once

#include "page/widget/custom/tile_scroll_area.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSet>

class PickTapRule;
class PictureSet;

// The picking runs' grid of photos, painted rather than built of widgets so
// a folder of thousands costs only the tiles on screen. Columns are the
// width over 300, 15 px apart; the on-site run stacks tiles at their own
// proportions in the shortest column (masonry), the local run shows squares.
// Thumbnails are decoded 500 px wide off the UI loop through the image
// loader's cache. A tile shows its pick mark, an optional ribbon ("推荐",
// "5星") and, under the pointer, a veil with "双击看大图" and the "备注"
// button. Taps follow the tap rule (PickTapRule), timed by the events.
class PickPhotoGrid final : public TileScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickPhotoGrid)
public:
    enum class Layout
    {
        Masonry,
        Square
    };
    struct Tile
    {
        QString key;     // the draft's id or the file's path
        QString source;  // the thumbnail's address, or the file's path
        qreal ratio = 1; // height over width
        bool picked = false;
        QString ribbon; // empty for none
    };
    static constexpr int kColumnWidth = 300;
    static constexpr int kGap = 15;
    static constexpr int kThumbWidth = 500;
    static constexpr int kMark = 24;
    static constexpr QSize kRemarkButton{75, 26};

    explicit PickPhotoGrid(Layout layout, QWidget *parent = nullptr);
    ~PickPhotoGrid() override;

    void setTiles(QList<Tile> tiles);
    [[nodiscard]] const QList<Tile> &tiles() const { return m_tiles; }
    void setRemarkOffered(bool offered);
    [[nodiscard]] int columns() const;
    // Where a tile and its "备注" button lie in the viewport's coordinates.
    [[nodiscard]] QRect tileRect(int index) const;
    [[nodiscard]] QRect remarkRect(int index) const;
    [[nodiscard]] int indexAt(QPoint viewportPos) const override;
    [[nodiscard]] PickTapRule *tapRule() const { return m_tap; }
    // Thumbnails decoded and shown, of the tiles on screen.
    [[nodiscard]] bool visibleThumbnailsReady() const;

signals:
    void tapped(int index);
    void doubleTapped(int index);
    void remarkRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void relayout() override;
    void hoverChanged() override;
    [[nodiscard]] int indexOfKey(const QString &key) const;
    [[nodiscard]] QImage thumbnail(const Tile &tile);
    void paintTile(QPainter &p, const Tile &tile, const QRectF &r, bool hovered);

    Layout m_layout;
    QList<Tile> m_tiles;
    QList<QRect> m_rects; // content coordinates
    int m_contentHeight = 0;
    bool m_remark = false;
    // Thumbnails already scaled to their tiles, for the tiles of the last paint.
    QHash<QString, QPixmap> m_scaled;
    QHash<QString, QPixmap> m_painting;
    PickTapRule *m_tap;
    PictureSet *m_pictures;
};
