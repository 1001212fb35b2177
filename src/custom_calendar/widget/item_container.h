#pragma once

#include "custom_calendar/model/calendar_configuration.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CalendarLogic;

// The thin wrapper around one day cell: builds the cell with the host's
// builder and turns a primary tap, or the press of a secondary one, into the
// calendar's selection click. A cell that handles the mouse itself (accepts
// the event) keeps it from reaching here.
class ItemContainer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemContainer)
public:
    ItemContainer(const DateModel &day, std::shared_ptr<CalendarConfiguration> configuration, CalendarLogic *logic,
                  std::function<void()> rebuildMonthView, QWidget *parent);

    [[nodiscard]] const DateModel &dateModel() const { return m_day; }
    [[nodiscard]] QWidget *cell() const { return m_cell; }

    // The selection click: selects the day when it lies in range.
    void click();
    // Sets the day's isSelected and rebuilds the cell.
    void refreshItem(bool selected);
    // Rebuilds the cell with the day as it stands (the host's data changed).
    void rebuildCell();
    // The month of the page this cell is shown on.
    void setPageMonth(int year, int month);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DateModel m_day;
    std::shared_ptr<CalendarConfiguration> m_configuration;
    QPointer<CalendarLogic> m_logic;
    std::function<void()> m_rebuildMonthView;
    QWidget *m_cell = nullptr;
    int m_pageYear = 0;
    int m_pageMonth = 0;
    bool m_primaryPressed = false;
};
