#pragma once

#include "utils/picker_ranges.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// The texts of the date, month and time pickers, in the display locale.
namespace PickerTexts {

// Wheel items: "2024年", "三月", "5日".
[[nodiscard]] QString yearItem(int year);
[[nodiscard]] QString monthItem(int month);
[[nodiscard]] QString dayItem(int day);
// The month's standalone name, as the month field shows it: "三月".
[[nodiscard]] QString standaloneMonth(int month);

// The hour as its wheel item: "9时"; 24 reads as 0, "0时". Digits alone
// outside Chinese.
[[nodiscard]] QString formatHour(int hour, const QLocale &locale);
// The minute's digits, "5"; the wheel adds "分".
[[nodiscard]] QString formatMinute(int minute, const QLocale &locale);
[[nodiscard]] QString minuteItem(int minute);

// The date field: "2024-3-5" in the given field order, or the labels
// "年-月-日" while there is no date.
[[nodiscard]] QString dateFieldText(const std::optional<QDate> &date, const QList<DatePickerField> &order);
// The time field's label while there is no time.
[[nodiscard]] QString hourLabel();

} // namespace PickerTexts
