#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

class DragTracker;

// Items of different widths in rows that wrap, which the user reorders by
// dragging: a press on an item followed by a move lifts it at once, it
// follows the pointer and the others flow round the place it would drop on;
// the release reports (from, to), also when both are equal. A press and
// release without a move is the item's own click.
class ReorderableWrap final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReorderableWrap)
public:
    explicit ReorderableWrap(QWidget *parent = nullptr);

    void setSpacing(int horizontal, int vertical);
    // Shows these items in this order; the ones shown before are deleted.
    void setItems(const QList<QWidget *> &items);
    [[nodiscard]] const QList<QWidget *> &items() const { return m_items; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The drag, as the pointer drives it (this widget's coordinates).
    [[nodiscard]] bool isDragging() const { return m_from >= 0; }
    [[nodiscard]] int dragTarget() const { return m_to; }
    void beginDrag(int index, const QPoint &grabOffset);
    void dragTo(const QPoint &pos);
    void endDrag();

signals:
    void dropped(int from, int to);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where each item of `order` goes at `width`.
    [[nodiscard]] QList<QRect> layoutFor(const QList<QWidget *> &order, int width) const;
    [[nodiscard]] QList<QWidget *> displayOrder() const;
    void arrange();

    QList<QWidget *> m_items;
    int m_hSpacing = 10;
    int m_vSpacing = 10;
    DragTracker *m_tracker;
    int m_from = -1;
    int m_to = -1;
    QPoint m_pointer;
    QPoint m_grab;
};
