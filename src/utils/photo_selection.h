#pragma once

#include <QList>
#include <QSet>

// The chosen photos of a grid, by id, in the order they were chosen. The
// operations take the ids of the grid as shown (positions are positions in
// that list), so the same selection serves a full list or a filtered one.
// Ids keep the selection valid across reloads: records are values that a
// reload replaces, and prune() drops what the new list no longer shows.
class PhotoSelection
{
public:
    [[nodiscard]] const QList<qint64> &ids() const { return m_ids; }
    [[nodiscard]] bool isEmpty() const { return m_ids.isEmpty(); }
    [[nodiscard]] int size() const { return int(m_ids.size()); }
    [[nodiscard]] bool contains(qint64 id) const { return m_set.contains(id); }

    // Only the photo at `index`.
    void select(const QList<qint64> &shown, int index);
    // Adds the photo at `index`, or takes it out when it is chosen.
    void toggle(const QList<qint64> &shown, int index);
    // From the anchor to `index`: the anchor is the last chosen photo in the
    // order shown (not the one clicked last); from the first photo when none is.
    void extendTo(const QList<qint64> &shown, int index);
    // Exactly the photos from `start` to `end`, both included, in the order shown.
    void selectRange(const QList<qint64> &shown, int start, int end);
    void selectAll(const QList<qint64> &shown);
    void clear();
    // Keeps only the ids `shown` still holds; true when any went.
    bool prune(const QList<qint64> &shown);

    // The position in `shown` of the first chosen photo in the order shown; -1 when none.
    [[nodiscard]] static int firstShown(const QList<qint64> &shown, const PhotoSelection &selection);

private:
    void add(qint64 id);

    QList<qint64> m_ids;
    QSet<qint64> m_set;
};
