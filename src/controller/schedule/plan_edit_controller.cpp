/*
 * Holds the plan dialog's form and ties it to the bookable slots of the chosen day. init() fills
 * the fields from a saved plan, a reservation or just a day, and loadSetting() then fetches the
 * day's setting and plans and lets OpenTimeRules choose slot and time together. The pick methods
 * change these values on the spot, and pickDate() also starts loadSetting() again for the new day.
 * Both loads are coroutines that may outlive the controller, so they check for it after each wait.
 * form() finally gathers the fields that savePlan() sends.
 */
#include "controller/schedule/plan_edit_controller.h"

#include "controller/controller_registry.h"
#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/plan_rules.h"
#include "controller/schedule/schedule_controller.h"
#include "platform/clock.h"
#include "service/plan_service.h"
#include "service/reservation_service.h"
#include "service/schedule_service.h"

#include <QPointer>

namespace {

constexpr qint64 kHourMs = 3600LL * 1000;

qint64 midnightOf(qint64 ms)
{
    return QDateTime(QDateTime::fromMSecsSinceEpoch(ms).date(), QTime(0, 0)).toMSecsSinceEpoch();
}

// The global setting as a day's: its limit and slots, open.
std::optional<ScheduleDay> fromGlobal(qint64 dayTime)
{
    // Without a registered ScheduleController, or before its global setting has arrived, the day
    // gets no setting at all, and slotList() is then empty.
    const auto *schedule = ControllerRegistry::instance().find<ScheduleController>();
    if (!schedule || !schedule->setting())
        return std::nullopt;
    const ScheduleSetting &s = *schedule->setting();
    ScheduleDay day;
    day.photogId = s.photogId;
    day.planLimit = s.planLimit;
    day.openType = s.openType;
    day.openTimes = s.openTimes;
    day.time = dayTime;
    day.isOpen = 1;
    return day;
}

} // namespace

PlanEditController::PlanEditController(Input input, QObject *parent)
    : Controller(parent)
    , m_input(std::move(input))
{}

QCoro::Task<> PlanEditController::init()
{
    // The QPointer turns null when the controller is destroyed during a wait, so no member may be
    // touched after a co_await before it is checked.
    QPointer<PlanEditController> self(this);
    if (m_input.day) {
        co_await loadSetting(ScheduleController::midnight(*m_input.day));
        if (!self)
            co_return;
    }
    // An id wins over a reservation id when the input has both.
    if (m_input.id) {
        const std::optional<Plan> plan = co_await PlanService::getInfo(*m_input.id);
        if (!self)
            co_return;
        if (plan) {
            m_name = plan->name;
            m_mobile = plan->mobile;
            m_time = plan->time;
            // Must be set before loadSetting() below: choose() keeps a full slot only if it holds
            // the saved time. Otherwise a plan in a full slot would move to the first free one
            // just by being opened.
            m_savedTime = plan->time;
            m_address = plan->address.value_or(QString());
            m_combo = plan->combo;
            setPrice(plan->price);
            m_remark = plan->remark.value_or(QString());
            m_payStatus = plan->payStatus;
            co_await loadSetting(midnightOf(plan->time));
            if (!self)
                co_return;
        } else {
            m_loadFailed = true;
        }
    } else if (m_input.reservationId) {
        const std::optional<Reservation> r = co_await ReservationService::getInfo(*m_input.reservationId);
        if (!self)
            co_return;
        if (r) {
            m_name = r->name;
            m_mobile = r->mobile;
            // A reservation without a time starts from now. One with a time but no slot gets nine
            // hours added, so 00:00 normally becomes 09:00. One with a slot keeps its time as it
            // is.
            if (!r->time)
                m_time = Clock::instance().nowMs();
            else if (!r->openTime)
                m_time = *r->time + kDefaultHour * kHourMs;
            else
                m_time = *r->time;
            m_combo = r->combo;
            setPrice(r->combo ? std::optional<qint64>(r->combo->price) : std::nullopt);
            m_remark = r->remark.value_or(QString());
            m_payStatus = 0;
            co_await loadSetting(midnightOf(*m_time));
            if (!self)
                co_return;
        }
    }
    // A chosen slot means that loadSetting() has already put m_time at a slot's start, which 09:00
    // must not overwrite.
    if (!m_input.id && !m_input.reservationId && !m_slot) {
        m_time = m_input.day ? QDateTime(m_input.day->date(), QTime(kDefaultHour, 0)).toMSecsSinceEpoch()
                             : Clock::instance().nowMs();
    }
    if (!m_time)
        m_time = Clock::instance().nowMs();
    m_initialized = true;
    update();
}

