/*
 * Stacks the week header on a month area whose height follows the shown month. The pager reports
 * month changes through the controller's listener; onMonthChanged then computes the new height and
 * animates the area towards it. setItemSize applies a new cell size at once, without animation.
 * The constructor reads values from CalendarLogic, which must have been initialised before.
 */
#include "custom_calendar/widget/calendar_container.h"

#include "custom_calendar/constants/calendar_constants.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/widget/base_week_bar.h"
#include "custom_calendar/widget/month_view_pager.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

CalendarContainer::CalendarContainer(CalendarController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_logic(&CalendarLogic::instance())
    , m_heightAnimation(new QVariantAnimation(this))
{
    const auto &configuration = controller->calendarConfiguration();
    m_expand = m_logic->expandStatus();
    m_itemHeight = configuration->itemSize;
    m_totalHeight = m_logic->totalHeight();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The builder may be unset or may return null; both cases fall back to the standard header.
    m_weekBar = configuration->weekBarItemWidgetBuilder ? configuration->weekBarItemWidgetBuilder() : nullptr;
    if (!m_weekBar)
        m_weekBar = new BaseWeekBar;
    column->addWidget(m_weekBar);
    m_monthArea = new QWidget;
    m_monthArea->setFixedHeight(int(m_totalHeight));
    column->addWidget(m_monthArea);
    setFixedWidth(m_itemHeight * CalendarConstants::kColumns);

    m_heightAnimation->setDuration(CalendarConstants::kHeightAnimationMs);
    m_heightAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_heightAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_monthArea->setFixedHeight(qRound(v.toDouble())); });

    // Listen before the pager exists: it reports its first move at once.
    m_listener = controller->addMonthChangeListener([this](int year, int month) { onMonthChanged(year, month); });
    m_pager = new MonthViewPager(configuration, m_logic, m_monthArea);
    // The pager is in no layout, so it keeps its full size at the top left while the month area
    // clips it.
    m_pager->setGeometry(QRect(QPoint(0, 0), m_pager->sizeHint()));
}

CalendarContainer::~CalendarContainer()
{
    // The listener captures this and must not outlive the container. The QPointer is null if the
    // controller was destroyed first.
    if (m_controller)
        m_controller->removeMonthChangeListener(m_listener);
}

void CalendarContainer::onMonthChanged(int year, int month)
{
    m_year = year;
    m_month = month;
    const auto &configuration = m_controller->calendarConfiguration();
    const double height = CalendarLogic::monthHeight(year, month, m_itemHeight, configuration->verticalSpacing);
    // Heights are compared as whole pixels, so a smaller difference starts no animation.
    if (int(height) == int(m_totalHeight))
        return;
    m_totalHeight = height;
    m_heightAnimation->stop();
    // Starting from the present height lets a change during a running animation continue without a
    // jump.
    m_heightAnimation->setStartValue(double(m_monthArea->height()));
    m_heightAnimation->setEndValue(height);
    m_heightAnimation->start();
}

void CalendarContainer::setItemSize(int side)
{
    const auto &configuration = m_controller->calendarConfiguration();
    if (side <= 0 || side == m_itemHeight)
        return;
    m_itemHeight = side;
    // Set before layOutViews below, because the pager was given this same configuration.
    configuration->itemSize = side;
    setFixedWidth(side * CalendarConstants::kColumns);
    // A running animation would go on setting heights that were computed for the old cell size.
    m_heightAnimation->stop();
    // The year stays 0 until a first month has been reported; without a month there is no height
    // to compute.
    if (m_year > 0) {
        m_totalHeight = CalendarLogic::monthHeight(m_year, m_month, side, configuration->verticalSpacing);
        m_monthArea->setFixedHeight(int(m_totalHeight));
    }
    m_pager->layOutViews();
}
