/*
 * Sets up the shared CalendarLogic and wraps the calendar container in its margins. The controller
 * must not be null on construction, since its configuration is read at once.
 */
#include "custom_calendar/widget/calendar_view_widget.h"

#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/widget/calendar_container.h"

#include <QVBoxLayout>

CalendarViewWidget::CalendarViewWidget(CalendarController *calendarController, DayWidgetBuilder dayWidgetBuilder,
                                       WeekBarWidgetBuilder weekBarItemWidgetBuilder, const CalendarSizes &sizes,
                                       QWidget *parent)
    : QWidget(parent)
    , m_controller(calendarController)
{
    // Must precede the container, whose constructor reads the total height and the header builder.
    // Both builders are moved from here and cannot be used afterwards.
    CalendarLogic::instance().initData(calendarController->calendarConfiguration(), std::move(dayWidgetBuilder),
                                       std::move(weekBarItemWidgetBuilder), sizes);
    // Margin outside, padding inside: both are plain insets of the box.
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(sizes.margin + sizes.padding);
    box->setSpacing(0);
    m_container = new CalendarContainer(calendarController, this);
    // The alignment keeps the container at its own size in the corner when this widget is larger.
    box->addWidget(m_container, 0, Qt::AlignLeft | Qt::AlignTop);
}

void CalendarViewWidget::setItemSize(int side)
{
    if (m_controller)
        m_container->setItemSize(side);
}
