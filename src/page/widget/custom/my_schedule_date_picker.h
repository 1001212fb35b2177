#pragma once

#include "page/widget/custom/picker_field.h"
#include "utils/picker_ranges.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class DatePickerContentPopUp;

// The year-and-month chooser of the schedule's header: the field shows the
// year and the month's name side by side; the pop-up has a year and a month
// wheel. The owner gives the date (always one), the range and a change
// action that hears the chosen date on accept; the day of the date is
// carried along unseen.
class MyScheduleDatePicker final : public PickerField
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyScheduleDatePicker)
public:
    MyScheduleDatePicker(const QDateTime &selected, const QDateTime &startDate, const QDateTime &endDate,
                         QWidget *parent = nullptr);
    ~MyScheduleDatePicker() override;

    // The schedule header's range: every month of 2020 to 2030.
    [[nodiscard]] static PickerRanges::DateRange headerRange();

    // The owner's rebuild with its value.
    void setSelected(const QDateTime &selected);

    [[nodiscard]] QDateTime date() const { return m_date; }
    [[nodiscard]] QDateTime startDate() const { return m_startDate; }
    [[nodiscard]] QDateTime endDate() const { return m_endDate; }
    [[nodiscard]] int currentYear() const;
    // The field's two cells, in the display order: "2024年", "三月".
    [[nodiscard]] QStringList cellTexts() const;
    [[nodiscard]] DatePickerContentPopUp *popup() const { return m_popup; }

    void openPopup() override;

protected:
    void paintContent(QPainter &p, const QRect &box) override;

private:
    [[nodiscard]] QList<DatePickerField> fields() const;

    QDateTime m_date;
    QDateTime m_startDate;
    QDateTime m_endDate;
    QPointer<DatePickerContentPopUp> m_popup;
};
