#pragma once

#include "page/widget/custom/tile_recycler.h"

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPointer>

#include <functional>

class DragTracker;
class Timer;

// A virtual grid of equal cards that the user reorders by dragging, with an
// optional fixed first tile (a create tile) that is never dragged and never
// a place to drop on. Card widgets exist only for the rows on or near the
// screen and are handed from item to item as the list scrolls (keyed by the
// item's id, so a card keeps its item while it stays on screen): a change of
// the list costs the cards on screen, however long the list grows.
//
// A press on a card followed by a move starts a drag at once; the card
// follows the pointer, the others make room, the grid scrolls when the
// pointer nears its top or bottom, and the release reports (from, to) as
// list indexes, also when both are equal. A press and release without a move
// is the card's own click.
class ReorderableGrid final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReorderableGrid)
public:
    struct Metrics
    {
        int spacing = 40;   // between tiles, both ways
        qreal aspect = 0.7; // width : height
        QMargins insets{30, 0, 30, 50};
    };
    using MakeCard = std::function<QWidget *(QWidget *parent)>;
    using BindCard = std::function<void(QWidget *card, int index)>;
    using KeyAt = std::function<qint64(int index)>;

    static constexpr int kEdgeScrollZone = 48; // pointer this near an edge scrolls while dragging
    static constexpr int kEdgeScrollStep = 24; // pixels a tick

    ReorderableGrid(MakeCard make, BindCard bind, KeyAt key, QWidget *parent = nullptr);
    ~ReorderableGrid() override;

    // The fixed first tile (taken over), or none.
    void setLeading(QWidget *tile);
    [[nodiscard]] QWidget *leading() const { return m_leading; }
    void setMetrics(const Metrics &metrics);
    void setColumns(int columns);
    [[nodiscard]] int columns() const { return m_columns; }
    void setDragEnabled(bool enabled) { m_dragEnabled = enabled; }

    // Takes the item count again: lays the tiles out and rebinds the cards on screen.
    void sync(int count);
    [[nodiscard]] int count() const { return m_count; }
    void scrollToTop();
    void scrollToEnd();

    [[nodiscard]] QSize tileSize() const { return m_tile; }
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    // Where tile `tile` (0 is the leading tile when there is one) sits, in content coordinates.
    [[nodiscard]] QRect tileRect(int tile) const;
    // The cards placed now, in list order, and the one of an item.
    [[nodiscard]] QList<QWidget *> cards() const { return m_cards.placed(); }
    [[nodiscard]] QWidget *cardFor(qint64 key) const { return m_cards.tileFor(key); }
    [[nodiscard]] int indexOfCard(QWidget *card) const { return m_cards.indexOf(card); }
    // Every card widget made so far, placed or spare.
    [[nodiscard]] int cardWidgets() const { return m_cards.created(); }

    // The drag, as the pointer drives it (viewport coordinates); also for
    // tools that move cards without a mouse.
    [[nodiscard]] bool isDragging() const { return m_from >= 0; }
    [[nodiscard]] int dragTarget() const { return m_to; }
    void beginDrag(int index, const QPoint &grabOffset);
    void dragTo(const QPoint &viewportPos);
    void endDrag();
    // Drops the drag without reporting it (the card goes back).
    void cancelDrag();

signals:
    void reordered(int from, int to);
    // The scroll position changed (not by a relayout).
    void scrolled(int value, int maximum);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    using Slot = TileRecycler<QWidget>::Slot;
    void relayout();
    void place();
    [[nodiscard]] int lead() const { return m_leading ? 1 : 0; }
    // The card index shown at display place `place` while dragging.
    [[nodiscard]] int displayPlace(int index) const;
    [[nodiscard]] int targetAt(const QPoint &viewportPos) const;
    void edgeScroll();

    MakeCard m_make;
    BindCard m_bind;
    KeyAt m_key;
    Metrics m_metrics;
    int m_columns = 3;
    int m_count = 0;
    QSize m_tile;
    int m_contentHeight = 0;
    bool m_relayingOut = false;
    bool m_dragEnabled = true;
    QPointer<QWidget> m_leading;
    TileRecycler<QWidget> m_cards;
    DragTracker *m_tracker;
    Timer *m_edgeTimer;
    // The drag: the card's list index, the place it would drop on, the
    // pointer (viewport) and where it holds the card.
    int m_from = -1;
    int m_to = -1;
    qint64 m_dragKey = 0; // the dragged item, followed when the list changes under it
    QPoint m_pointer;
    QPoint m_grab;
};
