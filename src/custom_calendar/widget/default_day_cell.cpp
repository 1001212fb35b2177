/*
 * Paints one calendar day: background, optional frame, day number and a label beside it. The
 * setters and the hover events only store state and call update(); paintEvent() later turns that
 * state into colours. The label and its festival flag are worked out when the day is set, so
 * hovering and repainting do not compute them again.
 */
#include "custom_calendar/widget/default_day_cell.h"

#include "custom_calendar/style/calendar_style.h"

#include <QPainter>
#include <QPainterPath>

DefaultDayCell::DefaultDayCell(const DateModel &day, QWidget *parent)
    : CalendarDayCell(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setDateModel(day);
}

void DefaultDayCell::setDateModel(const DateModel &day)
{
    // An empty label counts as a new day, so the constructor's call fills it even when the day
    // equals the default-built m_day.
    const bool sameDay = day == m_day && !m_label.isEmpty();
    m_day = day;
    if (!sameDay) {
        m_label = day.lunarString();
        m_labelIsFestival =
            !day.solarTerm().isEmpty() || !day.gregorianFestival().isEmpty() || !day.traditionFestival().isEmpty();
    }
    update();
}

void DefaultDayCell::setPageMonth(int year, int month)
{
    // Worked out from the day held now. setDateModel() does not redo it, so a cell given a day of
    // another month needs this call again.
    m_inPageMonth = m_day.year == year && m_day.month == month;
    update();
}

void DefaultDayCell::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    CalendarDayCell::enterEvent(event);
}

void DefaultDayCell::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    CalendarDayCell::leaveEvent(event);
}

void DefaultDayCell::paintEvent(QPaintEvent *)
{
    using namespace CalendarStyle;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cell = QRectF(rect()).adjusted(0, 0, -kCellGap, -kCellGap);
    p.fillRect(cell, m_inPageMonth ? dayBg : otherMonthDayBg);

    QColor border = Qt::transparent;
    if (m_day.isSelected)
        border = selectedBorder;
    else if (m_hovering && m_day.isInRange)
        border = hoverBorder;
    if (border.alpha() > 0) {
        p.setPen(QPen(border, 1));
        // The half-pixel inset puts the 1-wide pen on pixel centres, which keeps the frame sharp
        // and inside the cell.
        p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    // Multiplies the text alpha: an opaque colour drops to 0.35 outside the page's month or the
    // selectable range.
    const double fade = m_inPageMonth && m_day.isInRange ? 1.0 : 0.35;
    const QRectF content = cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
    QFont numberFont = dayNumberStyle();
    p.setFont(numberFont);
    QColor number = m_day.isCurrentDay() ? Theme::accent : dayText;
    number.setAlphaF(number.alphaF() * fade);
    p.setPen(number);
    const QString dayText = QString::number(m_day.day);
    const QFontMetricsF numberMetrics(numberFont);
    p.drawText(content, Qt::AlignLeft | Qt::AlignTop, dayText);

    QFont labelFont = dayLabelStyle();
    p.setFont(labelFont);
    QColor label = m_labelIsFestival ? festivalText : dayLabelText;
    label.setAlphaF(label.alphaF() * fade);
    p.setPen(label);
    // The label sits beside the number on its baseline.
    const double x = content.left() + numberMetrics.horizontalAdvance(dayText) + 5;
    // drawText() with a point expects the baseline. The number is aligned to the top of content,
    // so its baseline lies one ascent below.
    const double baseline = content.top() + numberMetrics.ascent();
    const QFontMetricsF labelMetrics(labelFont);
    const QString text = labelMetrics.elidedText(m_label, Qt::ElideRight, content.right() - x);
    p.drawText(QPointF(x, baseline), text);
}
