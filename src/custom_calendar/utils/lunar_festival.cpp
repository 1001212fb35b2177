// The festival tables, their look-ups and the per-year caches of LunarUtil.
#include "custom_calendar/utils/lunar_util.h"
#include "custom_calendar/utils/solar_term_util.h"

#include <QDate>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

namespace {

// The % operator keeps the sign of a, so a weekday difference of -1 must be turned into 6.
int floorMod(int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

// A year's list, computed once. Day cells read these on the UI thread; the
// lock only keeps a look-up from another thread (a worker, a benchmark) safe.
struct YearCache
{
    QMutex mutex;
    // Entries are never removed; the map grows by one list for each year asked for.
    QMap<int, QStringList> years;

    // The list is made while the lock is held, so two threads cannot compute the same year twice.
    // The mutex is not recursive: make must not call get on the same cache, or it would deadlock.
    // The result is a copy and stays valid after the lock is released.
    template <class Make> QStringList get(int year, Make make)
    {
        QMutexLocker lock(&mutex);
        auto it = years.constFind(year);
        if (it == years.constEnd())
            it = years.insert(year, make(year));
        return *it;
    }

    // The years come in ascending order, as the map sorts its keys.
    QList<int> keys()
    {
        QMutexLocker lock(&mutex);
        return years.keys();
    }
};

YearCache &solarTermCache()
{
    static YearCache cache;
    return cache;
}

YearCache &specialFestivalCache()
{
    static YearCache cache;
    return cache;
}

} // namespace

// The first entry carries no date because the eve falls on a varying day; getTraditionFestival
// takes it by position, so it must stay first. The others start with the lunar month and day, two
// digits each.
const QStringList LunarUtil::TRADITION_FESTIVAL_STR{
    QStringLiteral("除夕"),     QStringLiteral("0101春节"), QStringLiteral("0115元宵"), QStringLiteral("0505端午"),
    QStringLiteral("0707七夕"), QStringLiteral("0815中秋"), QStringLiteral("0909重阳")};

// Each entry is a two-digit month and a two-digit day followed by the name, the form lookUp
// expects from getString.
const QStringList LunarUtil::SOLAR_CALENDAR{
    QStringLiteral("0101元旦"),   QStringLiteral("0214情人节"), QStringLiteral("0308妇女节"),
    QStringLiteral("0312植树节"), QStringLiteral("0315消权日"), QStringLiteral("0401愚人节"),
    QStringLiteral("0422地球日"), QStringLiteral("0501劳动节"), QStringLiteral("0504青年节"),
    QStringLiteral("0601儿童节"), QStringLiteral("0701建党节"), QStringLiteral("0801建军节"),
    QStringLiteral("0910教师节"), QStringLiteral("1001国庆节"), QStringLiteral("1031万圣节"),
    QStringLiteral("1111光棍节"), QStringLiteral("1224平安夜"), QStringLiteral("1225圣诞节")};

// getSpecialFestivals picks these by index, so their order must match its May, June and November
// rules.
const QStringList LunarUtil::SPECIAL_FESTIVAL_STR{QStringLiteral("母亲节"), QStringLiteral("父亲节"),
                                                  QStringLiteral("感恩节")};

QString LunarUtil::getString(int a, int b)
{
    // Fixed width keeps keys distinct: 1 and 11 give 0111, while 11 and 1 give 1101.
    return QStringLiteral("%1%2").arg(a, 2, 10, QLatin1Char('0')).arg(b, 2, 10, QLatin1Char('0'));
}

QString LunarUtil::dateToString(int year, int month, int day)
{
    return QString::number(year) + getString(month, day);
}

QString LunarUtil::lookUp(const QStringList &entries, const QString &key)
{
    // The first entry that starts with the key wins, and what follows the key is returned: 0504
    // finds 青年节. No match gives a null string.
    for (const QString &entry : entries) {
        if (entry.startsWith(key))
            return entry.mid(key.size());
    }
    return {};
}

QString LunarUtil::getTraditionFestival(int lunarYear, int lunarMonth, int lunarDay, int leap)
{
    // The eve is the last day of the year's last month, which is a leap
    // twelfth month in a year that has one.
    const int lastMonthLeap = leapMonth(lunarYear) == 12 ? 1 : 0;
    if (lunarMonth == 12 && leap == lastMonthLeap && lunarDay == daysInLunarMonth(lunarYear))
        return TRADITION_FESTIVAL_STR.first();
    // A leap month repeats the number of the month before it, so without this check the fifth day
    // of a leap fifth month would be labelled 端午 a second time.
    if (leap != 0)
        return {};
    return lookUp(TRADITION_FESTIVAL_STR, getString(lunarMonth, lunarDay));
}

QString LunarUtil::gregorianFestival(int month, int day)
{
    return lookUp(SOLAR_CALENDAR, getString(month, day));
}

QStringList LunarUtil::getSpecialFestivals(int year)
{
    // w: weekday of the month's 1st, Monday 1 … Sunday 7.
    const auto nth = [year](int month, int weekday, int weeks) {
        const int w = QDate(year, month, 1).dayOfWeek();
        // Steps from the 1st to the first wanted weekday, then adds whole weeks. May 2024 starts
        // on a Wednesday, so the second Sunday is 1 + 4 + 7 = 12; November 2024 starts on a
        // Friday, so the fourth Thursday is 1 + 6 + 21 = 28.
        return 1 + floorMod(weekday - w, 7) + 7 * weeks;
    };
    return {dateToString(year, 5, nth(5, 7, 1)) + SPECIAL_FESTIVAL_STR[0],
            dateToString(year, 6, nth(6, 7, 2)) + SPECIAL_FESTIVAL_STR[1],
            dateToString(year, 11, nth(11, 4, 3)) + SPECIAL_FESTIVAL_STR[2]};
}

QString LunarUtil::getSpecialFestival(int year, int month, int day)
{
    // The entries begin with the full date, year included, so the key must be built by the same
    // dateToString.
    const QStringList list = specialFestivalCache().get(year, &LunarUtil::getSpecialFestivals);
    return lookUp(list, dateToString(year, month, day));
}

QString LunarUtil::getSolarTerm(int year, int month, int day)
{
    // A match depends on the solar term entries starting with the same year, month and day digits
    // that dateToString produces.
    const QStringList list = solarTermCache().get(year, &SolarTermUtil::getSolarTerms);
    return lookUp(list, dateToString(year, month, day));
}

QList<int> LunarUtil::cachedSolarTermYears()
{
    return solarTermCache().keys();
}

QList<int> LunarUtil::cachedSpecialFestivalYears()
{
    return specialFestivalCache().keys();
}
