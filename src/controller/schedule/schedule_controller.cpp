/*
 * Keeps the month shown in the schedule: its plans, the global and per-day settings, the selected
 * day and the count of reservations. onInit() connects the calendar and the event bus and starts
 * the first loads; later a month change or an event starts the loads it affects. Each kind of load
 * has its own ticket, so a newer request drops only older answers of the same kind. The day
 * queries such as isOpen() and isAble() read the stored results without waiting. The exports turn
 * plans into a sheet and write it on the file pool.
 */
#include "controller/schedule/schedule_controller.h"

#include "controller/schedule/open_time_rules.h"
#include "controller/unreadable_notice.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "imaging/work_pools.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "service/reservation_service.h"
#include "service/schedule_service.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"

#include <QCoroFuture>

namespace {

const QString kExportFailed = QStringLiteral("导出失败");

// Writes `sheet` to `path`; why it failed, for the user, when it did.
std::optional<QString> writeSheet(const QString &path, const XlsxSheet &sheet)
{
    QString why;
    if (XlsxSheetWriter::writeSheet(path, sheet, &why))
        return std::nullopt;
    return why;
}

// A reservation made in the mini-program.
constexpr qint64 kReservationType = 6;
constexpr qint64 kReservationAction = 6;

// Accepts a typed list of Noti as well as a plain variant list. In the latter, elements of another
// type are skipped.
QList<Noti> notisOf(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<QList<Noti>>())
        return argument.value<QList<Noti>>();
    QList<Noti> out;
    for (const QVariant &v : argument.toList()) {
        if (v.metaType() == QMetaType::fromType<Noti>())
            out.append(v.value<Noti>());
    }
    return out;
}

} // namespace

ScheduleController::ScheduleController() = default;

ScheduleController::~ScheduleController()
{
    delete m_calendar;
}

void ScheduleController::onInit()
{
    const QDateTime now = Clock::instance().now();
    m_current = DateModel::fromDateTime(now);
    m_year = m_current.year;
    m_month = m_current.month;

    m_calendar = new CalendarController(DateModel::fromDateTime(now));
    // The listeners capture this guarded pointer instead of `this`, so a call that comes after the
    // controller is gone does nothing.
    QPointer<ScheduleController> self(this);
    m_monthListener = m_calendar->addMonthChangeListener([self](int year, int month) {
        if (self)
            self->onMonthChanged(year, month);
    });
    m_calendar->addOnCalendarSelectListener([self](const DateModel &day) {
        if (!self)
            return;
        self->m_current = day;
        self->update();
    });

    // The listeners are kept in members because onClose() must hand the same ones to off().
    m_planUpdated = EventBus::listener([self](const QVariant &) {
        if (self)
            self->loadPlans();
    });
    m_reservationHandled = EventBus::listener([self](const QVariant &) {
        if (self)
            self->loadReservationCount();
    });
    m_notified = EventBus::listener([self](const QVariant &argument) {
        if (self)
            self->syncNotification(notisOf(argument));
    });
    bus().on(Events::planUpdated, m_planUpdated);
    bus().on(Events::reservationHandled, m_reservationHandled);
    bus().on(Events::notificationCreated, m_notified);

    // None of the three is awaited; each stores its result and updates the view by itself, in
    // whatever order the answers come.
    loadSetting();
    loadPlans();
    loadReservationCount();
}

void ScheduleController::onClose()
{
    bus().off(Events::planUpdated, m_planUpdated);
    bus().off(Events::reservationHandled, m_reservationHandled);
    bus().off(Events::notificationCreated, m_notified);
    if (m_calendar)
        m_calendar->removeMonthChangeListener(m_monthListener);
}

void ScheduleController::onMonthChanged(int year, int month)
{
    m_year = year;
    m_month = month;
    // The selection moves to the first of the month, so it does not stay on a day that has left
    // the view.
    m_current = DateModel::fromDate(QDate(year, month, 1));
    // The last month's plans are no plans of this one, not even for an export.
    m_plans.clear();
    m_planMap.clear();
    update();
    // The old day settings may stay until the new ones arrive: daySettingOf() compares whole
    // instants, so an entry of March matches no day of April.
    loadSetting();
    loadPlans();
}

QList<Plan> ScheduleController::plansOf(const DateModel &day) const
{
    // The map's keys are days of the month alone. Without the check, 5 April would give the plans
    // of 5 March while March is shown.
    return isInShownMonth(day) ? m_planMap.value(day.day) : QList<Plan>();
}

ScheduleController::DayShown ScheduleController::dayShown(const DateModel &day) const
{
    // Days of the neighbouring months get no plans and no open state looked up; they keep the
    // defaults of DayShown.
    DayShown shown{.inMonth = isInShownMonth(day), .current = day == m_current};
    if (shown.inMonth) {
        shown.open = isOpen(day);
        shown.plans = m_planMap.value(day.day);
    }
    return shown;
}

