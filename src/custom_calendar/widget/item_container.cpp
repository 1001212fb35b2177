/*
 * Holds one day and the widget that shows it, and turns mouse input into a selection. A click
 * updates the shared CalendarLogic first, then calls the host's calendarSelect, then the month
 * view's callback. Changes to the day's look go through refreshItem(), which ends in
 * rebuildCell().
 */
#include "custom_calendar/widget/item_container.h"

#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/widget/calendar_day_cell.h"
#include "custom_calendar/widget/default_day_cell.h"

#include <QMouseEvent>

ItemContainer::ItemContainer(const DateModel &day, std::shared_ptr<CalendarConfiguration> configuration,
                             CalendarLogic *logic, std::function<void()> rebuildMonthView, QWidget *parent)
    : QWidget(parent)
    , m_day(day)
    , m_configuration(std::move(configuration))
    , m_logic(logic)
    , m_rebuildMonthView(std::move(rebuildMonthView))
{
    rebuildCell();
}

void ItemContainer::rebuildCell()
{
    // A CalendarDayCell takes the new model in place; any other widget from the host's builder is
    // replaced by a newly built one.
    if (auto *cell = qobject_cast<CalendarDayCell *>(m_cell)) {
        cell->setDateModel(m_day);
        return;
    }
    if (m_cell) {
        // It may be the widget whose mouse event is being delivered.
        m_cell->hide();
        m_cell->deleteLater();
    }
    m_cell = m_configuration->dayWidgetBuilder ? m_configuration->dayWidgetBuilder(m_day) : nullptr;
    if (!m_cell)
        m_cell = new DefaultDayCell(m_day);
    // setParent() leaves a widget hidden, hence the show() at the end.
    m_cell->setParent(this);
    m_cell->setGeometry(rect());
    // Month 0 means setPageMonth() has not run yet, as during construction. Later, a replaced cell
    // gets the remembered month again.
    if (m_pageMonth != 0)
        setPageMonth(m_pageYear, m_pageMonth);
    m_cell->show();
}

void ItemContainer::setPageMonth(int year, int month)
{
    m_pageYear = year;
    m_pageMonth = month;
    if (auto *cell = qobject_cast<CalendarDayCell *>(m_cell))
        cell->setPageMonth(year, month);
}

void ItemContainer::refreshItem(bool selected)
{
    m_day.isSelected = selected;
    rebuildCell();
}

void ItemContainer::click()
{
    if (!m_day.isInRange || !m_logic)
        return;
    CalendarLogic &logic = *m_logic;
    logic.setLastClickDateModel(m_day);
    if (const auto &set = logic.selectedSet())
        set->clear();
    if (auto *previous = qobject_cast<ItemContainer *>(logic.currentItemState()); previous && previous != this)
        previous->refreshItem(false);
    logic.setCurrentItemState(this);

    // Only the flag is set here. The cell is redrawn when MonthView::markSelection() finds its own
    // copy of the day still unmarked and calls refreshItem().
    m_day.isSelected = true;
    // Every month view shown marks its cells from the new selection.
    logic.setSelectDateModel(m_day);
    if (m_configuration->calendarSelect)
        m_configuration->calendarSelect(m_day);
    if (m_rebuildMonthView)
        m_rebuildMonthView();
}

void ItemContainer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        click();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Accepting the press makes Qt send the matching release here, even if the pointer has
        // left the widget by then.
        m_primaryPressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ItemContainer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_primaryPressed) {
        m_primaryPressed = false;
        event->accept();
        // A release outside cancels the tap: in a cell 40 wide, letting go at x = 45 selects
        // nothing.
        if (rect().contains(event->position().toPoint()))
            click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ItemContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_cell)
        m_cell->setGeometry(rect());
}
