#pragma once

#include "custom_calendar/widget/calendar_day_cell.h"

// The calendar's plain day cell: the day of the month, its label (solar term,
// festival or lunar day) and the selection frame. Used when the host gives no
// builder of its own.
class DefaultDayCell final : public CalendarDayCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DefaultDayCell)
public:
    explicit DefaultDayCell(const DateModel &day, QWidget *parent = nullptr);

    void setDateModel(const DateModel &day) override;
    void setPageMonth(int year, int month) override;

    [[nodiscard]] const DateModel &dateModel() const { return m_day; }
    // The label under the day number, as drawn.
    [[nodiscard]] const QString &label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    DateModel m_day;
    QString m_label;
    bool m_labelIsFestival = false;
    bool m_inPageMonth = true;
    bool m_hovering = false;
};
