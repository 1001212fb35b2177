#pragma once

#include "custom_calendar/widget/base_week_bar.h"

// The schedule's week-day header: each label centred with 20 px above and below.
class ScheduleWeekBar final : public BaseWeekBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleWeekBar)
public:
    using BaseWeekBar::BaseWeekBar;

protected:
    QWidget *getChild(int index) override;
};
