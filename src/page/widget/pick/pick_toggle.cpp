/*
 * A button that doesn't flip itself on a click: its owner calls setPicked(), which changes the
 * mark and the word together.
 */
#include "page/widget/pick/pick_toggle.h"

#include "page/widget/pick/pick_paint.h"
#include "widget/theme.h"

#include <QPainter>

PickToggle::PickToggle(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("pickToggle"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(Theme::font(14));
    setPicked(false);
}

void PickToggle::setPicked(bool picked)
{
    m_picked = picked;
    setText(picked ? QStringLiteral("已选") : QStringLiteral("选择"));
    update();
}

QSize PickToggle::sizeHint() const
{
    // The 17 px mark and 6 px gap make the 23 at which paintEvent() starts the text; change them
    // together.
    return {17 + 6 + fontMetrics().horizontalAdvance(text()) + 2, 24};
}

void PickToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PickPaint::pickMark(p, QRectF(0, (height() - 17) / 2.0, 17, 17), m_picked);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRect(23, 0, width() - 23, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
