/*
 * Supplies the label for one week-day column; an index outside the names gives an empty label, and
 * the label is returned without a parent.
 */
#include "page/pane/schedule/schedule_week_bar.h"

#include "custom_calendar/style/calendar_style.h"

#include <QLabel>

QWidget *ScheduleWeekBar::getChild(int index)
{
    auto *label = new QLabel(kWeekNames.value(index));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 20, 0, 20);
    label->setFont(CalendarStyle::topWeekTextStyle());
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(Theme::css(CalendarStyle::topWeekTextColor)));
    return label;
}
