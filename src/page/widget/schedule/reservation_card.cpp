/*
 * Lays out and paints one reservation by hand, with real child widgets only for the buttons.
 * heightFor, placeButtons and paintEvent each walk the same column of constants (head, divider,
 * name, lines, buttons), so a change to one must be made in the others or text and buttons will
 * overlap. setReservation stores the record and picks the visible buttons; each button then emits
 * a request carrying that record, and the card itself changes nothing.
 */
#include "page/widget/schedule/reservation_card.h"

#include "controller/schedule/reservation_list_controller.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/schedule/schedule_glyphs.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QPainter>

namespace {

constexpr int kPadding = 16;
constexpr int kHeadHeight = 18;
constexpr int kDividerBlock = 21; // 10 above, the line, 10 below
constexpr int kNameHeight = 30;
constexpr int kLineHeight = 22;
constexpr int kLineGap = 6;
constexpr int kButtonsHeight = 32;
constexpr int kButtonWidth = 80;
constexpr int kLabelWidth = 80;
constexpr int kCopySize = 24;

// Shared by remarkHeight and paintEvent: the remark is measured in the font it is drawn in,
// otherwise the reserved height would not fit the wrapped text.
QFont lineFont()
{
    return Theme::font(13);
}

// The remark's height beside its label, wrapped at word boundaries.
int remarkHeight(const QString &remark, int width)
{
    // The width left beside the label, matching the rectangle in paintEvent: a 300 px card gives
    // 300 - 32 - 80 = 188. The minimum of 1 keeps the width positive on a very narrow card.
    const int valueWidth = std::max(1, width - 2 * kPadding - kLabelWidth);
    const QRect r = QFontMetrics(lineFont())
                        .boundingRect(QRect(0, 0, valueWidth, 10000), Qt::TextWordWrap | Qt::AlignRight, remark);
    // The 4 extra pixels go with the 2 px offset at which the remark is drawn, leaving 2 above and
    // 2 below. A one-line remark never takes less than an ordinary line.
    return std::max(kLineHeight, r.height() + 4);
}

// Must agree with the visibility set in setReservation: true exactly when at least one of the
// three answer buttons shows, so that heightFor reserves their row only then.
bool hasButtons(const Reservation &r)
{
    return r.status == 0 || (r.status == 1 && !r.planId);
}

} // namespace

ReservationCard::ReservationCard(QWidget *parent)
    : QWidget(parent)
    , m_copy(new IconButton(ScheduleGlyphs::copy(), 14, this))
    , m_refuse(new PlainButton(QStringLiteral("拒绝"), this))
    , m_accept(new FilledButton(QStringLiteral("接受"), this))
    , m_create(new FilledButton(QStringLiteral("创建计划"), this))
{
    setObjectName(QStringLiteral("reservationCard"));
    m_copy->setObjectName(QStringLiteral("copyReservation"));
    m_copy->setFixedSize(kCopySize, kCopySize);
    m_copy->setToolTip(QStringLiteral("复制"));
    for (QPushButton *b : {m_refuse, m_accept, m_create})
        b->setFixedSize(kButtonWidth, kButtonsHeight);
    m_refuse->setObjectName(QStringLiteral("refuseReservation"));
    m_accept->setObjectName(QStringLiteral("acceptReservation"));
    m_create->setObjectName(QStringLiteral("createPlanFromReservation"));
    // These lambdas read m_reservation at the time of the click, so a card given another
    // reservation emits the current one without being reconnected.
    connect(m_copy, &QAbstractButton::clicked, this, [this] { Q_EMIT copyRequested(m_reservation); });
    connect(m_refuse, &QPushButton::clicked, this, [this] { Q_EMIT refuseRequested(m_reservation); });
    connect(m_accept, &QPushButton::clicked, this, [this] { Q_EMIT acceptRequested(m_reservation); });
    connect(m_create, &QPushButton::clicked, this, [this] { Q_EMIT createPlanRequested(m_reservation); });
}

// The service time comes first and is always there; slot, package and remark are left out when
// unset. heightFor counts the same fields, so a line added here must be counted there too.
QList<std::pair<QString, QString>> ReservationCard::lines() const
{
    const Reservation &r = m_reservation;
    QList<std::pair<QString, QString>> out;
    out.append({QStringLiteral("服务时间："), ReservationListController::serviceTimeText(r)});
    if (r.openTime)
        out.append({QStringLiteral("拍摄场次："), ReservationListController::slotText(*r.openTime)});
    if (r.combo)
        out.append({QStringLiteral("套系："), ReservationListController::comboText(*r.combo)});
    if (r.remark)
        out.append({QStringLiteral("备注："), *r.remark});
    return out;
}

