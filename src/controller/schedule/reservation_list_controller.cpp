/*
 * Loads the reservations of one status page by page and forms the texts of their cards. loadData()
 * replaces the list and raises the generation, while loadMore() extends the list and only compares
 * the generation, so a page requested before a reload is not appended after it. onScroll() starts
 * loadMore() at the end of the grid. Views learn of a reload through update() and of a further
 * page through appended().
 */
#include "controller/schedule/reservation_list_controller.h"

#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/plan_rules.h"
#include "controller/unreadable_notice.h"
#include "service/reservation_service.h"
#include "utils/date_format_util.h"

#include <QPointer>

ReservationListController::ReservationListController(QObject *parent)
    : Controller(parent)
{}

QString ReservationListController::statusText(qint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("待处理");
    case 1:
        return QStringLiteral("已接受");
    default:
        return QStringLiteral("已拒绝");
    }
}

QString ReservationListController::emptyText(qint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("暂无需要处理的预约");
    case 1:
        return QStringLiteral("暂无已接受的预约");
    default:
        return QStringLiteral("暂无已拒绝的预约");
    }
}

QString ReservationListController::serviceTimeText(const Reservation &r)
{
    if (!r.time)
        return QStringLiteral("暂不确定时间");
    const QDate day = QDateTime::fromMSecsSinceEpoch(*r.time).date();
    return DateFormatUtil::formatSimple(*r.time) + QStringLiteral("（") + OpenDays::weekdayName(day) +
           QStringLiteral("）");
}

QString ReservationListController::slotText(const OpenTime &slot)
{
    return OpenTimeRules::rangeText(slot);
}

QString ReservationListController::comboText(const ComboSimple &combo)
{
    return combo.title + QStringLiteral("｜￥") + PlanRules::yuanText(combo.price);
}

QString ReservationListController::copyText(const Reservation &r)
{
    return r.name + QStringLiteral("  ") + r.mobile;
}

void ReservationListController::setStatus(qint64 status)
{
    m_status = status;
    loadData();
}

QCoro::Task<> ReservationListController::loadData()
{
    QPointer<ReservationListController> self(this);
    const quint64 generation = ++m_generation;
    m_loading = true;
    update();
    RecordList<Reservation> page = co_await ReservationService::getList(m_status, 0);
    // A superseded answer leaves m_loading set, since the newer reload is still on its way and
    // clears it.
    if (!self || generation != m_generation)
        co_return;
    m_leftOut = page.unreadable;
    UnreadableNotice::tell(*this, page.unreadable);
    m_reservations = std::move(page);
    m_loading = false;
    update();
}

QCoro::Task<> ReservationListController::loadMore()
{
    if (m_loadingMore)
        co_return;
    QPointer<ReservationListController> self(this);
    const quint64 generation = m_generation;
    // Set before the wait, so a second scroll event cannot request the same page again. The offset
    // below includes unreadable entries: 18 shown and 2 left out make the next page start at 20.
    m_loadingMore = true;
    // The service counts the reservations it sent that could not be read too.
    RecordList<Reservation> page = co_await ReservationService::getList(m_status, m_reservations.size() + m_leftOut);
    if (!self)
        co_return;
    // Cleared before the generation check; otherwise a dropped page would leave the flag set and
    // block further pages for good.
    m_loadingMore = false;
    if (generation != m_generation)
        co_return;
    m_leftOut += page.unreadable;
    UnreadableNotice::tell(*this, page.unreadable);
    if (page.isEmpty())
        co_return;
    // Taken before appending: with 20 held and 5 arriving, appended() carries 20.
    const qsizetype from = m_reservations.size();
    m_reservations.append(page);
    Q_EMIT appended(from);
}

void ReservationListController::onScroll(int value, int maximum)
{
    // A grid that fits without scrolling stays at value 0 and requests nothing. During a reload
    // nothing is requested either, as the list is about to be replaced.
    if (value > 0 && value >= maximum && !m_loadingMore && !m_loading)
        loadMore();
}
