/*
 * Builds day records and derives their label texts. The lunar date is filled in only by fromDate,
 * which fromDateTime also uses; a record from of() keeps zeros there. The festival and term texts
 * are looked up through LunarUtil on each call, and lunarString picks the first that is not empty.
 */
#include "custom_calendar/model/date_model.h"

#include "custom_calendar/utils/date_util.h"

DateModel DateModel::of(int year, int month, int day)
{
    DateModel d;
    d.year = year;
    d.month = month;
    d.day = day;
    return d;
}

DateModel DateModel::fromDateTime(const QDateTime &dateTime)
{
    // The conversion comes before the date is taken: 20:00 UTC on 1 January is already 2 January
    // at UTC+8.
    return fromDate(dateTime.toLocalTime().date());
}

DateModel DateModel::fromDate(QDate date)
{
    DateModel d = of(date.year(), date.month(), date.day());
    d.lunarDate = LunarUtil::solarToLunar(d.year, d.month, d.day);
    return d;
}

QDateTime DateModel::getDateTime() const
{
    return QDateTime(date(), QTime(0, 0));
}

bool DateModel::isBefore(const DateModel &other) const
{
    // Local midnights keep the order of their dates.
    return date() < other.date();
}

bool DateModel::isCurrentDay() const
{
    return DateUtil::isCurrentDay(year, month, day);
}

QString DateModel::solarTerm() const
{
    return LunarUtil::getSolarTerm(year, month, day);
}

QString DateModel::gregorianFestival() const
{
    // A festival with a fixed date wins over one that falls on a weekday rule.
    const QString fixed = LunarUtil::gregorianFestival(month, day);
    return fixed.isEmpty() ? LunarUtil::getSpecialFestival(year, month, day) : fixed;
}

QString DateModel::traditionFestival() const
{
    // Needs the lunar date, so it is meaningful only for records made by fromDate or fromDateTime.
    return LunarUtil::getTraditionFestival(lunarDate[0], lunarDate[1], lunarDate[2], lunarDate[3]);
}

QString DateModel::lunarString() const
{
    if (QString s = solarTerm(); !s.isEmpty())
        return s;
    if (QString s = gregorianFestival(); !s.isEmpty())
        return s;
    if (QString s = traditionFestival(); !s.isEmpty())
        return s;
    return LunarUtil::numToChinese(lunarDate[1], lunarDate[2], lunarDate[3]);
}

QString DateModel::toString() const
{
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}
