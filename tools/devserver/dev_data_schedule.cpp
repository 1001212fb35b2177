/*
 * Fills the schedule side of DevBusiness with sample records: the global setting, days with
 * settings of their own, plans and reservations. buildSchedule lays them out around today's date
 * and stores scheduleSetting first, because the reservations read their slots back from it.
 * samplePlan and sampleReservation derive most fields from remainders of the id, and
 * addReservation and addBulk reuse them to add records later under ids from nextId. Nothing here
 * clears the member arrays, so a second buildSchedule would append everything again.
 */
#include "dev_data_business.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qint64 kPhotogId = 10086;
constexpr qint64 kHourMs = 3600LL * 1000;

QJsonObject slot(int fromHour, int toHour, qint64 limit)
{
    return {{QStringLiteral("startTime"), DevBusiness::slotTime(fromHour)},
            {QStringLiteral("endTime"), DevBusiness::slotTime(toHour)},
            {QStringLiteral("planLimit"), limit}};
}

// The projects bound to plans 7001..7006 in the project samples.
struct BoundProject
{
    qint64 id;
    const char *title;
    qint64 status;
};
// Entry i goes to plan 7001 + i, so the order matters. The titles equal what projectTitle in the
// wallet data yields for these ids: 1027 gives k = 26, nickname 26 % 8 = 2 and theme 26 % 15 = 11.
// Change them together.
constexpr BoundProject kBound[] = {
    {1030, "苏晴·证件照", 1},     {1029, "王大锤·校园写真", 2}, {1027, "周周·婚礼跟拍", 3},
    {1025, "林小满·生日派对", 3}, {1022, "苏晴·汉服写真", 5},   {1018, "陈一一·亲子写真", 2},
};

} // namespace

