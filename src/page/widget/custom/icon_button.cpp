/*
 * Paints a flat button afresh from its state: the wash, the focus frame, then the icon. The
 * setters for the look store a value and ask for a repaint; a new icon size also tells the layout,
 * because the size hint is derived from it.
 */
#include "page/widget/custom/icon_button.h"

#include "page/widget/custom/badge.h"
#include "page/widget/custom/focus_frame.h"
#include "widget/theme.h"

#include <QPainter>

IconButton::IconButton(KitIcon icon, int iconPx, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_iconPx(iconPx)
    , m_tint(Theme::textSecondary)
    , m_tintHovered(Theme::textPrimary)
    , m_hoverFill(Theme::hoverOverlay)
{
    // Makes Qt repaint on enter and leave; paintEvent() reads underMouse() and would otherwise
    // leave a stale wash.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconButton::setKitIcon(KitIcon icon)
{
    m_icon = std::move(icon);
    update();
}

void IconButton::setIconPx(int px)
{
    m_iconPx = px;
    updateGeometry();
    update();
}

void IconButton::setTint(const QColor &normal, const QColor &hovered)
{
    m_tint = normal;
    m_tintHovered = hovered;
    update();
}

void IconButton::setHoverFill(const QColor &fill)
{
    m_hoverFill = fill;
    update();
}

void IconButton::setDot(bool shown)
{
    // The badge is made on the first request to show it; switching it off later only hides it.
    if (shown && !m_dot) {
        m_dot = new Badge(this);
        m_dot->setDot();
        m_dot->attachTo(this, Qt::TopRightCorner, QPoint(3, 3));
    }
    if (m_dot)
        m_dot->setVisible(shown);
}

bool IconButton::hasDot() const
{
    // isHidden() tells whether the dot itself was switched off, so the answer holds even while the
    // button is not on screen.
    return m_dot && !m_dot->isHidden();
}

QSize IconButton::sizeHint() const
{
    // 8 pixels around the icon on each side: an icon of 16 gives a button of 32.
    return {m_iconPx + 16, m_iconPx + 16};
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse() && isEnabled();
    QColor fill = Qt::transparent;
    if (isDown())
        fill = Theme::pressedOverlay;
    else if (hovered)
        fill = m_hoverFill;
    if (fill.alpha()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
    }
    if (focusPolicy() != Qt::NoFocus && showsFocusFrame(*this)) {
        p.setPen(QPen(Theme::textSecondary, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius, Theme::kRadius);
    }
    QColor tint = !isEnabled() ? Theme::textDisabled : (hovered || isDown() ? m_tintHovered : m_tint);
    const QRectF box((width() - m_iconPx) / 2.0, (height() - m_iconPx) / 2.0, m_iconPx, m_iconPx);
    m_icon.paint(p, box, tint, isEnabled());
}
