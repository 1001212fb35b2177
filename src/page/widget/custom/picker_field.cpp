/*
 * Paints the frame and state washes of a picker's closed field and turns a click into openPopup(),
 * leaving the content to the subclass. The accept action made by changeReporter() looks up the
 * owner's action when it is called, not when it is made.
 */
#include "page/widget/custom/picker_field.h"

#include "widget/theme.h"

#include <QPainter>
#include <QPointer>

PickerField::PickerField(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::font(kTextPx));
    connect(this, &QAbstractButton::clicked, this, [this] { openPopup(); });
}

void PickerField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so a one-pixel outline falls on whole pixels and is not cut
    // off at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? Theme::accent : Theme::divider, Theme::kBorderWidth));
    p.setBrush(Theme::surface);
    p.drawRoundedRect(frame, Theme::kRadius, Theme::kRadius);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? Theme::pressedOverlay : Theme::hoverOverlay);
        p.drawRoundedRect(frame, Theme::kRadius, Theme::kRadius);
    }
    p.setFont(font());
    paintContent(p, rect());
}

PickerField::ChangeAction PickerField::changeReporter()
{
    // Holds a guarded pointer instead of `this`, since the action may be called after the field is
    // destroyed.
    return [self = QPointer<PickerField>(this)](const QDateTime &chosen) {
        if (!self || !self->m_onChanged)
            return;
        const ChangeAction report = self->m_onChanged; // the owner may replace it
        report(chosen);
    };
}