void DevBusiness::buildSchedule()
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    const int days = first.daysInMonth();
    // Clamps rather than rolling into the next month: on the 30th of a 30-day month, today + 3 is
    // still the 30th.
    const auto dayInMonth = [&](int n) { return first.addDays(std::clamp(n, 1, days) - 1); };
    // Today stays open with room for a third plan whatever the date: a
    // sample day that falls on it (or is held to the month's last day, when
    // that is today) moves a week away.
    const auto notToday = [&](int n) {
        const QDate d = dayInMonth(n);
        // Forward a week if that fits, otherwise back, so the result stays in the month and is
        // never today. On the 31st, n = 33 is held to the 31st, 31 + 7 does not fit, and the day
        // becomes the 24th.
        return d != today ? d : d.addDays(d.day() + 7 <= days ? 7 : -7);
    };

    // Each slot takes two plans but the day only three, so the two plans placed on today leave
    // room for one more.
    scheduleSetting = QJsonObject{
        {QStringLiteral("openTimes"), QJsonArray{slot(9, 12, 2), slot(14, 18, 2)}},
        {QStringLiteral("photogId"), kPhotogId},
        {QStringLiteral("reservable"), 1},
        {QStringLiteral("planLimit"), 3},
        {QStringLiteral("openDays"), QStringLiteral("1,2,3,4,5,6")},
        {QStringLiteral("openType"), 1},
        {QStringLiteral("remindTime"), 24},
    };

    // Days of this month with settings of their own.
    const auto day = [&](const QDate &d, qint64 isOpen, qint64 openType, qint64 limit, const QJsonValue &slotList) {
        scheduleDays.append(QJsonObject{{QStringLiteral("openTimes"), slotList},
                                        {QStringLiteral("photogId"), kPhotogId},
                                        {QStringLiteral("planLimit"), limit},
                                        {QStringLiteral("time"), QString::number(midnight(d))},
                                        {QStringLiteral("openType"), openType},
                                        {QStringLiteral("isOpen"), isOpen}});
    };
    // The closed day needs notToday, since the clamp could bring it back to today at the month's
    // end. The 10th and 20th do not: they are open and allow four and five plans.
    day(notToday(today.day() + 2), 0, 1, 3, QJsonValue());
    day(dayInMonth(10), 1, 2, 4, QJsonArray{slot(9, 12, 2), slot(14, 16, 1), slot(18, 20, 1)});
    day(dayInMonth(20), 1, 1, 5, QJsonValue());
    // A Sunday opened for a busy weekend (not today, which keeps the global limit).
    QDate sunday = first;
    // Stays within the month: the first Sunday is the 7th at the latest, and stepping over today
    // leads to the 14th at most. With its limit of 2, today would already be full.
    while (sunday.dayOfWeek() != Qt::Sunday || sunday == today)
        sunday = sunday.addDays(1);
    day(sunday, 1, 1, 2, QJsonValue());

    const QStringList names{QStringLiteral("李女士"), QStringLiteral("张先生"), QStringLiteral("王同学"),
                            QStringLiteral("陈女士"), QStringLiteral("刘先生"), QStringLiteral("赵女士"),
                            QStringLiteral("孙同学"), QStringLiteral("周先生"), QStringLiteral("吴女士"),
                            QStringLiteral("郑先生"), QStringLiteral("冯女士"), QStringLiteral("何同学")};
    // Read by the same index as hours and names, so all three need an entry for every plan.
    const int planDays[] = {today.day(), today.day(), today.day() + 1, 3, 5, 8, 12, 15, 18, 22, 25, 27};
    const int hours[] = {9, 14, 10, 15, 9, 16, 10, 13, 9, 14, 11, 15};
    for (int i = 0; i < int(std::size(planDays)); ++i) {
        const qint64 id = 7001 + i;
        const qint64 at = midnight(i < 2 ? today : notToday(planDays[i])) + hours[i] * kHourMs;
        QJsonObject plan{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), names[i]},
            {QStringLiteral("mobile"), QStringLiteral("1380013%1").arg(8000 + i * 37)},
            // Both forms of a time occur in the service's replies.
            {QStringLiteral("time"), i % 2 ? QJsonValue(QString::number(at)) : QJsonValue(at)},
            {QStringLiteral("price"), i % 4 == 3 ? QJsonValue() : QJsonValue(qint64(39900 + i * 20000))},
            {QStringLiteral("address"), i % 3 == 0 ? QJsonValue(QStringLiteral("西湖区北山街")) : QJsonValue()},
            {QStringLiteral("status"), i < 6 ? 1 : i % 3},
            {QStringLiteral("payStatus"), i % 3},
            {QStringLiteral("remark"), i % 2 ? QJsonValue(QStringLiteral("客户自带两套服装")) : QJsonValue()},
            {QStringLiteral("combo"), i % 3 == 2 ? QJsonValue() : comboSimple(3001 + i % 8)},
            {QStringLiteral("project"), QJsonValue()},
        };
        // insert replaces the null set above. Plans from 7007 on keep the null, and the accepted
        // reservations further down point to 7007 and 7008.
        if (i < int(std::size(kBound))) {
            const BoundProject &p = kBound[i];
            plan.insert(QStringLiteral("project"),
                        QJsonObject{{QStringLiteral("id"), p.id},
                                    {QStringLiteral("title"), QString::fromUtf8(p.title)},
                                    {QStringLiteral("cover"), imageUrl(photoKey(QStringLiteral("draft"), 1080, 1620))},
                                    {QStringLiteral("status"), p.status},
                                    {QStringLiteral("statusRemoved"), 0}});
        }
        plans.append(plan);
    }

    // The months around this one have bookings too.
    for (int i = 0; i < 10; ++i) {
        const QDate base = i < 5 ? first.addMonths(-1) : first.addMonths(1);
        // The offsets are 2, 8, 14, 20 and 26, so the last booking is on the 27th and fits even in
        // February.
        const QDate d = base.addDays((i % 5) * 6 + 2);
        QJsonObject plan = samplePlan(7051 + i, names[(i + 3) % names.size()], midnight(d) + (9 + i % 6) * kHourMs);
        // Overrides the status that samplePlan took from the id.
        plan.insert(QStringLiteral("status"), i < 5 ? 2 : 0);
        plans.append(plan);
    }

    // Reservations: four waiting, two accepted (with their plans), two refused.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QJsonArray slotList = scheduleSetting.value(QStringLiteral("openTimes")).toArray();
    const int bookedDays[] = {today.day() + 3, today.day() + 4, today.day() + 6, 26, 8, 12, 14, 19};
    const qint64 statuses[] = {0, 0, 0, 0, 1, 1, 2, 2};
    const QStringList remarks{QStringLiteral("想拍毕业照，两个人"),
                              QString(),
                              QStringLiteral("宝宝一岁生日"),
                              QString(),
                              QStringLiteral("能否加一套服装？"),
                              QString(),
                              QString(),
                              QStringLiteral("时间可以再商量")};
    for (int i = 0; i < 8; ++i) {
        const QJsonObject booked = slotList[i % slotList.size()].toObject();
        // Taking away slotTime(0) leaves the time since midnight, which can be added to the
        // midnight of any booked day.
        const qint64 startOfDay = booked.value(QStringLiteral("startTime")).toInteger() - slotTime(0);
        const qint64 created = now - (8 - i) * 5 * kHourMs;
        // userId and mobile use the same formulas as the users in the wallet data, so these eight
        // reservations match its eight users.
        QJsonObject r{
            {QStringLiteral("id"), 7101 + i},
            {QStringLiteral("userId"), 501 + i},
            {QStringLiteral("name"), names[(i + 5) % names.size()]},
            {QStringLiteral("openTime"), booked},
            {QStringLiteral("mobile"), QStringLiteral("1391234%1").arg(5670 + i)},
            {QStringLiteral("time"), QString::number(midnight(dayInMonth(bookedDays[i])) + startOfDay)},
            {QStringLiteral("status"), statuses[i]},
            {QStringLiteral("remark"), remarks[i].isEmpty() ? QJsonValue() : QJsonValue(remarks[i])},
            {QStringLiteral("combo"), i % 2 ? QJsonValue() : comboSimple(3003 + i % 4)},
            {QStringLiteral("createTime"), i % 2 ? QJsonValue(created) : QJsonValue(QString::number(created))},
            {QStringLiteral("planId"), statuses[i] == 1 ? QJsonValue(7007 + i % 2) : QJsonValue()},
        };
        reservations.append(r);
    }
    // Waiting ones that left the day open, booked no slot, or wrote an empty remark.
    for (int i = 0; i < 3; ++i) {
        // Keys are removed here, not set to null, so both forms of absence occur. The first record
        // lacks day and slot, the second only the slot, and the third has both. They are 3, 6 and
        // 9 hours old, so the array is not ordered by createTime.
        QJsonObject r = sampleReservation(7109 + i, now - (i + 1) * 3 * kHourMs);
        if (i == 0)
            r.remove(QStringLiteral("time"));
        if (i != 2)
            r.remove(QStringLiteral("openTime"));
        r.insert(QStringLiteral("remark"), i == 2 ? QJsonValue(QString()) : QJsonValue());
        reservations.append(r);
    }
}

