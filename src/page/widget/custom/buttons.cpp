/*
 * Paints two push buttons by hand through one shared helper; they differ only in the colours their
 * paint events hand over. The button's state is read afresh at each paint, while clicks, focus and
 * the text itself stay with QPushButton.
 */
#include "page/widget/custom/buttons.h"

#include "widget/theme.h"

#include <QPainter>

namespace {

void paintButton(QPushButton *b, const QColor &fill, const QColor &text, const QColor &border)
{
    QPainter p(b);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed, and pressed over hover, so just one change is made to the fill.
    QColor f = fill;
    if (!b->isEnabled())
        f.setAlphaF(f.alphaF() * 0.4);
    else if (b->isDown())
        f = f.darker(120);
    else if (b->underMouse())
        f = f.lighter(112);
    p.setPen(border.alpha() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(f);
    // Half a pixel in on each side puts the 1 px pen on pixel centres and keeps the border inside
    // the widget.
    p.drawRoundedRect(QRectF(b->rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius, Theme::kRadius);
    QColor t = text;
    if (!b->isEnabled())
        t.setAlphaF(0.4);
    p.setPen(t);
    p.setFont(b->font());
    p.drawText(b->rect(), Qt::AlignCenter, b->text());
}

} // namespace

FilledButton::FilledButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(32);
}

void FilledButton::paintEvent(QPaintEvent *)
{
    paintButton(this, Theme::accent, Theme::onAccent, Qt::transparent);
}

PlainButton::PlainButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(32);
}

void PlainButton::paintEvent(QPaintEvent *)
{
    paintButton(this, QColor(255, 255, 255, 0x0F), Qt::white, QColor(255, 255, 255, 0x12));
}
