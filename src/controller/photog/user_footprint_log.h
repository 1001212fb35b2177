#pragma once

#include "controller/controller.h"
#include "model/user_footprint.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The texts of one visit of the visitor log.
namespace FootprintText {

// What the visitor did: "小程序主页", "套系", ..., "取消了预约"; "" for another type.
[[nodiscard]] QString targetWord(qint64 targetType);
// Whether the word reads after "访问了你的": the types below 6.
[[nodiscard]] bool readsVisited(qint64 targetType);
// "直接访问", "摄影师分享"; "" for a share by another client (3, drawn with
// that client) and for any other value.
[[nodiscard]] QString sourceText(qint64 source);
// The log's line: "09:30 访问了你的 作品《森系写真》", "09:30  发起了预约".
[[nodiscard]] QString visitLine(const UserFootprint &visit);
// The timeline's line: the same parts with nothing between them.
[[nodiscard]] QString timelineLine(const UserFootprint &visit);
// The day a visit is listed under: "今天", "昨天", "03-05" within the year of
// `nowMs`, "2023-03-05" before it. Dates are local and whole: a visit at
// 23:59 yesterday is "昨天" at 00:01 today, and the same month and day a year
// ago is never "今天".
[[nodiscard]] QString dayLabel(qint64 visitMs, qint64 nowMs);

} // namespace FootprintText

// One day of the log: its local date and the visits of that day, as places in
// the loaded list, in the order they arrived.
struct FootprintDay
{
    QDate date;
    QList<int> visits;
};

// The visits of the visitor log (all visitors) or of one visitor, loaded a
// page of 20 at a time and grouped by their local date. Owned by its dialog;
// not registered. Grouping a page costs that page only, however long the log.
class UserFootprintLog : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserFootprintLog)
public:
    static constexpr int kPageSize = 20;

    // `uid`: the visitor whose visits to list; all visits without one.
    explicit UserFootprintLog(std::optional<qint64> uid = std::nullopt, QObject *parent = nullptr);

    [[nodiscard]] const QList<UserFootprint> &printList() const { return m_printList; }
    [[nodiscard]] const QList<FootprintDay> &groupList() const { return m_groups; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }
    // True until the first page has arrived.
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] std::optional<qint64> uid() const { return m_uid; }

    // The first page replaces what is loaded; it leaves hasMore as it is.
    QCoro::Task<> loadData();
    // The next page, at the offset of what is loaded; only one at a time and
    // only while more may come. A page of 20 keeps hasMore, a shorter one ends it.
    QCoro::Task<> loadMore();

    // Groups `list` from scratch (what the log does after a first page).
    [[nodiscard]] static QList<FootprintDay> group(const QList<UserFootprint> &list);

protected:
    // One page at `offset`, from the service (the benchmark serves them from memory).
    virtual QCoro::Task<QList<UserFootprint>> fetch(qint64 offset) const;

private:
    void regroup();
    void groupFrom(qsizetype first);

    std::optional<qint64> m_uid;
    QList<UserFootprint> m_printList;
    QList<FootprintDay> m_groups;
    QHash<qint64, int> m_groupOfDay; // julian day -> place in m_groups
    bool m_hasMore = true;
    bool m_loadingMore = false;
    bool m_loading = true;
    quint64 m_generation = 0; // a first page supersedes further pages still on their way
};
