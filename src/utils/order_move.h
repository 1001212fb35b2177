#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <utility>

// How a list kept in descending order number moves one entry, the way the
// service renumbers it: only the entries whose numbers lie between the two
// places shift by one, the moved entry takes the number of the place it went
// to, and the list is sorted again (larger numbers first). The numbers need
// not be consecutive. The caller then tells the service {oldId, newId}.
//
// Works on any record with `id` and `orderNum`.
namespace OrderMove {

struct Ids
{
    qint64 oldId = 0;
    qint64 newId = 0;

    bool operator==(const Ids &) const = default;
};

// Moves the entry at `from` to `to`; the ids to send, read before any change.
// Nothing (and the list untouched) when an index is outside the list.
template <class T> std::optional<Ids> apply(QList<T> &list, qsizetype from, qsizetype to)
{
    if (from < 0 || to < 0 || from >= list.size() || to >= list.size())
        return std::nullopt;
    const qint64 oa = list.at(from).orderNum;
    const qint64 ob = list.at(to).orderNum;
    const Ids ids{list.at(from).id, list.at(to).id};
    if (from < to) {
        for (T &entry : list) {
            if (entry.orderNum >= ob && entry.orderNum <= oa)
                ++entry.orderNum;
        }
    } else {
        for (T &entry : list) {
            if (entry.orderNum >= oa && entry.orderNum <= ob)
                --entry.orderNum;
        }
    }
    list[from].orderNum = ob;
    // Stable: entries that share a number keep their order.
    std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) { return a.orderNum > b.orderNum; });
    return ids;
}

} // namespace OrderMove
