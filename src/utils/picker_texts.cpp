/*
 * Builds the pickers' item and field texts from plain numbers and dates. Month names come from the
 * fixed display locale in PickerRanges, and the Chinese unit signs are appended here.
 */
#include "utils/picker_texts.h"

namespace PickerTexts {

namespace {

constexpr int kHoursPerDay = 24;

QString upperFirst(QString s)
{
    // QLocale gives an empty name for a month outside 1 to 12, and an empty string has no first
    // character to change.
    if (!s.isEmpty())
        s[0] = s.at(0).toUpper();
    return s;
}

} // namespace

QString yearItem(int year)
{
    return QString::number(year) + u'年';
}

QString monthItem(int month)
{
    return upperFirst(PickerRanges::displayLocale().monthName(month, QLocale::LongFormat));
}

QString dayItem(int day)
{
    return QString::number(day) + u'日';
}

QString standaloneMonth(int month)
{
    return upperFirst(PickerRanges::displayLocale().standaloneMonthName(month, QLocale::LongFormat));
}

QString formatHour(int hour, const QLocale &locale)
{
    const QString digits = QString::number(hour % kHoursPerDay);
    return locale.language() == QLocale::Chinese ? digits + u'时' : digits;
}

QString formatMinute(int minute, const QLocale &)
{
    // The locale makes no difference here; minuteItem() adds the unit.
    return QString::number(minute);
}

QString minuteItem(int minute)
{
    return formatMinute(minute, PickerRanges::displayLocale()) + u'分';
}

QString dateFieldText(const std::optional<QDate> &date, const QList<DatePickerField> &order)
{
    QStringList parts;
    // The parts follow `order`, so a field it leaves out is missing from the text. Numbers are not
    // padded: month, day, year gives "3-5-2024".
    for (DatePickerField f : order) {
        switch (f) {
        case DatePickerField::year:
            parts << (date ? QString::number(date->year()) : QStringLiteral("年"));
            break;
        case DatePickerField::month:
            parts << (date ? QString::number(date->month()) : QStringLiteral("月"));
            break;
        case DatePickerField::day:
            parts << (date ? QString::number(date->day()) : QStringLiteral("日"));
            break;
        }
    }
    return parts.join(u'-');
}

QString hourLabel()
{
    return QStringLiteral("时");
}

} // namespace PickerTexts
