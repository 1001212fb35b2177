/*
 * Paints a button as a line of text with an optional icon before it. sizeHint() and paintEvent()
 * add up the same padding, icon and gap, so they must change together. Setters that affect the
 * size call updateGeometry(), those that affect only the look call update().
 */
#include "page/widget/custom/text_button.h"

#include "page/widget/custom/focus_frame.h"
#include "widget/theme.h"

#include <QPainter>

namespace {
constexpr int kIconGap = 4;
constexpr int kPadding = 2;
} // namespace

TextButton::TextButton(const QString &text, Tone tone, QWidget *parent)
    : QAbstractButton(parent)
    , m_tone(tone)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab only, so a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setFont(Theme::font(Theme::kBodyTextPx));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

void TextButton::setUnderline(Underline underline)
{
    m_underline = underline;
    update();
}

void TextButton::setPixelSize(int px)
{
    QFont f = font();
    f.setPixelSize(px);
    setFont(f);
    updateGeometry();
}

void TextButton::setKitIcon(KitIcon icon, int px)
{
    m_icon = std::move(icon);
    m_iconPx = px;
    updateGeometry();
    // Needed as well: a new icon of the same size leaves the geometry unchanged.
    update();
}

// Text 60 wide and 20 high gives 64 x 24; an icon of 14 adds 14 + 4 and makes it 82 x 24.
QSize TextButton::sizeHint() const
{
    int w = fontMetrics().horizontalAdvance(text()) + 2 * kPadding;
    if (!m_icon.isNull())
        w += m_iconPx + kIconGap;
    return {w, std::max(fontMetrics().height(), m_iconPx) + 2 * kPadding};
}

QColor TextButton::currentColor() const
{
    if (!isEnabled())
        return Theme::textDisabled;
    // A button held down by the space key counts as hot without the pointer.
    const bool hot = underMouse() || isDown();
    QColor c;
    switch (m_tone) {
    case Tone::Accent:
        c = hot ? Theme::accent.lighter(120) : Theme::accent;
        break;
    case Tone::Plain:
        c = hot ? Theme::textPrimary : Theme::textSecondary;
        break;
    case Tone::Muted:
        c = hot ? Theme::textPrimary : Theme::textMuted;
        break;
    }
    // Multiplies the alpha, so a translucent colour keeps its share. Since down implies hot, it is
    // the hot colour that is dimmed.
    if (isDown())
        c.setAlphaF(c.alphaF() * 0.8);
    return c;
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = currentColor();
    int x = kPadding;
    if (!m_icon.isNull()) {
        m_icon.paint(p, QRectF(x, (height() - m_iconPx) / 2.0, m_iconPx, m_iconPx), color, isEnabled());
        x += m_iconPx + kIconGap;
    }
    QFont f = font();
    // The underline goes on a copy, so painting leaves the widget's own font alone.
    f.setUnderline(m_underline == Underline::Always || (m_underline == Underline::OnHover && underMouse()));
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (showsFocusFrame(*this)) {
        p.setPen(QPen(Theme::textSecondary, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The half pixel centres the 1 pixel pen on the outermost pixels, so the frame is not cut
        // off.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}
