/*
 * Shows the owner's time, or a label without one, and opens the hour and minute wheels on it.
 * m_selected decides what the field reads, while m_time is where the wheels start, with the clock
 * standing in for a missing time.
 */
#include "page/widget/custom/my_time_picker.h"

#include "page/widget/custom/time_picker_content_popup.h"
#include "platform/clock.h"
#include "utils/picker_ranges.h"
#include "utils/picker_texts.h"
#include "widget/theme.h"

#include <QPainter>

MyTimePicker::MyTimePicker(QWidget *parent)
    : PickerField(parent)
    , m_time(Clock::instance().now())
{
    setObjectName(QStringLiteral("myTimePicker"));
}

MyTimePicker::~MyTimePicker()
{
    if (m_popup)
        m_popup->cancel();
}

void MyTimePicker::setSelected(const std::optional<QDateTime> &selected)
{
    // Stored and repainted before the comparison below: going from no time to one equal to m_time
    // changes the text though m_time stays.
    m_selected = selected;
    update();
    const QDateTime time = selected.value_or(Clock::instance().now());
    if (time == m_time)
        return;
    m_time = time;
    if (m_popup && m_popup->isOpen())
        m_popup->moveTo(m_time);
}

void MyTimePicker::setRange(const std::optional<QDateTime> &startTime, const std::optional<QDateTime> &endTime)
{
    // The new range takes effect at the next openPopup; an open pop-up is not told.
    m_startTime = startTime;
    m_endTime = endTime;
}

QString MyTimePicker::text() const
{
    if (!m_selected)
        return PickerTexts::hourLabel();
    return PickerRanges::getString(m_selected->time().hour(), m_selected->time().minute());
}

void MyTimePicker::openPopup()
{
    if (m_popup)
        m_popup->cancel();
    // The "now" taken in setSelected may be long past, so it is read again at opening.
    if (!m_selected) {
        m_time = Clock::instance().now();
        update();
    }
    auto *popup = new TimePickerContentPopup(m_time, changeReporter(), m_minuteIncrement, m_startTime, m_endTime);
    m_popup = popup;
    if (!popup->showOver(this))
        delete popup;
}

void MyTimePicker::paintContent(QPainter &p, const QRect &box)
{
    p.setPen(isPlaceholder() ? Theme::textSecondary : Theme::textPrimary);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}
