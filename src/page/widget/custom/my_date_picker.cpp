/*
 * Shows a date field and opens a pop-up to choose the date. m_selected is the owner's value and
 * may be empty, which the field draws as a placeholder; m_date is a concrete date in every case,
 * falling back to the present, and is where the pop-up starts. setSelected() updates both and
 * moves an open pop-up along. The field's text and the pop-up take their order of day, month and
 * year from the same fieldOrder().
 */
#include "page/widget/custom/my_date_picker.h"

#include "page/widget/custom/date_picker_content_pop_up.h"
#include "platform/clock.h"
#include "utils/picker_texts.h"
#include "widget/theme.h"

#include <QPainter>

MyDatePicker::MyDatePicker(QWidget *parent)
    : PickerField(parent)
{
    setObjectName(QStringLiteral("myDatePicker"));
    // One reading of the clock serves both the range and the date, so they cannot fall on either
    // side of midnight.
    const QDateTime now = Clock::instance().now();
    m_range = PickerRanges::defaultDateRange(now);
    m_date = now;
}

MyDatePicker::~MyDatePicker()
{
    // A pop-up outliving its field would report to an owner that moved on.
    if (m_popup)
        m_popup->cancel();
}

void MyDatePicker::setSelected(const std::optional<QDateTime> &selected)
{
    const QDateTime now = Clock::instance().now();
    m_range = PickerRanges::defaultDateRange(now);
    m_selected = selected;
    update();
    // Clearing the selection moves the date to the present, while m_selected stays empty.
    const QDateTime date = selected.value_or(now);
    // The selection and range are already stored and a repaint requested; an equal date just
    // leaves the pop-up where it is.
    if (date == m_date)
        return;
    m_date = date;
    if (m_popup && m_popup->isOpen())
        m_popup->moveTo(m_date);
}

void MyDatePicker::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void MyDatePicker::setPadding(const QMargins &padding)
{
    m_padding = padding;
    update();
}

int MyDatePicker::currentYear() const
{
    return PickerRanges::currentYear(m_date.date().year(), startYear(), endYear());
}

QList<DatePickerField> MyDatePicker::fieldOrder() const
{
    return PickerRanges::getDateOrderFromLocale(PickerRanges::displayLocale());
}

QString MyDatePicker::text() const
{
    return PickerTexts::dateFieldText(m_selected ? std::optional<QDate>(m_selected->date()) : std::nullopt,
                                      fieldOrder());
}

void MyDatePicker::openPopup()
{
    // A pop-up from an earlier call is cancelled first, so this field does not have two at once.
    if (m_popup)
        m_popup->cancel();
    // m_date may be old by now if nothing is selected, so the pop-up is made to start from the
    // present moment.
    if (!m_selected) {
        m_date = Clock::instance().now();
        update();
    }
    auto *popup =
        new DatePickerContentPopUp(m_date, changeReporter(), m_range.startDate, m_range.endDate, fieldOrder());
    m_popup = popup;
    // A pop-up that could not be shown is deleted here, as nobody will close it.
    if (!popup->showOver(this)) {
        delete popup;
        return;
    }
}

void MyDatePicker::paintContent(QPainter &p, const QRect &box)
{
    p.setPen(isPlaceholder() ? Theme::textSecondary : Theme::textPrimary);
    // Vertical centring is added to whatever alignment was set, and the padding narrows the text's
    // area without changing the field's size.
    p.drawText(box.marginsRemoved(m_padding), int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text());
}
