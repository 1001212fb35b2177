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

namespace detail {

// The general rule: renumber across the whole list, then sort it again.
template <class T> void renumberAndSort(QList<T> &list, qsizetype from, qint64 oa, qint64 ob, bool towardsEnd)
{
    for (T &entry : list) {
        if (towardsEnd && entry.orderNum >= ob && entry.orderNum <= oa)
            ++entry.orderNum;
        else if (!towardsEnd && entry.orderNum >= oa && entry.orderNum <= ob)
            --entry.orderNum;
    }
    list[from].orderNum = ob;
    // Stable: entries that share a number keep their order.
    std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) { return a.orderNum > b.orderNum; });
}

} // namespace detail

// Moves the entry at `from` to `to`; the ids to send, read before any change.
// Nothing (and the list untouched) when an index is outside the list.
//
// A list in descending order, as the service delivers it, gets the same
// result as renumbering everything and sorting again, for much less: the
// entries numbered between the two are one run of neighbours, found by
// halving, and only the moved entry changes place. A drop then costs what
// the move spans, not what the list holds.
template <class T> std::optional<Ids> apply(QList<T> &list, qsizetype from, qsizetype to)
{
    if (from < 0 || to < 0 || from >= list.size() || to >= list.size())
        return std::nullopt;
    const qint64 oa = list.at(from).orderNum;
    const qint64 ob = list.at(to).orderNum;
    const Ids ids{list.at(from).id, list.at(to).id};
    const bool towardsEnd = from < to;
    const qint64 low = towardsEnd ? ob : oa;
    const qint64 high = towardsEnd ? oa : ob;
    const auto desc = [](const T &a, const T &b) { return a.orderNum > b.orderNum; };
    if (low > high || !std::is_sorted(list.cbegin(), list.cend(), desc)) {
        detail::renumberAndSort(list, from, oa, ob, towardsEnd);
        return ids;
    }
    // The run [first, last] of the entries numbered low..high.
    const qsizetype first =
        std::partition_point(list.cbegin(), list.cend(), [high](const T &e) { return e.orderNum > high; }) -
        list.cbegin();
    const qsizetype last =
        std::partition_point(list.cbegin(), list.cend(), [low](const T &e) { return e.orderNum >= low; }) -
        list.cbegin() - 1;
    for (qsizetype i = first; i <= last; ++i) {
        if (towardsEnd)
            ++list[i].orderNum;
        else
            --list[i].orderNum;
    }
    list[from].orderNum = ob;
    // Where the stable sort would put it: after every entry numbered above ob.
    const qsizetype place = towardsEnd ? last : first;
    if (place > from)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + place + 1);
    else if (place < from)
        std::rotate(list.begin() + place, list.begin() + from, list.begin() + from + 1);
    return ids;
}

} // namespace OrderMove