bool ScheduleController::isInShownMonth(const DateModel &day) const
{
    return day.year == m_year && day.month == m_month;
}

qint64 ScheduleController::midnight(const DateModel &day)
{
    return day.getDateTime().toMSecsSinceEpoch();
}

qint64 ScheduleController::monthStart() const
{
    return QDateTime(QDate(m_year, m_month, 1), QTime(0, 0)).toMSecsSinceEpoch();
}

QCoro::Task<> ScheduleController::loadSetting()
{
    QPointer<ScheduleController> self(this);
    const quint64 ticket = ++m_settingTicket;
    // Taken before the first wait, together with the ticket. Read later, it could already belong
    // to another month.
    const qint64 start = monthStart();
    std::optional<ScheduleSetting> setting = co_await ScheduleService::getGlobalSetting();
    if (!self)
        co_return;
    RecordList<ScheduleDay> days = co_await ScheduleService::getDaySettingList(start);
    if (!self || ticket != m_settingTicket)
        co_return;
    UnreadableNotice::tell(*this, days.unreadable);
    // Both are stored only after the second answer, so isOpen() does not combine a fresh global
    // setting with day settings from an earlier load.
    m_setting = std::move(setting);
    m_daySettings = std::move(days);
    m_loading = false;
    update();
}

QCoro::Task<> ScheduleController::loadPlans()
{
    QPointer<ScheduleController> self(this);
    const quint64 ticket = ++m_planTicket;
    // The plans shown stay until the new ones are here: a cell painted
    // meanwhile (a dialog closing over it) keeps them, and a read that
    // failed leaves them as they were.
    std::optional<RecordList<Plan>> plans = co_await ScheduleService::readPlanList(monthStart());
    if (!self || ticket != m_planTicket || !plans)
        co_return;
    UnreadableNotice::tell(*this, plans->unreadable);
    m_plans = std::move(*plans);
    // Rebuilt from the new list, since appending to the old entries would show plans twice after a
    // reload. A plan at 09:30 on 5 March goes under key 5, by local date.
    m_planMap.clear();
    for (const Plan &plan : std::as_const(m_plans))
        m_planMap[QDateTime::fromMSecsSinceEpoch(plan.time).date().day()].append(plan);
    update();
}

QCoro::Task<> ScheduleController::loadReservationCount()
{
    QPointer<ScheduleController> self(this);
    const quint64 ticket = ++m_countTicket;
    const qint64 count = co_await ReservationService::getCount();
    if (!self || ticket != m_countTicket)
        co_return;
    m_reservationCount = count;
    update();
}

// Runs the loads one after the other, so the task completes only when all three are done. The
// controller is checked in between because each next step is a call on it.
QCoro::Task<> ScheduleController::refreshData()
{
    QPointer<ScheduleController> self(this);
    co_await loadSetting();
    if (!self)
        co_return;
    co_await loadPlans();
    if (!self)
        co_return;
    co_await loadReservationCount();
}

void ScheduleController::syncNotification(const QList<Noti> &list)
{
    for (const Noti &n : list) {
        if (n.type == kReservationType && n.action == kReservationAction) {
            // One match is enough, as the whole count is read again: ten new reservations in a
            // list cause one request.
            loadReservationCount();
            return;
        }
    }
}

// The pointer leads into m_daySettings and dangles once loadSetting() replaces the list. Use it at
// once and do not keep it across a co_await.
const ScheduleDay *ScheduleController::daySettingOf(const DateModel &day) const
{
    const qint64 time = midnight(day);
    for (const ScheduleDay &d : m_daySettings) {
        if (d.time == time)
            return &d;
    }
    return nullptr;
}

bool ScheduleController::isOpen(const DateModel &day) const
{
    // A day's own setting holds even before any global setting was saved.
    if (const ScheduleDay *own = daySettingOf(day))
        return own->isOpen > 0;
    // With no setting of either kind, a day counts as open. Otherwise the weekday decides: with
    // "1,2,3,4,5" a Saturday, number 6, is closed unless its own setting opens it.
    if (!m_setting)
        return true;
    return OpenDays::contains(m_setting->openDays, OpenDays::weekdayOf(day.date()));
}

bool ScheduleController::hasDaySetting(const DateModel &day) const
{
    return daySettingOf(day) != nullptr;
}

// True while another plan fits: with a limit of 2, one plan gives true and two give false. A limit
// of 0 gives false even for an empty day. Days outside the month shown count as having no plans.
bool ScheduleController::isAble(const DateModel &day) const
{
    const qint64 n = plansOf(day).size();
    if (const ScheduleDay *own = daySettingOf(day))
        return n < own->planLimit;
    if (!m_setting)
        return true;
    return n < m_setting->planLimit;
}

