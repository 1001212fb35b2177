#pragma once

#include <QString>
#include <QStringList>

// Times of the service (milliseconds since the epoch) as the views show them,
// in the computer's local time. "Now" comes from Clock::instance().
namespace DateFormatUtil {

// Relative time: "刚刚", "45秒前", "2分钟前", "5小时前", "昨天 23:10", "前天 07:05",
// "03月01日 ", "2023年12月31日 " (the date forms end with a space); 0 gives "".
[[nodiscard]] QString format(qint64 ms);

// Default pattern of formatSimple: 2024-05-10.
[[nodiscard]] QStringList defaultFormats();

// Writes the local time by a pattern list: the codes "yyyy", "mm", "dd", "HH",
// "nn", "ss" and "SSS" become their zero-padded values, any other element is
// copied as it stands.
[[nodiscard]] QString formatSimple(qint64 ms, const QStringList &formats = defaultFormats());

// "09:05".
[[nodiscard]] QString formatHours(qint64 ms);

// Durations in hours and minutes, fractions kept.
[[nodiscard]] double toHours(qint64 ms);
[[nodiscard]] double toMinutes(qint64 ms);

} // namespace DateFormatUtil
