/*
 * Paints the closed field of a combo box by hand and gives its list matching colours through a
 * style sheet. The choice, the list and the keys stay with QComboBox; the paint event reads the
 * current index, focus and list visibility each time. It works from back to front: field, hover
 * tint, text, arrow.
 */
#include "page/widget/custom/drop_down.h"

#include "page/widget/custom/kit_glyphs.h"
#include "widget/theme.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {
constexpr int kTextInset = 10;
constexpr int kChevron = 12;
constexpr int kChevronInset = 10;
} // namespace

DropDown::DropDown(QWidget *parent)
    : QComboBox(parent)
    , m_fill(Theme::surface)
{
    setFont(Theme::font(14));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    view()->setStyleSheet(QStringLiteral("QAbstractItemView { background: %1; color: %2; border: 1px solid %3; "
                                         "outline: 0; padding: 4px 0; selection-background-color: %4; "
                                         "selection-color: %5; }")
                              .arg(Theme::css(Theme::surfaceRaised), Theme::css(Theme::textPrimary),
                                   Theme::css(Theme::divider), Theme::css(Theme::hoverOverlay),
                                   Theme::css(Theme::accent)));
}

void DropDown::setFieldColors(const QColor &fill, const QColor &frame)
{
    m_fill = fill;
    m_frame = frame;
    update();
}

QRectF DropDown::chevronRect() const
{
    // In a field of 200 by 32 px the arrow's square starts at x 200 - 10 - 12 = 178 and y 10.
    return {qreal(width() - kChevronInset - kChevron), (height() - kChevron) / 2.0, qreal(kChevron), qreal(kChevron)};
}

void DropDown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An open list counts as hover, so the field stays lit while the pointer is in the list.
    const bool hot = isEnabled() && (underMouse() || view()->isVisible());
    QColor frame = m_frame;
    if (isEnabled() && (hasFocus() || view()->isVisible()))
        frame = Theme::accent;
    // A fully transparent frame colour means no frame, but focus or an open list still brings the
    // accent one.
    p.setPen(frame.alpha() > 0 ? QPen(frame, 1) : QPen(Qt::NoPen));
    p.setBrush(m_fill);
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(field, Theme::kRadius, Theme::kRadius);
    if (hot) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::hoverOverlay);
        p.drawRoundedRect(field, Theme::kRadius, Theme::kRadius);
    }
    // Nothing chosen yet: the placeholder, dimmed.
    const bool chosen = currentIndex() >= 0;
    p.setPen(!isEnabled() ? Theme::textDisabled : chosen ? Theme::textPrimary : Theme::textHint);
    p.setFont(font());
    // The right side leaves out the arrow, its inset and 6 px of air: at a width of 200 the text
    // ends at 172, before the arrow at 178.
    const QRect text = rect().adjusted(kTextInset, 0, -(kChevronInset + kChevron + 6), 0);
    // Elided to the same width it is drawn in, so a long entry ends in dots instead of being cut
    // off.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(chosen ? currentText() : placeholderText(), Qt::ElideRight, text.width()));
    KitGlyphs::chevron(KitGlyphs::Direction::Down)
        .paint(p, chevronRect(), isEnabled() ? Theme::textSecondary : Theme::textDisabled);
}
