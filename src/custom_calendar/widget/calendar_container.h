#pragma once

#include <QPointer>
#include <QWidget>

class CalendarController;
class CalendarLogic;
class MonthViewPager;
class QVariantAnimation;

// The week-day header above the month pager, itemSize × 7 wide. The month
// area is as tall as the shown month's rows and follows a change of the row
// count in 500 ms; the grid below it always has six rows, so the area cuts
// off the rows a shorter month does not need.
class CalendarContainer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarContainer)
public:
    explicit CalendarContainer(CalendarController *controller, QWidget *parent = nullptr);
    ~CalendarContainer() override;

    [[nodiscard]] MonthViewPager *pager() const { return m_pager; }
    [[nodiscard]] QWidget *weekBar() const { return m_weekBar; }
    [[nodiscard]] QWidget *monthArea() const { return m_monthArea; }
    // The height the month area is heading for, and its animation.
    [[nodiscard]] double totalHeight() const { return m_totalHeight; }
    [[nodiscard]] QVariantAnimation *heightAnimation() const { return m_heightAnimation; }
    // Cells of `side` from now on: the header, the month area and every
    // month's grid take their new size at once.
    void setItemSize(int side);

private:
    void onMonthChanged(int year, int month);

    QPointer<CalendarController> m_controller;
    QPointer<CalendarLogic> m_logic;
    int m_listener = 0;
    int m_itemHeight = 0;
    int m_year = 0;
    int m_month = 0;
    double m_totalHeight = 0;
    bool m_expand = true;
    QWidget *m_weekBar = nullptr;
    QWidget *m_monthArea = nullptr;
    MonthViewPager *m_pager = nullptr;
    QVariantAnimation *m_heightAnimation = nullptr;
};
