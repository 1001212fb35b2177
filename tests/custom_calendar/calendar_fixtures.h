#pragma once

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <array>

// The reference data that tools/calendar_reference/make_calendar_fixtures.py
// wrote from outside sources, read line by line ('#' lines are comments).
namespace CalendarFixtures {

// A file of tests/custom_calendar/data (the test environment names tests/data).
inline QString dataPath(const QString &name)
{
    return QDir::cleanPath(qEnvironmentVariable("QYC_TEST_DATA") + QStringLiteral("/../custom_calendar/data/") + name);
}

inline QStringList dataLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
}

// First day of a lunar month, as the reference names it.
struct LunarMonthStart
{
    QDate first;
    int year = 0, month = 0, leap = 0;
};

// The published table's months, and the same with the months where the
// ephemeris starts a month on another day put in its place.
struct LunarMonths
{
    QList<LunarMonthStart> table;
    QList<LunarMonthStart> ephemeris;
};

inline LunarMonths lunarMonths(const QString &path)
{
    LunarMonths out;
    QList<LunarMonthStart> moved;
    for (const QString &line : dataLines(path)) {
        QStringList f = line.split(QLatin1Char(' '));
        const bool alternative = f.first() == QLatin1String("ephemeris");
        if (alternative)
            f.removeFirst();
        const LunarMonthStart m{QDate::fromString(f[0], Qt::ISODate), f[1].toInt(), f[2].toInt(), f[3].toInt()};
        (alternative ? moved : out.table).append(m);
    }
    out.ephemeris = out.table;
    for (const LunarMonthStart &m : moved) {
        for (LunarMonthStart &e : out.ephemeris) {
            if (e.year == m.year && e.month == m.month && e.leap == m.leap)
                e.first = m.first;
        }
    }
    return out;
}

// The lunar date a list of month starts gives a day (zeros outside it).
inline std::array<int, 4> lunarDateIn(const QList<LunarMonthStart> &months, QDate d)
{
    for (int i = 0; i + 1 < months.size(); ++i) {
        if (months[i].first <= d && d < months[i + 1].first)
            return {months[i].year, months[i].month, int(months[i].first.daysTo(d)) + 1, months[i].leap};
    }
    return {0, 0, 0, 0};
}

// One solar term: its moment in China Standard Time and its name.
struct TermMoment
{
    QDateTime cst; // UTC+8, as an offset-from-UTC date-time
    QString name;
};

inline QList<TermMoment> solarTerms(const QString &path)
{
    QList<TermMoment> out;
    for (const QString &line : dataLines(path)) {
        const QStringList f = line.split(QLatin1Char(' '));
        QDateTime t = QDateTime::fromString(f[0], Qt::ISODate);
        t = QDateTime(t.date(), t.time(), Qt::OffsetFromUTC, 8 * 3600);
        out.append({t, f[1]});
    }
    return out;
}

} // namespace CalendarFixtures
