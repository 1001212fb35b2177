/*
 * Keeps the chosen ids in two forms that hold the same ids after every operation: m_ids for the
 * order of choosing, m_set for quick lookup. New ids go through add(), which drops repeats.
 * Selecting one, a range or all starts from an empty selection, while toggle() and prune() alter
 * the present one.
 */
#include "utils/photo_selection.h"

#include <algorithm>

void PhotoSelection::add(qint64 id)
{
    if (m_set.contains(id))
        return;
    m_set.insert(id);
    m_ids.append(id);
}

void PhotoSelection::clear()
{
    m_ids.clear();
    m_set.clear();
}

void PhotoSelection::select(const QList<qint64> &shown, int index)
{
    // Cleared before the range check, so an index outside the list leaves nothing chosen; toggle()
    // ignores such an index instead.
    clear();
    if (index >= 0 && index < shown.size())
        add(shown.at(index));
}

void PhotoSelection::toggle(const QList<qint64> &shown, int index)
{
    if (index < 0 || index >= shown.size())
        return;
    const qint64 id = shown.at(index);
    if (m_set.remove(id))
        m_ids.removeOne(id);
    else
        add(id);
}

void PhotoSelection::extendTo(const QList<qint64> &shown, int index)
{
    int last = -1;
    for (int i = int(shown.size()) - 1; i >= 0; --i) {
        if (m_set.contains(shown.at(i))) {
            last = i;
            break;
        }
    }
    // With positions 2 and 5 chosen the anchor is 5: index 8 selects 5 to 8, index 3 selects 3 to
    // 5.
    if (last < 0)
        selectRange(shown, 0, index);
    else if (index >= last)
        selectRange(shown, last, index);
    else
        selectRange(shown, index, last);
}

void PhotoSelection::selectRange(const QList<qint64> &shown, int start, int end)
{
    clear();
    // Bounds beyond the list are cut to it; a start after the end chooses nothing.
    const int from = std::max(0, start);
    const int to = std::min(int(shown.size()) - 1, end);
    for (int i = from; i <= to; ++i)
        add(shown.at(i));
}

void PhotoSelection::selectAll(const QList<qint64> &shown)
{
    clear();
    for (qint64 id : shown)
        add(id);
}

bool PhotoSelection::prune(const QList<qint64> &shown)
{
    const QSet<qint64> present(shown.cbegin(), shown.cend());
    const qsizetype before = m_ids.size();
    m_ids.removeIf([&present](qint64 id) { return !present.contains(id); });
    if (m_ids.size() == before)
        return false;
    m_set = QSet<qint64>(m_ids.cbegin(), m_ids.cend());
    return true;
}

int PhotoSelection::firstShown(const QList<qint64> &shown, const PhotoSelection &selection)
{
    for (int i = 0; i < shown.size(); ++i) {
        if (selection.contains(shown.at(i)))
            return i;
    }
    return -1;
}
