/*
 * Measures and paints a button by hand. sizeHint() and paintEvent() add up the same paddings,
 * icons and gaps, so they must change together. paintFace() is static and takes any
 * QAbstractButton, so other buttons can share the look.
 */
#include "page/widget/project/header_button.h"

#include "widget/theme.h"

#include <QPainter>

namespace {
constexpr int kIconPx = 14;
constexpr int kPadding = 12;
constexpr int kGap = 6;
} // namespace

HeaderButton::HeaderButton(KitIcon icon, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
{
    setText(text);
    setFont(Theme::font(14));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint on enter and leave, which paintFace() needs for its hover colours.
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kHeight);
}

// Each icon that is set adds 14 + 6. A text 60 wide needs 84 alone, 104 with one icon and 124 with
// both.
QSize HeaderButton::sizeHint() const
{
    int w = 2 * kPadding + fontMetrics().horizontalAdvance(text());
    if (!m_icon.isNull())
        w += kIconPx + kGap;
    if (!m_trailing.isNull())
        w += kIconPx + kGap;
    return {w, kHeight};
}

QColor HeaderButton::paintFace(QPainter &p, const QAbstractButton &button)
{
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::surfaceRaised;
    // Pressed is tested first, as the pointer is usually over a pressed button too.
    if (button.isDown())
        fill = fill.lighter(125);
    else if (button.underMouse())
        fill = fill.lighter(115);
    p.setPen(QPen(Theme::divider, 1));
    p.setBrush(fill);
    // The half pixel puts the 1 pixel border on whole pixels and inside the widget.
    p.drawRoundedRect(QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius, Theme::kRadius);
    return button.underMouse() ? Theme::textPrimary : Theme::textSecondary;
}

void HeaderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor tint = paintFace(p, *this);
    int x = kPadding;
    const qreal iconTop = (height() - kIconPx) / 2.0;
    if (!m_icon.isNull()) {
        m_icon.paint(p, QRectF(x, iconTop, kIconPx, kIconPx), tint, isEnabled());
        x += kIconPx + kGap;
    }
    // Taken off the text's width, so the text ends before the trailing icon.
    const int trailing = m_trailing.isNull() ? 0 : kIconPx + kGap;
    p.setPen(tint);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x - kPadding - trailing, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (!m_trailing.isNull())
        m_trailing.paint(p, QRectF(width() - kPadding - kIconPx, iconTop, kIconPx, kIconPx), tint, isEnabled());
}
