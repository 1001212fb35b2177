/*
 * Draws the switch and turns clicks and keys into change requests. A completed click or a key runs
 * request(), which emits toggled and changes m_checked itself only under m_autoToggle; otherwise
 * the state waits for setChecked. Painting takes the knob's place and the fill from m_knobPos,
 * which follows m_checked through the animation and so can lag behind it.
 */
#include "page/widget/custom/toggle_switch.h"

#include "page/widget/custom/focus_frame.h"
#include "widget/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kTextGap = 8;
constexpr qreal kKnob = 12;
constexpr qreal kKnobHovered = 14;
constexpr int kKnobMs = 120;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : ToggleSwitch(QString(), parent)
{}

ToggleSwitch::ToggleSwitch(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_knob(new QVariantAnimation(this))
{
    // A click does not leave a focus ring behind; Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(Theme::kBodyTextPx));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    m_knob->setDuration(kKnobMs);
    m_knob->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_knob, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_knobPos = v.toReal();
        update();
    });
}

void ToggleSwitch::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    // A run still going would keep writing m_knobPos over the new target.
    m_knob->stop();
    const qreal target = checked ? 1.0 : 0.0;
    if (isVisible()) {
        // Starts from where the knob is now: switched back at 0.4, it returns from 0.4 instead of
        // jumping to an end first.
        m_knob->setStartValue(m_knobPos);
        m_knob->setEndValue(target);
        m_knob->start();
    } else {
        // Nobody sees a hidden switch move, so it takes its end position at once and appears
        // settled.
        m_knobPos = target;
    }
    update();
}

void ToggleSwitch::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    // The width hint depends on the text and the size policy is fixed, so the layout has to ask
    // for the hint again.
    updateGeometry();
    update();
}

QSize ToggleSwitch::sizeHint() const
{
    // With a text 30 pixels wide this gives 40 + 8 + 30 = 78; without text the gap is left out
    // too.
    int w = kTrack.width();
    if (!m_text.isEmpty())
        w += kTextGap + fontMetrics().horizontalAdvance(m_text);
    return {w, std::max(kTrack.height(), fontMetrics().height())};
}

void ToggleSwitch::request()
{
    // Worked out before setChecked, which flips m_checked; read afterwards, it would report the
    // old state.
    const bool requested = !m_checked;
    if (m_autoToggle)
        setChecked(requested);
    Q_EMIT toggled(requested);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // The half-pixel inset centres the 1-pixel outline on whole pixels. In a widget 20 high the
    // track is 39x19 at (0.5, 0.5), and its radius 9.5.
    const QRectF track(0.5, (height() - kTrack.height()) / 2.0 + 0.5, kTrack.width() - 1, kTrack.height() - 1);
    const qreal radius = track.height() / 2;
    // The fill fades in with the knob's travel, so the animation reads as one motion.
    QColor on = enabled ? Theme::accent : Theme::textDisabled;
    if (enabled && m_hovered)
        on = on.lighter(110);
    const QColor offBorder = enabled ? Theme::textSecondary : Theme::textDisabled;
    p.setPen(QPen(offBorder, 1));
    p.setBrush(enabled && m_hovered ? Theme::hoverOverlay : QColor(Qt::transparent));
    p.drawRoundedRect(track, radius, radius);
    if (m_knobPos > 0) {
        QColor fill = on;
        fill.setAlphaF(fill.alphaF() * m_knobPos);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // Grown by half a pixel on each side to 40x20, so the fill covers the outline as well.
        p.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5, radius + 0.5);
    }
    const qreal knob = m_pressed ? kKnob + 1 : (m_hovered && enabled ? kKnobHovered : kKnob);
    // The knob's centre runs from 0.5 + 9.5 = 10 to 39.5 - 9.5 = 30, so at m_knobPos 0.5 it is at
    // 20.
    const qreal left = track.left() + radius;
    const qreal right = track.right() - radius;
    const QPointF centre(left + (right - left) * m_knobPos, track.center().y());
    const QColor knobColor = m_knobPos > 0.5 ? Theme::onAccent : offBorder;
    p.setPen(Qt::NoPen);
    p.setBrush(knobColor);
    p.drawEllipse(centre, knob / 2, knob / 2);
    if (showsFocusFrame(*this)) {
        p.setPen(QPen(Theme::textSecondary, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
    if (!m_text.isEmpty()) {
        p.setPen(enabled ? Theme::textPrimary : Theme::textDisabled);
        p.setFont(font());
        const int x = kTrack.width() + kTextGap;
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }
}

void ToggleSwitch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // QWidget's own handler would ignore the press and let it pass to the parent, so it is not
    // called here.
    m_pressed = true;
    update();
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before request(), so code run by toggled finds the press over. A release outside the
    // widget ends the press without a request.
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        request();
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        request();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ToggleSwitch::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent *event)
{
    m_hovered = false;
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}
