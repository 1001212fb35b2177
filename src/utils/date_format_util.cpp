/*
 * Turns epoch milliseconds into local-time text and into fractional durations. format compares a
 * time with the clock and chooses between an elapsed count, a named day and a date, while
 * formatSimple and formatHours write a fixed pattern. The pattern forms all run through write,
 * which asks field for each element in turn. Nothing is kept between calls, so a relative text is
 * only right for the moment it was made.
 */
#include "utils/date_format_util.h"

#include "platform/clock.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * kSecondMs;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;
// Under this many seconds a time reads "刚刚" rather than a count of seconds.
constexpr double kJustNowSeconds = 3.0;

QString pad(int value, int width)
{
    // The width is a minimum: 5 at width 2 gives "05", while a longer value is not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString field(const QDateTime &t, const QString &code)
{
    // The whole element must match: "mm" is the month and "nn" the minute, but "yyyy-mm" passed as
    // one element is copied out unchanged.
    if (code == u"yyyy")
        return pad(t.date().year(), 4);
    if (code == u"mm")
        return pad(t.date().month(), 2);
    if (code == u"dd")
        return pad(t.date().day(), 2);
    if (code == u"HH")
        return pad(t.time().hour(), 2);
    if (code == u"nn")
        return pad(t.time().minute(), 2);
    if (code == u"ss")
        return pad(t.time().second(), 2);
    if (code == u"SSS")
        return pad(t.time().msec(), 3);
    return code;
}

QString write(const QDateTime &t, const QStringList &formats)
{
    QString out;
    for (const QString &f : formats)
        out += field(t, f);
    return out;
}

} // namespace

namespace DateFormatUtil {

QStringList defaultFormats()
{
    return {QStringLiteral("yyyy"), QStringLiteral("-"), QStringLiteral("mm"), QStringLiteral("-"),
            QStringLiteral("dd")};
}

QString format(qint64 ms)
{
    // Zero stands for no time here; formatSimple has no such check and writes the epoch's own
    // date.
    if (ms == 0)
        return {};
    const qint64 nowMs = Clock::instance().nowMs();
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const QDate day = t.date();

    // The calendar day is decided before the elapsed time, so 23:59 seen at 00:01 reads "昨天 23:59"
    // and not "2分钟前".
    if (day == now.date()) {
        // A time later than now on the same day lands here too and reads "刚刚".
        const qint64 d = nowMs - ms;
        if (d < kMinuteMs) {
            if (static_cast<double>(d) / 1000.0 >= kJustNowSeconds)
                return QString::number(d / kSecondMs) + QStringLiteral("秒前");
            return QStringLiteral("刚刚");
        }
        // Whole hours, cut: 90 minutes is 5400000 / 3600000 and reads "1小时前".
        if (d >= kHourMs)
            return QString::number(std::max<qint64>(1, d / kHourMs)) + QStringLiteral("小时前");
        return QString::number(std::max<qint64>(1, d / kMinuteMs)) + QStringLiteral("分钟前");
    }

    const QString hm = write(t, {QStringLiteral("HH"), QStringLiteral(":"), QStringLiteral("nn")});
    if (day == QDateTime::fromMSecsSinceEpoch(nowMs - kDayMs).date())
        return QStringLiteral("昨天 ") + hm;
    if (day == QDateTime::fromMSecsSinceEpoch(nowMs - 2 * kDayMs).date())
        return QStringLiteral("前天 ") + hm;
    // Later days of this year end up here too, so tomorrow is shown as a plain month and day.
    if (day.year() == now.date().year())
        return write(t, {QStringLiteral("mm"), QStringLiteral("月"), QStringLiteral("dd"), QStringLiteral("日 ")});
    return write(t, {QStringLiteral("yyyy"), QStringLiteral("年"), QStringLiteral("mm"), QStringLiteral("月"),
                     QStringLiteral("dd"), QStringLiteral("日 ")});
}

QString formatSimple(qint64 ms, const QStringList &formats)
{
    return write(QDateTime::fromMSecsSinceEpoch(ms), formats);
}

QString formatHours(qint64 ms)
{
    return formatSimple(ms, {QStringLiteral("HH"), QStringLiteral(":"), QStringLiteral("nn")});
}

double toMinutes(qint64 ms)
{
    // Floating-point division keeps the fraction: 90000 ms gives 1.5.
    return static_cast<double>(ms) / 1000.0 / 60.0;
}

double toHours(qint64 ms)
{
    return toMinutes(ms) / 60.0;
}

} // namespace DateFormatUtil