QCoro::Task<> PlanEditController::loadSetting(qint64 dayTime)
{
    QPointer<PlanEditController> self(this);
    // Each call takes the next ticket, and its answers count only while that is the newest. If the
    // 5th is picked and then the 6th, a late answer for the 5th is dropped.
    const quint64 ticket = ++m_settingTicket;
    std::optional<ScheduleDay> day = co_await ScheduleService::getDaySetting(dayTime);
    if (!self || ticket != m_settingTicket)
        co_return;
    // A day's own setting wins; the global one stands in only when the day has none.
    m_daySetting = day ? std::move(day) : fromGlobal(dayTime);
    const QList<OpenTime> slotList = this->slotList();
    // Without slots the time is free, so the slot and plans kept from an earlier day are dropped.
    if (slotList.isEmpty()) {
        m_slot.reset();
        m_dayPlans.clear();
        update();
        co_return;
    }
    QList<Plan> plans = co_await ScheduleService::getPlanListByDay(dayTime);
    if (!self || ticket != m_settingTicket)
        co_return;
    m_dayPlans = std::move(plans);
    // m_slot and m_time are read after the waits, so a time picked meanwhile is the one choose()
    // starts from.
    const OpenTimeRules::SlotChoice choice =
        OpenTimeRules::choose(slotList, m_dayPlans, {m_slot, m_time}, dayTime, m_savedTime);
    m_slot = choice.slot;
    m_time = choice.time;
    update();
}

QList<OpenTime> PlanEditController::slotList() const
{
    if (!m_daySetting || m_daySetting->openType != 2 || !m_daySetting->openTimes)
        return {};
    return *m_daySetting->openTimes;
}

// The edited plan counts towards its own slot. In a slot for one plan, 09:00 to 12:00, a plan
// saved at 10:00 makes the slot full, yet it stays open to that plan.
bool PlanEditController::isBlocked(const OpenTime &slot) const
{
    return OpenTimeRules::isOver(slot, m_dayPlans) && !OpenTimeRules::isOriginal(slot, m_savedTime);
}

// A refused text leaves m_price at the last accepted value, and the stored error makes isValid()
// false until the text is corrected. A blank text clears the price.
QString PlanEditController::setPriceText(const QString &text)
{
    const PlanRules::PriceInput input = PlanRules::parsePrice(text);
    m_priceError = input.error;
    if (input.error.isEmpty())
        m_price = input.fen;
    return m_priceError;
}

// Also clears the error of an earlier typed text, which would otherwise keep isValid() false
// although the price has been replaced.
void PlanEditController::setPrice(std::optional<qint64> fen)
{
    m_price = fen;
    m_priceError.clear();
    ++m_priceRevision;
}

void PlanEditController::setPayStatus(qint64 status)
{
    m_payStatus = status;
    update();
}

void PlanEditController::pickDate(const QDate &date)
{
    const QTime clock = m_time ? QDateTime::fromMSecsSinceEpoch(*m_time).time() : QTime(kDefaultHour, 0);
    m_time = QDateTime(date, QTime(clock.hour(), clock.minute())).toMSecsSinceEpoch();
    update();
    // Not awaited: the new date shows at once, and the day's slots follow when they arrive,
    // possibly moving the time.
    loadSetting(QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch());
}

QString PlanEditController::pickSlot(const OpenTime &slot)
{
    if (isBlocked(slot))
        return QStringLiteral("当前场次已饱和");
    m_slot = slot;
    // Only the clock time comes from the slot, whose own date is the reference date. A plan on 6
    // March at 14:30 put into 09:00 to 12:00 becomes 6 March, 09:00.
    m_time = OpenTimeRules::atClock(m_time.value_or(Clock::instance().nowMs()), slot.startTime);
    update();
    return {};
}

void PlanEditController::pickTime(const QTime &time)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(m_time.value_or(Clock::instance().nowMs())).date();
    m_time = QDateTime(date, QTime(time.hour(), time.minute())).toMSecsSinceEpoch();
    update();
}

void PlanEditController::pickCombo(const Combo &combo)
{
    ComboSimple simple;
    simple.id = combo.id;
    simple.title = combo.title;
    simple.price = combo.price;
    simple.cover = combo.cover;
    simple.status = combo.status;
    m_combo = simple;
    // The package's price replaces a typed one.
    setPrice(combo.price);
    update();
}

QString PlanEditController::nameError() const
{
    return m_name.trimmed().isEmpty() ? QStringLiteral("姓名不能为空") : QString();
}

QString PlanEditController::mobileError() const
{
    return m_mobile.trimmed().isEmpty() ? QStringLiteral("联系电话不能为空") : QString();
}

// A blank price passes, because parsePrice() gives no error for it.
bool PlanEditController::isValid() const
{
    return !m_loadFailed && nameError().isEmpty() && mobileError().isEmpty() && m_priceError.isEmpty();
}

PlanForm PlanEditController::form() const
{
    PlanForm f;
    f.name = m_name;
    f.mobile = m_mobile;
    f.time = m_time.value_or(Clock::instance().nowMs());
    f.payStatus = m_payStatus;
    f.id = m_input.id;
    f.reservationId = m_input.reservationId;
    if (m_combo)
        f.comboId = m_combo->id;
    f.price = m_price;
    f.remark = m_remark;
    f.address = m_address;
    return f;
}

QCoro::Task<Result<Plan>> PlanEditController::savePlan()
{
    return ScheduleService::savePlan(form().toBody());
}
