/*
 * Lays out the week-day header as a row of equally stretched cells. The constructor only prepares
 * an empty row; the first Polish event makes build() fill it through getChild, so a subclass's
 * override is used.
 */
#include "custom_calendar/widget/base_week_bar.h"

#include "custom_calendar/constants/calendar_constants.h"
#include "custom_calendar/style/calendar_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

const QStringList BaseWeekBar::kWeekNames{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                          QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                          QStringLiteral("周日")};

BaseWeekBar::BaseWeekBar(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
}

QWidget *BaseWeekBar::getChild(int index)
{
    // value() yields an empty string for an index outside the list, so such a cell is blank. The
    // label has no parent until build() adds it to the row.
    auto *label = new QLabel(kWeekNames.value(index));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(CalendarConstants::kWeekBarHeight);
    label->setFont(CalendarStyle::topWeekTextStyle());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, CalendarStyle::topWeekTextColor);
    label->setPalette(p);
    return label;
}

bool BaseWeekBar::event(QEvent *event)
{
    // The cells come from a virtual function, so they are made once the
    // object is whole: on the polish that precedes the first layout.
    if (event->type() == QEvent::Polish)
        build();
    return QWidget::event(event);
}

void BaseWeekBar::build()
{
    // A further Polish event must not add a second set of cells.
    if (m_built)
        return;
    m_built = true;
    // The cast relies on the constructor's QHBoxLayout still being the widget's layout.
    auto *row = static_cast<QHBoxLayout *>(layout());
    for (int i = 0; i < CalendarConstants::kColumns; ++i)
        row->addWidget(getChild(i), 1);
}
