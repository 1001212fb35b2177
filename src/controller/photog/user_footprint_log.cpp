/*
 * Turns footprint records into display text and keeps a paged list of them grouped by local day.
 * loadData replaces the list and loadMore extends it; both then have groupFrom file the new
 * positions under their days. The groups hold indexes into m_printList, not records, so between
 * two regroups the list may only grow at its end. A generation counter shared by both loaders lets
 * a new first page discard pages requested before it.
 */
#include "controller/photog/user_footprint_log.h"

#include "platform/clock.h"
#include "service/user_footprint_service.h"
#include "utils/date_format_util.h"

#include <QDateTime>

namespace {

QDate localDate(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

} // namespace

namespace FootprintText {

QString targetWord(qint64 targetType)
{
    switch (targetType) {
    case 1:
        return QStringLiteral("小程序主页");
    case 2:
        return QStringLiteral("套系");
    case 3:
        return QStringLiteral("作品");
    case 4:
        return QStringLiteral("套系列表页");
    case 5:
        return QStringLiteral("作品列表页");
    case 6:
        return QStringLiteral("发起了预约");
    case 7:
        return QStringLiteral("取消了预约");
    default:
        return {};
    }
}

bool readsVisited(qint64 targetType)
{
    return targetType < 6;
}

QString sourceText(qint64 source)
{
    switch (source) {
    case 1:
        return QStringLiteral("直接访问");
    case 2:
        return QStringLiteral("摄影师分享");
    default:
        return {};
    }
}

namespace {
// The brackets belong to the title: a visit without a target adds nothing, not an empty pair.
QString titlePart(const UserFootprint &visit)
{
    return visit.target ? QStringLiteral("《") + visit.target->title + QStringLiteral("》") : QString();
}
const QString kVisited = QStringLiteral("访问了你的");
} // namespace

QString visitLine(const UserFootprint &visit)
{
    return DateFormatUtil::formatHours(visit.createTime) + QLatin1Char(' ') +
           (readsVisited(visit.targetType) ? kVisited : QString()) + QLatin1Char(' ') + targetWord(visit.targetType) +
           titlePart(visit);
}

QString timelineLine(const UserFootprint &visit)
{
    return (readsVisited(visit.targetType) ? kVisited : QString()) + targetWord(visit.targetType) + titlePart(visit);
}

QString dayLabel(qint64 visitMs, qint64 nowMs)
{
    const QDate day = localDate(visitMs);
    const QDate today = localDate(nowMs);
    if (day == today)
        return QStringLiteral("今天");
    // Tested before the year, so on 1 January a visit of 31 December is still "昨天" and not a full
    // date.
    if (day == today.addDays(-1))
        return QStringLiteral("昨天");
    if (day.year() == today.year())
        return day.toString(QStringLiteral("MM-dd"));
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace FootprintText

UserFootprintLog::UserFootprintLog(std::optional<qint64> uid, QObject *parent)
    : Controller(parent)
    , m_uid(uid)
{}

QCoro::Task<QList<UserFootprint>> UserFootprintLog::fetch(qint64 offset) const
{
    if (m_uid)
        co_return co_await UserFootprintService::getListByUser(*m_uid, offset);
    co_return co_await UserFootprintService::getList(offset);
}

QCoro::Task<> UserFootprintLog::loadData()
{
    QPointer<UserFootprintLog> self(this);
    // Taken before the wait: of two overlapping calls only the later one still matches and writes
    // its page.
    const quint64 generation = ++m_generation;
    QList<UserFootprint> page = co_await fetch(0);
    if (!self || generation != m_generation)
        co_return;
    m_printList = std::move(page);
    m_loading = false;
    // A loadMore overtaken by this load returns without clearing its flag. Left set, it would stop
    // every later loadMore at the first test.
    m_loadingMore = false;
    regroup();
    update();
}

QCoro::Task<> UserFootprintLog::loadMore()
{
    if (m_loadingMore || !m_hasMore)
        co_return;
    QPointer<UserFootprintLog> self(this);
    const quint64 generation = m_generation;
    m_loadingMore = true;
    update();
    QList<UserFootprint> page = co_await fetch(m_printList.size());
    if (!self || generation != m_generation)
        co_return;
    m_loadingMore = false;
    // Read before the append, so it is the index of the first new visit. With 20 loaded and 5
    // arriving, first is 20, groupFrom handles 20 to 24, and m_hasMore becomes false as 5 is below
    // 20.
    const qsizetype first = m_printList.size();
    m_hasMore = page.size() >= kPageSize;
    m_printList.append(std::move(page));
    groupFrom(first);
    update();
}

QList<FootprintDay> UserFootprintLog::group(const QList<UserFootprint> &list)
{
    // A temporary log runs the same grouping code as the live one; its fetch is never called.
    UserFootprintLog log;
    log.m_printList = list;
    log.regroup();
    return log.m_groups;
}

void UserFootprintLog::regroup()
{
    // Both must be emptied together: a day left in m_groupOfDay would give an index into groups
    // that no longer exist.
    m_groups.clear();
    m_groupOfDay.clear();
    groupFrom(0);
}

// Days keep the order in which they were first met, and a visit joins its day even when other days
// lie between. Visits on the 5th, 5th, 4th and 5th give the 5th with 0, 1, 3 and the 4th with 2.
void UserFootprintLog::groupFrom(qsizetype first)
{
    for (qsizetype i = first; i < m_printList.size(); ++i) {
        const QDate date = localDate(m_printList.at(i).createTime);
        const auto found = m_groupOfDay.constFind(date.toJulianDay());
        if (found != m_groupOfDay.constEnd()) {
            m_groups[*found].visits.append(int(i));
            continue;
        }
        // The size before the append is the index the new group is about to get.
        m_groupOfDay.insert(date.toJulianDay(), int(m_groups.size()));
        m_groups.append({date, {int(i)}});
    }
}
