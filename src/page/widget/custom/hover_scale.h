#pragma once

#include <QRectF>

class QPainter;
class QVariantAnimation;
class QWidget;

// The slight grow of a painted card under the pointer: a factor that runs
// from 1 to `to` in `ms` while hovered and back when the pointer leaves,
// repainting the owner as it goes.
class HoverScale
{
public:
    HoverScale(QWidget *owner, qreal to, int ms);
    HoverScale(const HoverScale &) = delete;
    HoverScale &operator=(const HoverScale &) = delete;

    void setHovered(bool hovered);
    [[nodiscard]] bool isHovered() const { return m_hovered; }
    [[nodiscard]] qreal factor() const;
    // Scales the painter about the centre of `rect` by the current factor.
    void apply(QPainter &painter, const QRectF &rect) const;
    // Back to 1 at once (a card handed to another item).
    void reset();

private:
    QVariantAnimation *m_animation;
    qreal m_to;
    bool m_hovered = false;
};
