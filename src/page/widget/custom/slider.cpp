/*
 * Draws a horizontal slider itself and handles the left button itself, while QSlider keeps the
 * range, the value and the signals. valueAt() and paintEvent() use the same travel, the width less
 * one thumb, in opposite directions, so the thumb's centre lands under the pointer. A change to
 * one needs the same change to the other.
 */
#include "page/widget/custom/slider.h"

#include "page/widget/custom/focus_frame.h"
#include "widget/theme.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

Slider::Slider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // Makes Qt repaint on enter and leave, which the hover size of the thumb's centre depends on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize Slider::sizeHint() const
{
    // The 4 spare pixels hold the focus ring: radius 11.5 plus half its pen is 12, so it is 24
    // high.
    return {130, kThumb + 4};
}

QSize Slider::minimumSizeHint() const
{
    return {kThumb * 2, kThumb + 4};
}

// At width 130 the travel is 110; a press at x = 65 is position 55, which is 50 in a range of 0 to
// 100. Positions beyond either end give the minimum or maximum.
int Slider::valueAt(qreal x) const
{
    const qreal span = width() - kThumb;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), qRound(x - kThumb / 2.0), int(span));
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QSlider::mousePressEvent(event);
    // Down comes first, so that the jump already counts as a drag and emits sliderMoved().
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().x()));
    event->accept();
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown())
        return QSlider::mouseMoveEvent(event);
    setSliderPosition(valueAt(event->position().x()));
    event->accept();
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isSliderDown() || event->button() != Qt::LeftButton)
        return QSlider::mouseReleaseEvent(event);
    // The last position is set while still down, so its sliderMoved() comes before
    // sliderReleased().
    setSliderPosition(valueAt(event->position().x()));
    setSliderDown(false);
    event->accept();
}

void Slider::focusInEvent(QFocusEvent *event)
{
    // The ring marks keyboard focus only; a drag also focuses the slider.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QSlider::focusInEvent(event);
}

void Slider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cy = height() / 2.0;
    const qreal left = kThumb / 2.0;
    const qreal right = width() - kThumb / 2.0;
    const qreal span = right - left;
    // sliderPosition() rather than value(): the two differ during a drag when tracking is off.
    const int pos = QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), int(span));
    const qreal x = left + pos;
    const bool enabled = isEnabled();
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::textHint);
    p.drawRoundedRect(QRectF(left, cy - kTrack / 2.0, span, kTrack), kTrack / 2.0, kTrack / 2.0);
    p.setBrush(enabled ? Theme::accent : Theme::textDisabled);
    p.drawRoundedRect(QRectF(left, cy - kTrack / 2.0, x - left, kTrack), kTrack / 2.0, kTrack / 2.0);
    // The thumb: a raised disc with an accent centre.
    p.setPen(QPen(Theme::divider, 1));
    p.setBrush(Theme::surfaceRaised);
    p.drawEllipse(QPointF(x, cy), kThumb / 2.0 - 0.5, kThumb / 2.0 - 0.5);
    qreal inner = 6;
    // Tested before hover, as the pointer is usually over the slider during a drag.
    if (isSliderDown())
        inner = 5;
    else if (underMouse() && enabled)
        inner = 7;
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? Theme::accent : Theme::textDisabled);
    p.drawEllipse(QPointF(x, cy), inner, inner);
    if (m_keyboardFocus && showsFocusFrame(*this)) {
        p.setPen(QPen(Theme::textSecondary, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, cy), kThumb / 2.0 + 1.5, kThumb / 2.0 + 1.5);
    }
}
