/*
 * Paints a turning ring and a filling bar. The ring's looping animation writes m_phase and asks
 * for a repaint at each change, and paintEvent() derives the whole arc from that one number. The
 * bar has no timer and repaints when a setter is called.
 */
#include "page/widget/custom/progress_ring.h"

#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

ProgressRing::ProgressRing(QWidget *parent, int diameter, qreal strokeWidth)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_stroke(strokeWidth)
    , m_color(Theme::accent)
    , m_animation(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1400);
    // -1 repeats without end; hideEvent() stops it, so a hidden ring causes no repaints.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
}

void ProgressRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ProgressRing::showEvent(QShowEvent *)
{
    m_animation->start();
}

void ProgressRing::hideEvent(QHideEvent *)
{
    m_animation->stop();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the stroke lies outside the arc's line, so the arc moves in by that and half a pixel
    // more: 2.75 for a stroke of 4.5.
    const qreal inset = m_stroke / 2 + 0.5;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPen pen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The arc grows and shrinks while it turns.
    const qreal span = 40 + 220 * (0.5 - 0.5 * std::cos(m_phase * 2 * M_PI));
    // One cycle turns the start by 720 degrees, two whole turns, and the span goes from 40 to 260
    // and back to 40, so the jump from phase 1 to 0 does not show.
    const qreal start = -m_phase * 720;
    // drawArc() counts in sixteenths of a degree, and negative angles run clockwise.
    p.drawArc(r, int(start * 16), int(-span * 16));
}

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_color(Theme::accent)
{
    setMinimumHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setValue(qreal fraction)
{
    m_value = fraction;
    update();
}

void ProgressBar::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 0x30));
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    // A negative value fills a fixed 30 percent, 36 of 120 pixels; others are held within 0 to 1.
    const qreal f = m_value < 0 ? 0.3 : std::clamp(m_value, 0.0, 1.0);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(0, 0, width() * f, height()), radius, radius);
}
