#pragma once

#include "page/widget/custom/picker_field.h"
#include "utils/picker_ranges.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

class DatePickerContentPopUp;

// The date field of dialogs and panes: year-month-day in the display
// locale's order, or the labels 年-月-日 while the owner has given no date. A
// press opens a pop-up with a year, a month and a day wheel. The field keeps
// no value: the owner gives the date (setSelected) and a change action, which
// hears the chosen date on accept; the field shows a new date only when the
// owner gives it back. The range reaches 100 years of 365 days back and 25
// ahead of the clock's "now", taken each time the owner gives a date.
class MyDatePicker final : public PickerField
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyDatePicker)
public:
    explicit MyDatePicker(QWidget *parent = nullptr);
    ~MyDatePicker() override;

    // The owner's rebuild with its value (none while nothing is chosen).
    void setSelected(const std::optional<QDateTime> &selected);
    // How the fields sit in the field (centred by default) and the space
    // around them.
    void setAlignment(Qt::Alignment alignment);
    void setPadding(const QMargins &padding);

    [[nodiscard]] std::optional<QDateTime> selected() const { return m_selected; }
    // The date the pop-up opens on: the owner's, or "now" without one.
    [[nodiscard]] QDateTime date() const { return m_date; }
    [[nodiscard]] QDateTime startDate() const { return m_range.startDate; }
    [[nodiscard]] QDateTime endDate() const { return m_range.endDate; }
    [[nodiscard]] int startYear() const { return m_range.startDate.date().year(); }
    [[nodiscard]] int endYear() const { return m_range.endDate.date().year(); }
    [[nodiscard]] int currentYear() const;
    [[nodiscard]] QList<DatePickerField> fieldOrder() const;
    // What the field reads: "2024-3-5", or "年-月-日".
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool isPlaceholder() const { return !m_selected.has_value(); }
    // The open pop-up, if any.
    [[nodiscard]] DatePickerContentPopUp *popup() const { return m_popup; }

    void openPopup() override;

protected:
    void paintContent(QPainter &p, const QRect &box) override;

private:
    std::optional<QDateTime> m_selected;
    QDateTime m_date;
    PickerRanges::DateRange m_range;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QMargins m_padding;
    QPointer<DatePickerContentPopUp> m_popup;
};