// status and payStatus are the two lowest base-3 digits of the id, so nine consecutive ids cover
// all nine pairs: 7051 gives 7051 % 3 = 1 and 2350 % 3 = 1. The caller has to append the result.
QJsonObject DevBusiness::samplePlan(qint64 id, const QString &name, qint64 time) const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("mobile"), QStringLiteral("1370000%1").arg(id % 10000, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("time"), time},
        {QStringLiteral("price"), qint64(29900 + (id % 7) * 10050)},
        {QStringLiteral("address"), id % 2 ? QJsonValue(QStringLiteral("西溪湿地")) : QJsonValue()},
        {QStringLiteral("status"), id % 3},
        {QStringLiteral("payStatus"), (id / 3) % 3},
        {QStringLiteral("remark"), id % 5 == 0 ? QJsonValue(QStringLiteral("需要化妆")) : QJsonValue()},
        {QStringLiteral("combo"), id % 4 == 0 ? QJsonValue() : comboSimple(3001 + id % 8)},
        {QStringLiteral("project"), QJsonValue()},
    };
}

// Makes a waiting reservation 1 to 20 days ahead, at the start of a slot from scheduleSetting. If
// no slots are set, openTime is null and time is the day's midnight. With the two slots of
// buildSchedule, id 7109 takes slot 7109 % 2 = 1, on the day 1 + 7109 % 20 = 10 days from now.
QJsonObject DevBusiness::sampleReservation(qint64 id, qint64 createdMs) const
{
    static const QStringList kNames{QStringLiteral("林女士"), QStringLiteral("高先生"), QStringLiteral("黄同学"),
                                    QStringLiteral("罗女士"), QStringLiteral("梁先生"), QStringLiteral("宋女士")};
    const QJsonArray slotList = scheduleSetting.value(QStringLiteral("openTimes")).toArray();
    const QJsonObject booked = slotList.isEmpty() ? QJsonObject() : slotList[int(id % slotList.size())].toObject();
    const QDate today = QDate::currentDate();
    const QDate day = today.addDays(1 + id % 20);
    const qint64 clock = booked.isEmpty() ? 0 : booked.value(QStringLiteral("startTime")).toInteger() - slotTime(0);
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("userId"), 501 + id % 8},
        {QStringLiteral("name"), kNames[int(id % kNames.size())]},
        {QStringLiteral("openTime"), booked.isEmpty() ? QJsonValue() : QJsonValue(booked)},
        {QStringLiteral("mobile"), QStringLiteral("1398765%1").arg(id % 10000, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("time"), QString::number(midnight(day) + clock)},
        {QStringLiteral("status"), 0},
        {QStringLiteral("remark"),
         id % 3 == 0 ? QJsonValue(QStringLiteral("想拍一组情侣写真，时间可以商量")) : QJsonValue()},
        {QStringLiteral("combo"), id % 2 ? QJsonValue() : comboSimple(3001 + id % 8)},
        {QStringLiteral("createTime"), QString::number(createdMs)},
        {QStringLiteral("planId"), QJsonValue()},
    };
}

