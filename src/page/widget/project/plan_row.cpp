/*
 * Paints one plan as a row of fixed height, from its own copy of the plan. The row does not select
 * itself: a click only emits clicked, and the owner answers with setSelected(). marker() derives
 * the state from the plan and the selection at each paint, so nothing else has to be kept in step.
 */
#include "page/widget/project/plan_row.h"

#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/project/project_glyphs.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMarkerColumn = 44;
constexpr int kMarkerPx = 18;
constexpr int kRightPadding = 16;
} // namespace

PlanRow::PlanRow(const Plan &plan, QWidget *parent)
    : QWidget(parent)
    , m_plan(plan)
{
    setObjectName(QStringLiteral("planRow"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void PlanRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

// The order sets the precedence: a bound project hides a selection, and a selection hides the
// status. A plan with status 2 that is neither bound nor selected gets no marker.
PlanRow::Marker PlanRow::marker() const
{
    if (m_plan.project)
        return Marker::Bound;
    if (m_selected)
        return Marker::Selected;
    if (m_plan.status == 0 || m_plan.status == 1)
        return Marker::Selectable;
    return Marker::None;
}

// Tests whether a price is present, not its amount, so a price of 0 is still shown. A stored 1999
// is passed on as 19.99.
QString PlanRow::comboPriceText(const Plan &plan)
{
    QString text = plan.combo ? plan.combo->title : QString();
    if (plan.combo && plan.price)
        text += QStringLiteral("｜");
    if (plan.price)
        text += QStringLiteral("￥") + CommonUtil::formatPrice(double(*plan.price) / 100.0);
    return text;
}

void PlanRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it dims the whole row, border and badge included.
    if (m_plan.project)
        p.setOpacity(0.5);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_selected ? Theme::accent : Theme::divider, 1));
    p.setBrush(m_hover ? Theme::hoverOverlay : QColor(Qt::transparent));
    p.drawRoundedRect(box, 6, 6);

    // Centred in the marker column: (44 - 18) / 2 = 13 from the left.
    const QRectF markerBox((kMarkerColumn - kMarkerPx) / 2.0, 16, kMarkerPx, kMarkerPx);
    switch (marker()) {
    case Marker::Bound:
        ProjectGlyphs::link().paint(p, markerBox, Theme::textSecondary);
        break;
    case Marker::Selected:
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawEllipse(markerBox);
        KitGlyphs::check().paint(p, markerBox.adjusted(3, 3, -3, -3), Theme::onAccent);
        break;
    case Marker::Selectable:
        p.setPen(QPen(Theme::textMuted, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(markerBox.adjusted(1, 1, -1, -1));
        break;
    case Marker::None:
        break;
    }

    const qreal left = kMarkerColumn;
    const qreal right = width() - kRightPadding;
    // Name, and the time of day at the right end.
    const QFont small = Theme::font(13);
    // Measured first, because the name gets what the time leaves over. In a row 400 wide with a
    // time of 40, the time starts at 344, the clock at 326, and the name ends at 320.
    const QString hours = DateFormatUtil::formatHours(m_plan.time);
    const int hoursWidth = QFontMetrics(small).horizontalAdvance(hours);
    p.setFont(small);
    p.setPen(Theme::textSecondary);
    p.drawText(QRectF(right - hoursWidth, 12, hoursWidth, 24), Qt::AlignVCenter | Qt::AlignRight, hours);
    ProjectGlyphs::clock().paint(p, QRectF(right - hoursWidth - 18, 17, 14, 14), Theme::textSecondary);
    // Must come before the name is elided, as the metrics there are taken from the painter's
    // current font.
    p.setFont(Theme::font(14, QFont::Medium));
    p.setPen(Theme::textPrimary);
    p.drawText(QRectF(left, 12, right - hoursWidth - 24 - left, 24), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(p.font()).elidedText(m_plan.name, Qt::ElideRight, int(right - hoursWidth - 24 - left)));
    // The mobile number, large.
    p.setFont(Theme::font(20, QFont::DemiBold));
    // Drawn with the pen still set from the name.
    p.drawText(QRectF(left, 36, right - left, 28), Qt::AlignVCenter | Qt::AlignLeft,
               CommonUtil::formatMobile(m_plan.mobile));
    // Package and price, then the status badge.
    const QString combo = comboPriceText(m_plan);
    p.setFont(small);
    p.setPen(Theme::textSecondary);
    const int comboWidth = QFontMetrics(small).horizontalAdvance(combo);
    p.drawText(QRectF(left, 66, comboWidth + 1, 20), Qt::AlignVCenter | Qt::AlignLeft, combo);
    const QString status = m_plan.statusDesc();
    const QFont badgeFont = Theme::font(11, QFont::Medium);
    // Follows the text with a gap of 8, or starts at the left edge when there is none. A text 100
    // wide puts it at 44 + 100 + 8 = 152. It is at least 24 wide, so a short or empty status still
    // gives a proper badge.
    const QRectF badge(left + comboWidth + (combo.isEmpty() ? 0 : 8), 68,
                       std::max(24, QFontMetrics(badgeFont).horizontalAdvance(status) + 10), 16);
    p.setPen(Qt::NoPen);
    p.setBrush(m_plan.statusColor());
    p.drawRoundedRect(badge, 3, 3);
    p.setFont(badgeFont);
    p.setPen(Qt::black);
    p.drawText(badge, Qt::AlignCenter, status);
    // The payment, dimmed.
    p.setFont(small);
    p.setPen(Theme::textMuted);
    p.drawText(QRectF(left, 88, right - left, 20), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("付款情况：") + m_plan.payStatusDesc());
}

void PlanRow::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void PlanRow::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

// Counts only when the button is released inside the row, so dragging off it cancels the click.
// The signal is sent whatever the marker, bound plans included, so the receiver has to decide
// which plans may be chosen.
void PlanRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_plan);
}