int ReservationCard::heightFor(const Reservation &r, int width)
{
    // Example: a pending reservation with no slot, package or remark takes 16 + 18 + 21 + 30 = 85,
    // one line of 6 + 22 makes 113, the buttons' 12 + 32 make 157, and the bottom padding 173. A
    // slot would add another 28.
    int h = kPadding + kHeadHeight + kDividerBlock + kNameHeight;
    const int simpleLines = 1 + (r.openTime ? 1 : 0) + (r.combo ? 1 : 0);
    h += simpleLines * (kLineGap + kLineHeight);
    if (r.remark)
        h += kLineGap + remarkHeight(*r.remark, width);
    if (hasButtons(r))
        h += 12 + kButtonsHeight;
    return h + kPadding;
}

void ReservationCard::setReservation(const Reservation &r)
{
    m_reservation = r;
    // "拒绝" and "接受" show together while the status is 0; "创建计划" replaces them at status 1 until a
    // plan is bound. With other values all three are hidden.
    m_refuse->setVisible(r.status == 0);
    m_accept->setVisible(r.status == 0);
    m_create->setVisible(r.status == 1 && !r.planId);
    // The widget's size is not touched here; whoever owns the layout has to apply heightFor for
    // the new record.
    placeButtons();
    update();
}

void ReservationCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// Buttons hang from the right and bottom edges, so this runs again on each resize. In a 300 px
// wide card the right edge is 284, "接受" starts at 204 and "拒绝" at 284 - 160 - 10 = 114. "创建计划"
// shares the place of "接受", as the two are never visible together.
void ReservationCard::placeButtons()
{
    const int right = width() - kPadding;
    // The top of the name row, 16 + 18 + 21 = 55, as paintEvent reaches it; the 24 px copy button
    // is centred in the 30 px row at 58.
    const int nameTop = kPadding + kHeadHeight + kDividerBlock;
    m_copy->move(right - kCopySize, nameTop + (kNameHeight - kCopySize) / 2);
    const int bottom = height() - kPadding - kButtonsHeight;
    m_accept->move(right - kButtonWidth, bottom);
    m_refuse->move(right - 2 * kButtonWidth - 10, bottom);
    m_create->move(right - kButtonWidth, bottom);
}

void ReservationCard::paintEvent(QPaintEvent *)
{
    const Reservation &r = m_reservation;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface);
    p.drawRoundedRect(QRectF(rect()), 8, 8);

    const int left = kPadding;
    const int inner = width() - 2 * kPadding;
    int y = kPadding;
    p.setFont(Theme::font(12));
    p.setPen(Theme::textMuted);
    p.drawText(QRect(left, y, inner, kHeadHeight), Qt::AlignLeft | Qt::AlignVCenter,
               DateFormatUtil::format(r.createTime) + QStringLiteral(" 提交预约"));
    p.setPen(r.status == 0 ? Theme::accent : Theme::textMuted);
    p.drawText(QRect(left, y, inner, kHeadHeight), Qt::AlignRight | Qt::AlignVCenter,
               ReservationListController::statusText(r.status));
    y += kHeadHeight + 10;
    p.fillRect(QRect(left, y, inner, 1), Theme::divider);
    // The 10 px above the line are already added, so only the remaining 11 of the divider block
    // are: the line itself and the space below it.
    y += kDividerBlock - 10;

    const QFont nameFont = Theme::font(18, QFont::Bold);
    const QFont mobileFont = Theme::font(18, QFont::Medium);
    const QString mobile = CommonUtil::formatMobile(r.mobile);
    const int mobileWidth = QFontMetrics(mobileFont).horizontalAdvance(mobile);
    // The number ends 6 px before the copy button and is never shortened; the name gives way. In a
    // 300 px card this is 254, so a number 120 px wide leaves the name 254 - 120 - 12 - 16 = 106
    // px before it is elided.
    const int mobileRight = left + inner - kCopySize - 6;
    p.setPen(Theme::textPrimary);
    p.setFont(nameFont);
    p.drawText(QRect(left, y, mobileRight - mobileWidth - 12 - left, kNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(r.name, Qt::ElideRight, mobileRight - mobileWidth - 12 - left));
    p.setFont(mobileFont);
    p.drawText(QRect(left, y, mobileRight - left, kNameHeight), Qt::AlignRight | Qt::AlignVCenter, mobile);
    y += kNameHeight;

    p.setFont(lineFont());
    for (const auto &[label, value] : lines()) {
        y += kLineGap;
        // Only the remark has a variable height and wraps, and it is recognised by its label. The
        // text must stay identical to the one in lines(), or the remark would be drawn as a single
        // line.
        const bool remark = r.remark && label == QStringLiteral("备注：");
        const int h = remark ? remarkHeight(value, width()) : kLineHeight;
        p.setPen(Theme::textMuted);
        p.drawText(QRect(left, y, kLabelWidth, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.setPen(Theme::textPrimary);
        p.drawText(QRect(left + kLabelWidth, y + (remark ? 2 : 0), inner - kLabelWidth, h),
                   Qt::AlignRight | (remark ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter), value);
        y += h;
    }
}