qint64 ScheduleController::getCurrentPlanLimit() const
{
    if (const ScheduleDay *own = daySettingOf(m_current))
        return own->planLimit;
    // The 0 also stands for no setting at all, a case in which isAble() sets no limit.
    return m_setting ? m_setting->planLimit : 0;
}

void ScheduleController::select(const DateModel &day)
{
    // The calendar's shared selection and m_current must change together, because dayShown() marks
    // the current day by m_current.
    CalendarLogic::instance().setSelectDateModel(day);
    m_current = day;
    update();
}

QCoro::Task<> ScheduleController::setDayOpen(DateModel day, bool open)
{
    QPointer<ScheduleController> self(this);
    co_await ScheduleService::updateDaySetting(ScheduleService::dayOpenBody(midnight(day), open));
    // The reload is awaited, so the task ends with the new state in place.
    if (self)
        co_await loadSetting();
}

QCoro::Task<bool> ScheduleController::deleteSettingByDay(DateModel day)
{
    QPointer<ScheduleController> self(this);
    const bool deleted = co_await ScheduleService::deleteSettingByDay(midnight(day));
    // Not awaited, unlike in setDayOpen(): the caller gets the answer without waiting for the
    // reload. The answer is a local value and is returned even if the controller is gone.
    if (self)
        loadSetting();
    co_return deleted;
}

QString ScheduleController::monthExportName(const DateModel &day, qint64 nowMs)
{
    // The milliseconds at the end give exports made at different moments different names.
    return QStringLiteral("%1年%2月档期安排-%3.xlsx").arg(day.year).arg(day.month).arg(nowMs);
}

QString ScheduleController::dayExportName(const DateModel &day, qint64 nowMs)
{
    return QStringLiteral("%1年%2月%3日档期安排-%4.xlsx").arg(day.year).arg(day.month).arg(day.day).arg(nowMs);
}

XlsxSheet ScheduleController::exportSheet(const QList<Plan> &plans)
{
    static const QStringList kTimeTokens{QStringLiteral("yyyy"), QStringLiteral("-"),  QStringLiteral("mm"),
                                         QStringLiteral("-"),    QStringLiteral("dd"), QStringLiteral(" "),
                                         QStringLiteral("HH"),   QStringLiteral(":"),  QStringLiteral("nn")};
    XlsxSheet sheet;
    sheet.name = QStringLiteral("档期安排");
    sheet.header = {QStringLiteral("时间"), QStringLiteral("姓名"), QStringLiteral("联系电话"),
                    QStringLiteral("套系"), QStringLiteral("金额"), QStringLiteral("拍摄地点"),
                    QStringLiteral("备注")};
    sheet.rows.reserve(plans.size());
    for (const Plan &p : plans) {
        // The cells must follow the order of the header. A missing package, price, address or
        // remark becomes an empty cell, so the later columns stay in place.
        sheet.rows.append({DateFormatUtil::formatSimple(p.time, kTimeTokens), p.name, p.mobile,
                           p.combo ? p.combo->title : QString(),
                           p.price ? CommonUtil::formatPrice(double(*p.price) / 100) : QString(),
                           p.address.value_or(QString()), p.remark.value_or(QString())});
    }
    return sheet;
}

QCoro::Task<> ScheduleController::exportExcel()
{
    // exportTo() takes the plans by value, so a month change while the file dialog is open does
    // not alter what is written.
    return exportTo(monthExportName(m_current, Clock::instance().nowMs()), m_plans);
}

QCoro::Task<> ScheduleController::exportExcelByDay(QList<Plan> plans)
{
    return exportTo(dayExportName(m_current, Clock::instance().nowMs()), std::move(plans));
}

QCoro::Task<> ScheduleController::exportTo(QString proposedName, QList<Plan> plans)
{
    QPointer<ScheduleController> self(this);
    QCoro::Task<std::optional<QString>> asking = FileDialogs::saveFile(proposedName, FileFilter{}, context());
    const std::optional<QString> path = co_await std::move(asking);
    // Without a path nothing is written and nothing is reported.
    if (!self || !path)
        co_return;
    // Named, not a temporary in the co_await: g++ 12 frees its captures twice.
    QFuture<std::optional<QString>> writing = onFilePool(&writeSheet, *path, exportSheet(plans));
    // The rows were built before the hand-over, and writeSheet() is a free function, so the work
    // on the pool touches no member of the controller.
    const std::optional<QString> failure = co_await writing;
    // A written file says nothing; one that could not be written says so.
    if (!self || !failure || !isMounted())
        co_return;
    shell().notify(context(), {.title = kExportFailed, .content = *failure});
}
