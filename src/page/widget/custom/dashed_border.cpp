/*
 * Draws a dashed frame round a single child, which a box layout keeps inside the padding. The look
 * is held in plain members that the setters change before asking for a repaint; the padding lives
 * in the layout alone.
 */
#include "page/widget/custom/dashed_border.h"

#include "widget/theme.h"

#include <QPainter>
#include <QVBoxLayout>

DashedBorder::DashedBorder(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_color(Theme::textMuted)
    , m_radius(Theme::kRadius)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    box->setSpacing(0);
    // Comes after the layout is made, because setChild adds to it.
    setChild(child);
}

void DashedBorder::setChild(QWidget *child)
{
    // Without this test, setting the same child again would delete it and then add it.
    if (m_child == child)
        return;
    delete m_child;
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

void DashedBorder::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void DashedBorder::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void DashedBorder::setBorderWidth(qreal width)
{
    m_width = width;
    update();
}

void DashedBorder::setDash(qreal dash, qreal gap)
{
    m_dash = dash;
    m_gap = gap;
    update();
}

void DashedBorder::setPadding(int padding)
{
    layout()->setContentsMargins(padding, padding, padding, padding);
}

void DashedBorder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, at width 2 a dash of 4 px and a gap of 3 px become 2 and 1.5.
    QPen pen(m_color, m_width);
    // Qt counts dash lengths in pen widths.
    pen.setDashPattern({m_dash / m_width, m_gap / m_width});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal half = m_width / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_radius, m_radius);
}
