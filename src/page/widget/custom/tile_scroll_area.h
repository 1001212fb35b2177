#pragma once

#include <QAbstractScrollArea>
#include <QPoint>

#include <optional>

// The scroll area the photo grids and the viewers' strips are built on: tiles
// painted in the viewport (no widget per photo), the tile under the pointer
// remembered, laid out again when the size changes, and reachedEnd once
// scrolled to the end.
class TileScrollArea : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileScrollArea)
public:
    // The tile at a point of the viewport; below zero over none.
    [[nodiscard]] virtual int indexAt(QPoint viewportPos) const = 0;
    // The tile under the pointer, or -1.
    [[nodiscard]] int hoveredIndex() const { return m_hovered; }

signals:
    // Scrolled to the end (at a position other than the start).
    void reachedEnd();

protected:
    // reachedEnd is told by scrolling along `endAxis`; with none, the area
    // tells it itself.
    TileScrollArea(std::optional<Qt::Orientation> endAxis, QWidget *parent);

    // Places the tiles for the viewport's size.
    virtual void relayout() = 0;
    // The tile under the pointer changed (hoveredIndex()): by default a repaint.
    virtual void hoverChanged();
    void setHovered(int index);

    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<Qt::Orientation> m_endAxis;
    int m_hovered = -1;
};
