#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QRect>
#include <QScrollBar>

#include <algorithm>
#include <functional>

// The band of a scrolled grid's content whose tiles are built: the viewport
// and half its height above and below, so pictures load a little before they
// scroll in. Content coordinates.
struct TileBand
{
    int top = 0;
    int bottom = 0;

    [[nodiscard]] static TileBand of(const QAbstractScrollArea &area)
    {
        const int scroll = area.verticalScrollBar()->value();
        const int height = area.viewport()->height();
        const int margin = height / 2;
        return {scroll - margin, scroll + height + margin};
    }
};

// The widgets of a virtual grid: a grid asks for tiles only for the entries
// on or near the screen, and the recycler hands them out. A tile that already
// shows an entry keeps it (its hover and its picture stay); the others come
// from the spare ones, which are hidden, not deleted, so scrolling through a
// long list makes no more widgets than one screen holds.
template <class Tile> class TileRecycler
{
public:
    // One wanted tile: the entry's key (its record's id), its index in the
    // list and where it goes (viewport coordinates).
    struct Slot
    {
        qint64 key = 0;
        int index = 0;
        QRect rect;
    };

    explicit TileRecycler(std::function<Tile *()> make)
        : m_make(std::move(make))
    {}

    // Places a tile for each slot and hides the rest; `bind(tile, slot)` shows
    // the slot's entry on the tile (called for every slot, kept tiles too).
    template <class Bind> void place(const QList<Slot> &wanted, Bind &&bind)
    {
        QHash<qint64, Tile *> byKey;
        for (auto it = m_placed.cbegin(); it != m_placed.cend(); ++it)
            byKey.insert(it.value().key, it.key());
        QHash<Tile *, Slot> placed;
        QList<Tile *> assigned(wanted.size(), nullptr);
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            if (Tile *tile = byKey.take(wanted.at(i).key)) {
                assigned[i] = tile;
                placed.insert(tile, wanted.at(i));
            }
        }
        for (auto it = m_placed.cbegin(); it != m_placed.cend(); ++it) {
            if (!placed.contains(it.key())) {
                it.key()->hide();
                m_spare.append(it.key());
            }
        }
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            Tile *tile = assigned.at(i);
            if (!tile) {
                tile = take();
                placed.insert(tile, wanted.at(i));
            }
            tile->setGeometry(wanted.at(i).rect);
            bind(tile, wanted.at(i));
            tile->show();
        }
        m_placed = std::move(placed);
    }

    // The tiles placed now, in list order.
    [[nodiscard]] QList<Tile *> placed() const
    {
        QList<Tile *> out = m_placed.keys();
        std::sort(out.begin(), out.end(),
                  [this](Tile *a, Tile *b) { return m_placed.value(a).index < m_placed.value(b).index; });
        return out;
    }
    [[nodiscard]] Tile *tileFor(qint64 key) const
    {
        for (auto it = m_placed.cbegin(); it != m_placed.cend(); ++it) {
            if (it.value().key == key)
                return it.key();
        }
        return nullptr;
    }
    // The list index a placed tile shows; -1 for a spare one.
    [[nodiscard]] int indexOf(Tile *tile) const
    {
        const auto it = m_placed.constFind(tile);
        return it == m_placed.cend() ? -1 : it.value().index;
    }
    // Every tile made so far, placed or spare.
    [[nodiscard]] int created() const { return m_created; }

private:
    Tile *take()
    {
        if (!m_spare.isEmpty())
            return m_spare.takeLast();
        ++m_created;
        return m_make();
    }

    std::function<Tile *()> m_make;
    QHash<Tile *, Slot> m_placed;
    QList<Tile *> m_spare;
    int m_created = 0;
};
