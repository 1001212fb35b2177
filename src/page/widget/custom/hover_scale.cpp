/*
 * Runs one animation forwards on hover and backwards on leave, repainting the owner at each step;
 * apply() reads the factor of the moment when the owner paints.
 */
#include "page/widget/custom/hover_scale.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

HoverScale::HoverScale(QWidget *owner, qreal to, int ms)
    : m_animation(new QVariantAnimation(owner))
    , m_to(to)
{
    m_animation->setDuration(ms);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(to);
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
}

void HoverScale::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Turning a running animation round makes it go back from the value it has reached, without a
    // jump.
    m_animation->setDirection(hovered ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}

qreal HoverScale::factor() const
{
    if (m_animation->state() != QAbstractAnimation::Running)
        return m_hovered ? m_to : 1.0;
    return m_animation->currentValue().toReal();
}

void HoverScale::apply(QPainter &painter, const QRectF &rect) const
{
    const qreal f = factor();
    if (qFuzzyCompare(f, 1.0))
        return;
    const QPointF c = rect.center();
    // The centre is moved to the origin and back, so it stays put: with the centre at 50 and a
    // factor of 1.1, a point at 100 lands on 105.
    painter.translate(c);
    painter.scale(f, f);
    painter.translate(-c);
}

void HoverScale::reset()
{
    m_animation->stop();
    m_hovered = false;
}
