#pragma once

#include "custom_calendar/model/calendar_configuration.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class CalendarLogic;
class ItemContainer;

// One month's grid: 7 columns of square cells, six rows of cells always. The
// 42 days come from the process-wide cache or, the first time, from a
// background job; until then the grid is empty.
class MonthView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonthView)
public:
    MonthView(int year, int month, std::shared_ptr<CalendarConfiguration> configuration, CalendarLogic *logic,
              QWidget *parent = nullptr);

    [[nodiscard]] int year() const { return m_year; }
    [[nodiscard]] int month() const { return m_month; }
    // The month's cells (empty until computed).
    [[nodiscard]] const QList<DateModel> &items() const { return m_items; }
    [[nodiscard]] QList<ItemContainer *> containers() const { return m_containers; }
    // The container of a day, if the grid shows it.
    [[nodiscard]] ItemContainer *containerOf(const DateModel &day) const;
    // Whether the cells came from a background job (false: from the cache).
    [[nodiscard]] bool computedInBackground() const { return m_computedInBackground; }

    // Rebuilds every cell (the host's data changed).
    void rebuild();
    // Marks the selected day from CalendarLogic::selectDateModel.
    void markSelection();
    // Places the cells for the configuration's cell size.
    void layOutCells();

    [[nodiscard]] QSize sizeHint() const override;

signals:
    // The cells are in place.
    void cellsReady();

private:
    QCoro::Task<> loadCells();
    void setCells(const QList<DateModel> &cells);

    int m_year;
    int m_month;
    std::shared_ptr<CalendarConfiguration> m_configuration;
    QPointer<CalendarLogic> m_logic;
    QList<DateModel> m_items;
    QList<ItemContainer *> m_containers;
    bool m_computedInBackground = false;
};
