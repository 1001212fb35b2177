/*
 * Shows a year and a month side by side in one field and opens a wheel pop-up on the same date.
 * fields() gives the order of both the painted cells and the pop-up's columns, so the two agree. A
 * choice goes out through changeReporter(); the field's own date moves when the owner calls
 * setSelected.
 */
#include "page/widget/custom/my_schedule_date_picker.h"

#include "page/widget/custom/date_picker_content_pop_up.h"
#include "utils/picker_texts.h"
#include "widget/theme.h"

#include <QPainter>

namespace {

// Space around the month's name in its cell.
constexpr QMargins kMonthPadding{8, 4, 0, 4};

} // namespace

MyScheduleDatePicker::MyScheduleDatePicker(const QDateTime &selected, const QDateTime &startDate,
                                           const QDateTime &endDate, QWidget *parent)
    : PickerField(parent)
    , m_date(selected)
    , m_startDate(startDate)
    , m_endDate(endDate)
{
    setObjectName(QStringLiteral("myScheduleDatePicker"));
}

MyScheduleDatePicker::~MyScheduleDatePicker()
{
    // A pop-up that is already gone reads as null here, since m_popup is a QPointer.
    if (m_popup)
        m_popup->cancel();
}

PickerRanges::DateRange MyScheduleDatePicker::headerRange()
{
    // The last day of 2030, so that its every month is on offer.
    return {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(QDate(2030, 12, 31), QTime(0, 0))};
}

void MyScheduleDatePicker::setSelected(const QDateTime &selected)
{
    if (selected == m_date)
        return;
    m_date = selected;
    update();
    // The wheels of an open pop-up follow the owner's new date. An equal date has returned above
    // and leaves them alone.
    if (m_popup && m_popup->isOpen())
        m_popup->moveTo(m_date);
}

int MyScheduleDatePicker::currentYear() const
{
    return PickerRanges::currentYear(m_date.date().year(), m_startDate.date().year(), m_endDate.date().year());
}

QList<DatePickerField> MyScheduleDatePicker::fields() const
{
    QList<DatePickerField> order = PickerRanges::getDateOrderFromLocale(PickerRanges::displayLocale());
    // Dropping the day keeps the locale's order of the other two: day, month, year becomes month,
    // year.
    order.removeAll(DatePickerField::day);
    return order;
}

QStringList MyScheduleDatePicker::cellTexts() const
{
    QStringList cells;
    for (DatePickerField f : fields()) {
        cells << (f == DatePickerField::year ? PickerTexts::yearItem(m_date.date().year())
                                             : PickerTexts::standaloneMonth(m_date.date().month()));
    }
    return cells;
}

void MyScheduleDatePicker::openPopup()
{
    // Cancel the earlier pop-up before m_popup is overwritten, or the field would lose track of
    // it.
    if (m_popup)
        m_popup->cancel();
    auto *popup = new DatePickerContentPopUp(m_date, changeReporter(), m_startDate, m_endDate, fields());
    m_popup = popup;
    // A pop-up that could not be shown is deleted here, which also sets m_popup back to null.
    if (!popup->showOver(this))
        delete popup;
}

void MyScheduleDatePicker::paintContent(QPainter &p, const QRect &box)
{
    const QList<DatePickerField> order = fields();
    const QStringList cells = cellTexts();
    // Whole pixels: a box 301 wide gives two cells of 150 and leaves the last pixel unused.
    const int cellWidth = box.width() / int(cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        QRect cell(box.left() + i * cellWidth, box.top(), cellWidth, box.height());
        if (i > 0) {
            p.setPen(QPen(Theme::divider, Theme::kBorderWidth));
            p.drawLine(cell.topLeft() + QPoint(0, Theme::kBorderWidth), cell.bottomLeft());
        }
        // The padding comes off after the divider is drawn, so the line still runs along the
        // cell's own edge.
        if (order.at(i) == DatePickerField::month)
            cell = cell.marginsRemoved(kMonthPadding);
        p.setPen(Theme::textPrimary);
        p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, cells.at(i));
    }
}
