/*
 * Draws a check box and a radio button from scratch in the theme's colours. Both use the same
 * helpers for size, outline, fill, text and focus frame, so they line up when mixed in one column.
 * Each paint event reads the state from the Qt base class, paints the indicator, then the focus
 * frame round it, and the text last. Toggling, grouping and keys are left to the base classes.
 */
#include "page/widget/custom/check_controls.h"

#include "page/widget/custom/focus_frame.h"
#include "page/widget/custom/kit_glyphs.h"
#include "widget/theme.h"

#include <QPainter>

namespace {

constexpr int kIndicator = 18;
constexpr int kTextGap = 8;

// A text 50 px wide gives 18 + 8 + 50 = 76 px; without a text the gap goes too. paintText starts
// at the same 18 + 8 offset, so the two must change together.
QSize controlSize(const QAbstractButton &b)
{
    int w = kIndicator;
    if (!b.text().isEmpty())
        w += kTextGap + b.fontMetrics().horizontalAdvance(b.text());
    return {w, std::max(kIndicator, b.fontMetrics().height()) + 2};
}

void paintText(QPainter &p, const QAbstractButton &b)
{
    if (b.text().isEmpty())
        return;
    p.setPen(b.isEnabled() ? Theme::textPrimary : Theme::textDisabled);
    p.setFont(b.font());
    const int x = kIndicator + kTextGap;
    p.drawText(QRect(x, 0, b.width() - x, b.height()), Qt::AlignVCenter | Qt::AlignLeft, b.text());
}

// The outline of an unchecked indicator, brighter under the pointer.
QPen offPen(const QAbstractButton &b)
{
    if (!b.isEnabled())
        return QPen(Theme::textDisabled, 1);
    return QPen(b.underMouse() ? Theme::textPrimary : Theme::textSecondary, 1);
}

QColor onFill(const QAbstractButton &b)
{
    if (!b.isEnabled())
        return Theme::textDisabled;
    if (b.isDown())
        return Theme::accent.darker(115);
    return b.underMouse() ? Theme::accent.lighter(110) : Theme::accent;
}

void paintFocus(QPainter &p, const QAbstractButton &b, const QRectF &box, qreal radius)
{
    if (!showsFocusFrame(b))
        return;
    p.setPen(QPen(Theme::textSecondary, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
}

} // namespace

CheckBox::CheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    // With WA_Hover Qt repaints the control when the pointer enters or leaves, which the
    // underMouse() tests in the painting rely on.
    setAttribute(Qt::WA_Hover);
    setFont(Theme::font(Theme::kBodyTextPx));
    setCursor(Qt::PointingHandCursor);
    // A click does not leave a focus ring behind; Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
}

QSize CheckBox::sizeHint() const
{
    return controlSize(*this);
}

// The base class tests a rectangle worked out by the style, which knows nothing of the layout
// painted here.
bool CheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 17 px square set half a pixel in: with its 1 px outline it spans 0 to 18 px. In a control
    // 30 px high its top is at 6.5.
    const QRectF box(0.5, (height() - kIndicator) / 2.0 + 0.5, kIndicator - 1, kIndicator - 1);
    const Qt::CheckState state = checkState();
    if (state == Qt::Unchecked) {
        p.setPen(offPen(*this));
        p.setBrush(underMouse() && isEnabled() ? Theme::hoverOverlay : QColor(Qt::transparent));
        p.drawRoundedRect(box, 3, 3);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(onFill(*this));
        // There is no pen here, so the box grows by half a pixel on each side to fill the same 18
        // px as the outlined one; otherwise it would shrink when checked.
        p.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), 3.5, 3.5);
        if (state == Qt::Checked) {
            KitGlyphs::check().paint(p, box.adjusted(1, 1, -1, -1), Theme::onAccent);
        } else {
            // The partly checked state: a dash across the middle, from x 5.5 to 12.5 plus its
            // round caps.
            p.setPen(QPen(Theme::onAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(box.left() + 5, box.center().y()), QPointF(box.right() - 5, box.center().y()));
        }
    }
    paintFocus(p, *this, box, 3);
    paintText(p, *this);
}

RadioButton::RadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
    setAttribute(Qt::WA_Hover);
    setFont(Theme::font(Theme::kBodyTextPx));
    setCursor(Qt::PointingHandCursor);
    // A click does not leave a focus ring behind; Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
}

QSize RadioButton::sizeHint() const
{
    return controlSize(*this);
}

bool RadioButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void RadioButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, (height() - kIndicator) / 2.0 + 0.5, kIndicator - 1, kIndicator - 1);
    if (!isChecked()) {
        p.setPen(offPen(*this));
        p.setBrush(underMouse() && isEnabled() ? Theme::hoverOverlay : QColor(Qt::transparent));
        p.drawEllipse(box);
    } else {
        // An accent ring round a dark centre that swells under the pointer.
        p.setPen(Qt::NoPen);
        p.setBrush(onFill(*this));
        p.drawEllipse(box.adjusted(-0.5, -0.5, 0.5, 0.5));
        // Pressed is tested first, as a pressed button is usually under the pointer too.
        const qreal inner = isDown() ? 3 : (underMouse() && isEnabled() ? 5 : 4);
        p.setBrush(Theme::onAccent);
        p.drawEllipse(box.center(), inner, inner);
    }
    // The frame is 21 px wide; Qt cuts the radius of 9 + 2 = 11 to half of that, which gives a
    // circle.
    paintFocus(p, *this, box, kIndicator / 2.0);
    paintText(p, *this);
}