// Stores the new record and returns it too, so the caller learns the id that nextId gave.
QJsonObject DevBusiness::addReservation()
{
    const QJsonObject r = sampleReservation(nextId(), QDateTime::currentMSecsSinceEpoch());
    reservations.append(r);
    return r;
}

void DevBusiness::addBulk(const QDate &month, int planCount, int pendingCount, int handledCount)
{
    const QDate first(month.year(), month.month(), 1);
    const int days = first.daysInMonth();
    for (int i = 0; i < planCount; ++i) {
        const QDate d = first.addDays(i % days);
        // Fills every day once, then starts again an hour later, between 8 and 19 o'clock, with i
        // % 4 choosing the quarter hour. In a 30-day month i = 65 lands on the 6th at 10:15.
        const qint64 at = midnight(d) + (8 + (i / days) % 12) * kHourMs + (i % 4) * 15 * 60 * 1000;
        plans.append(samplePlan(nextId(), QStringLiteral("客户%1").arg(i + 1), at));
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < pendingCount + handledCount; ++i) {
        // The cast keeps the product in 64 bits; as an int it would overflow once i + 1 reaches
        // 35,792.
        QJsonObject r = sampleReservation(nextId(), now - qint64(i + 1) * 60 * 1000);
        r.insert(QStringLiteral("status"), i < pendingCount ? 0 : 1 + i % 2);
        reservations.append(r);
    }
}
