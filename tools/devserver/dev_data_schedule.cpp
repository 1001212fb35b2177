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
    const auto dayInMonth = [&](int n) { return first.addDays(std::clamp(n, 1, days) - 1); };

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
    day(dayInMonth(today.day() + 2), 0, 1, 3, QJsonValue());
    day(dayInMonth(10), 1, 2, 4, QJsonArray{slot(9, 12, 2), slot(14, 16, 1), slot(18, 20, 1)});
    day(dayInMonth(20), 1, 1, 5, QJsonValue());
    // A Sunday opened for a busy weekend.
    QDate sunday = first;
    while (sunday.dayOfWeek() != Qt::Sunday)
        sunday = sunday.addDays(1);
    day(sunday, 1, 1, 2, QJsonValue());

    const QStringList names{QStringLiteral("李女士"), QStringLiteral("张先生"), QStringLiteral("王同学"),
                            QStringLiteral("陈女士"), QStringLiteral("刘先生"), QStringLiteral("赵女士"),
                            QStringLiteral("孙同学"), QStringLiteral("周先生"), QStringLiteral("吴女士"),
                            QStringLiteral("郑先生"), QStringLiteral("冯女士"), QStringLiteral("何同学")};
    const int planDays[] = {today.day(), today.day(), today.day() + 1, 3, 5, 8, 12, 15, 18, 22, 25, 27};
    const int hours[] = {9, 14, 10, 15, 9, 16, 10, 13, 9, 14, 11, 15};
    for (int i = 0; i < int(std::size(planDays)); ++i) {
        const qint64 id = 7001 + i;
        const qint64 at = midnight(dayInMonth(planDays[i])) + hours[i] * kHourMs;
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
        const qint64 startOfDay = booked.value(QStringLiteral("startTime")).toInteger() - slotTime(0);
        const qint64 created = now - (8 - i) * 5 * kHourMs;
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
}
