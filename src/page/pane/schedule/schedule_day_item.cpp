/*
 * Paints one day of the schedule calendar and handles its own mouse input. setDateModel() takes a
 * snapshot of what the controller says about the day into m_look, and painting works from that, so
 * a change shows only after setDateModel() is called again. Text layout is cached separately in
 * m_content and redone when the day, the plans, the width or "today" changes. Taps, the wheel and
 * the menu instead ask the controller live whether the day belongs to the shown month, and do
 * nothing when it does not.
 */
#include "page/pane/schedule/schedule_day_item.h"

#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/style/calendar_style.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "page/widget/schedule/schedule_day_setting_dialog.h"
#include "page/widget/schedule/schedule_glyphs.h"
#include "platform/clock.h"
#include "utils/date_format_util.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int kPadding = 10;
// A cell narrowed by a small window keeps less padding, leaving its plan
// chips room for the time and as much of the client's name as fits.
constexpr int kNarrowPadding = 6;
// Compared with the full widget width, cell gap included: 119 takes the narrow padding, 120 the
// normal one.
constexpr int kNarrowCell = 120;
// A chip: its colour bar and the client's name on the left, the time on the
// right; the insets are small so that a three-character name and the time
// both show whole in the narrowest cell.
constexpr int kChipNameInset = 5;
// The chip insets serve twice: content_() subtracts them to find the room for the name, and
// paintEvent() places the texts by them.
constexpr int kChipTimeInset = 3;
constexpr int kChipNameGap = 3;
constexpr int kHeadHeight = 20;
constexpr int kCountHeight = 14;
constexpr int kHatchStroke = 10;
// Measured along the horizontal edge, from one stripe to the next.
constexpr int kHatchStep = 30;
const QColor kHatchColor{0xFF, 0xFF, 0xFF, 0x1A}; // 10 %

} // namespace

ScheduleDayItem::ScheduleDayItem(const DateModel &day, ScheduleController *controller, QWidget *parent)
    : CalendarDayCell(parent)
    , m_controller(controller)
    , m_menu(new MenuFlyout(this))
{
    setObjectName(QStringLiteral("scheduleDayItem"));
    // The cell paints all of its rectangle (the gaps in the window's colour),
    // so nothing behind it is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_menu->setBarrierColor(Flyout::kMenuBarrier);
    setDateModel(day);
}

ScheduleDayItem::~ScheduleDayItem() = default;

void ScheduleDayItem::setDateModel(const DateModel &day)
{
    // The empty check covers the first call, when the given day may equal the default m_day and
    // the lunar text would otherwise never be made.
    if (!(day == m_day) || m_lunar.isEmpty()) {
        m_lunar = day.lunarString();
        m_scroll = 0;
    }
    // Must be set before look(), which asks the controller about m_day.
    m_day = day;
    // Every cell hears of every change of the schedule: only those whose
    // look changed are painted again.
    const Look now = look();
    if (now == m_look)
        return;
    m_look = now;
    update();
}

ScheduleDayItem::Look ScheduleDayItem::look() const
{
    Look l;
    l.day = m_day;
    // Without a controller the day alone is filled in and the rest keeps its defaults.
    if (!m_controller)
        return l;
    // Asked once; the paint draws what it said.
    const ScheduleController::DayShown shown = m_controller->dayShown(m_day);
    l.inMonth = shown.inMonth;
    l.current = shown.current;
    l.open = shown.open;
    l.plans = shown.plans;
    return l;
}

bool ScheduleDayItem::isInShownMonth() const
{
    // False without a controller, so callers that return on false, such as tap() and openMenu(),
    // may use m_controller afterwards without a test of their own.
    return m_controller && m_controller->isInShownMonth(m_day);
}

const ScheduleDayItem::Fonts &ScheduleDayItem::fonts()
{
    // Built on first use and shared by the cells from then on. Later changes to the style
    // functions' results are not picked up.
    static const Fonts f = [] {
        Fonts made{CalendarStyle::dayNumberStyle(), CalendarStyle::dayLabelStyle(), Theme::font(10),
                   Theme::font(8, QFont::DemiBold)};
        const QFontMetricsF number(made.number);
        made.numberAscent = number.ascent();
        made.numberDescent = number.descent();
        made.labelAscent = QFontMetricsF(made.label).ascent();
        return made;
    }();
    return f;
}

const ScheduleDayItem::Content &ScheduleDayItem::content_(bool isToday, qreal width)
{
    const QList<Plan> &plans = m_look.plans;
    // Comparing the data pointer and size stands in for comparing the plans one by one. It holds
    // because m_content keeps its own QList copy: that shares the buffer, so the address cannot be
    // reused while the cache lives, and a write through another copy detaches to a new address. An
    // equal list in another buffer merely costs one new layout.
    if (m_content.valid && m_content.day == m_day && m_content.today == isToday &&
        m_content.plans.constData() == plans.constData() && m_content.plans.size() == plans.size() &&
        m_content.width == width)
        return m_content;
    // Texts are laid out once per change of the day or its plans, not on every paint.
    Content c;
    c.valid = true;
    c.day = m_day;
    c.today = isToday;
    c.plans = plans;
    c.width = width;
    const auto plain = [](const QString &s) {
        QStaticText t(s);
        t.setTextFormat(Qt::PlainText); // client names are never markup
        return t;
    };
    const QString number = QString::number(m_day.day);
    c.numberWidth = QFontMetricsF(fonts().number).horizontalAdvance(number);
    c.number = plain(number);
    // 5 is the gap after the number; 28 is the 24 px badge and 4 px of space before it. With a
    // width of 100 and a number 20 wide, the label gets 75, or 47 today.
    const qreal labelRoom = width - c.numberWidth - 5 - (isToday ? 28 : 0);
    c.lunar = plain(QFontMetricsF(fonts().label).elidedText(m_lunar, Qt::ElideRight, labelRoom));
    const QFontMetricsF chipMetrics(fonts().chip);
    for (const Plan &plan : plans) {
        ChipText chip;
        const QString time = DateFormatUtil::formatHours(plan.time);
        chip.timeWidth = chipMetrics.horizontalAdvance(time);
        chip.time = plain(time);
        // A content width of 108 and a time 30 wide leave 108 - 5 - 3 - 30 - 3 = 67 for the name.
        // The time is never shortened, the name gives way.
        const qreal nameRoom = width - kChipNameInset - kChipTimeInset - chip.timeWidth - kChipNameGap;
        chip.name = plain(chipMetrics.elidedText(plan.name, Qt::ElideRight, nameRoom));
        chip.color = plan.statusColor();
        c.chips.append(chip);
    }
    if (!plans.isEmpty())
        c.count = plain(QString::number(plans.size()) + QStringLiteral("单"));
    m_content = std::move(c);
    return m_content;
}

void ScheduleDayItem::paintHatch(QPainter &p, const QSizeF &size)
{
    // Expects the painter's origin at the cell's top left and a clip on the cell: the lines run
    // past the edges so that their blunt ends stay out of sight.
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(QPen(kHatchColor, kHatchStroke));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    const int d = int(std::sqrt(w * w + h * h));
    // Steps on either side of the main diagonal. For 100 x 100 the diagonal is 141, so k is 4 / 2
    // = 2 and the loop runs three times, giving 1 + 3 * 2 = 7 lines.
    const int k = (d / kHatchStep) / 2;
    for (int i = 1; i <= k + 1; ++i) {
        p.drawLine(QPointF(w + kHatchStroke - kHatchStep * i, -kHatchStroke), QPointF(-kHatchStep * i, h));
        p.drawLine(QPointF(w + kHatchStep * i, 0), QPointF(kHatchStep * i - kHatchStroke, h + kHatchStroke));
    }
}

int ScheduleDayItem::padding() const
{
    return width() < kNarrowCell ? kNarrowPadding : kPadding;
}

QRectF ScheduleDayItem::chipArea() const
{
    const QRectF cell = QRectF(rect()).adjusted(0, 0, -CalendarStyle::kCellGap, -CalendarStyle::kCellGap);
    const int pad = padding();
    const QRectF content = cell.adjusted(pad, pad, -pad, -pad);
    // Leaves out the head line with one padding below it, and the count line at the bottom. A cell
    // of 120 x 120 with padding 10 has a content of 100 x 100 and a chip area 100 - 30 - 14 = 56
    // high.
    return content.adjusted(0, kHeadHeight + pad, 0, -kCountHeight);
}

int ScheduleDayItem::chipContentHeight() const
{
    const int n = int(m_look.plans.size());
    // Gaps lie only between chips: three chips take three heights and two gaps. Zero is handled
    // apart, as the formula would give a negative gap.
    return n == 0 ? 0 : n * kChipHeight + (n - 1) * kChipGap;
}

void ScheduleDayItem::paintEvent(QPaintEvent *)
{
    if (!m_controller)
        return;
    QPainter p(this);
    const QRectF cell = QRectF(rect()).adjusted(0, 0, -CalendarStyle::kCellGap, -CalendarStyle::kCellGap);
    p.fillRect(rect(), Theme::windowBg);
    const bool inMonth = m_look.inMonth;
    const QDate today = Clock::instance().now().date();
    // Past days of the shown month share the background of other months' days, but still get their
    // texts and chips below.
    p.fillRect(cell, inMonth && !(m_day.date() < today) ? CalendarStyle::dayBg : CalendarStyle::otherMonthDayBg);

    if (inMonth) {
        if (!m_look.open) {
            p.save();
            // The restore further down ends both this clip and the translation, so the texts are
            // drawn in widget coordinates again.
            p.setClipRect(cell);
            p.translate(cell.topLeft());
            paintHatch(p, cell.size());
            p.restore();
        }
        p.setRenderHint(QPainter::Antialiasing);
        const int pad = padding();
        const QRectF content = cell.adjusted(pad, pad, -pad, -pad);
        const bool isToday = m_day.date() == today;
        const Content &text = content_(isToday, content.width());

        // The day, its lunar label and the "today" badge on one line.
        p.setPen(Theme::textPrimary);
        p.setFont(fonts().number);
        p.drawStaticText(QPointF(content.left(), content.top() + (kHeadHeight - text.number.size().height()) / 2),
                         text.number);
        if (isToday) {
            const QRectF badge(content.right() - 24, content.top() + (kHeadHeight - 14) / 2.0, 24, 14);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::textPrimary);
            p.drawRoundedRect(badge, 7, 7);
            p.setFont(fonts().badge);
            p.setPen(QColor(Qt::black));
            p.drawText(badge, Qt::AlignCenter, QStringLiteral("今天"));
        }
        p.setFont(fonts().label);
        p.setPen(Theme::textMuted);
        // On the number's baseline.
        const qreal baseline = content.top() + (kHeadHeight + fonts().numberAscent - fonts().numberDescent) / 2;
        p.drawStaticText(QPointF(content.left() + text.numberWidth + 5, baseline - fonts().labelAscent), text.lunar);

        if (!text.chips.isEmpty()) {
            const QRectF area = chipArea();
            p.save();
            p.setClipRect(area);
            p.setFont(fonts().chip);
            p.setPen(Theme::textPrimary);
            qreal y = area.top() - m_scroll;
            for (const ChipText &chip : text.chips) {
                const QRectF box(area.left(), y, area.width(), kChipHeight);
                // Advanced before the visibility test, so that skipped chips still take up their
                // place.
                y += kChipHeight + kChipGap;
                if (box.bottom() < area.top() || box.top() > area.bottom())
                    continue;
                QColor wash = chip.color;
                wash.setAlphaF(chip.color.alphaF() * 0.1);
                p.fillRect(box, wash);
                p.fillRect(QRectF(box.left(), box.top(), 2, box.height()), chip.color);
                // Name and time share one font, so the top worked out from the time serves both.
                const qreal top = box.top() + 1 + (kChipHeight - 3 - chip.time.size().height()) / 2;
                p.drawStaticText(QPointF(box.right() - kChipTimeInset - chip.timeWidth, top), chip.time);
                p.drawStaticText(QPointF(box.left() + kChipNameInset, top), chip.name);
            }
            // Lifts the clip, since the count is drawn below the chip area. It also brings back
            // the earlier font and pen, which is why both are set again.
            p.restore();
            p.setFont(fonts().chip);
            p.setPen(Theme::textMuted);
            p.drawStaticText(
                QPointF(content.right() - text.count.size().width(), content.bottom() - text.count.size().height()),
                text.count);
        }
    }

    QColor border = Qt::transparent;
    // Selection wins over hover. A cell with neither keeps the transparent colour, whose alpha of
    // 0 skips the drawing.
    if (m_look.current)
        border = CalendarStyle::selectedBorder;
    else if (m_hovering)
        border = CalendarStyle::hoverBorder;
    if (border.alpha() > 0) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 px outline covers one pixel more than the rectangle's width and height, so the
        // rectangle is shrunk to keep it inside the cell. Antialiasing is off to keep the line
        // sharp.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void ScheduleDayItem::enterEvent(QEnterEvent *event)
{
    // Days of other months do not answer clicks, so they show no hover border either.
    if (isInShownMonth()) {
        m_hovering = true;
        update();
    }
    CalendarDayCell::enterEvent(event);
}

void ScheduleDayItem::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    CalendarDayCell::leaveEvent(event);
}

void ScheduleDayItem::mousePressEvent(QMouseEvent *event)
{
    // The cell's own taps: the calendar's selection click never runs here.
    event->accept();
}

void ScheduleDayItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick pair is an ordinary press: its release taps.
    event->accept();
}

void ScheduleDayItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Releasing outside the cell cancels the press.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        tap();
    else if (event->button() == Qt::RightButton)
        openMenu(event->position().toPoint());
}

void ScheduleDayItem::wheelEvent(QWheelEvent *event)
{
    const int overflow = chipContentHeight() - int(chipArea().height());
    // Past this test overflow is positive, as the clamp below needs its upper bound not to lie
    // under 0. An ignored event goes on to the parent.
    if (overflow <= 0 || !isInShownMonth()) {
        event->ignore();
        return;
    }
    // A usual wheel notch of 120 moves 30 px. With chips 80 high in an area of 56 the overflow is
    // 24: the first notch down stops at 24, the next changes nothing and is passed on.
    const int next = std::clamp(m_scroll - event->angleDelta().y() / 4, 0, overflow);
    if (next == m_scroll) {
        event->ignore(); // at an end: the page scrolls on
        return;
    }
    m_scroll = next;
    update();
    event->accept();
}

void ScheduleDayItem::tap()
{
    if (!isInShownMonth())
        return;
    const qint64 now = Clock::instance().nowMs();
    // A tap after a pause selects at once, without waiting to see whether a second follows. A
    // second tap within kDoubleTapMs raises the count to 2 and goes on to create a plan on the day
    // already selected.
    if (now - m_lastTapTime >= kDoubleTapMs) {
        m_tapCount = 1;
        m_lastTapTime = now;
        m_controller->select(m_day);
        return;
    }
    m_lastTapTime = now;
    if (++m_tapCount >= 2)
        createPlan(this, m_controller, m_day);
}

void ScheduleDayItem::createPlan(QWidget *context, ScheduleController *controller, const DateModel &day)
{
    if (!controller)
        return;
    // Closed is tested before full, so a day that is both reports being closed. The cell's double
    // tap and its menu entry both pass through these tests.
    if (!controller->isOpen(day)) {
        ViewUtil::showInfoBar(context, {.title = QStringLiteral("本日档期未开放")});
        return;
    }
    if (!controller->isAble(day)) {
        ViewUtil::showInfoBar(context, {.title = QStringLiteral("本日计划已饱和")});
        return;
    }
    PlanEditDialog::open({.day = day});
}

void ScheduleDayItem::openMenu(const QPoint &pos)
{
    if (!isInShownMonth())
        return;
    // The entries work on this copy, since the cell may be given another day while the menu is
    // open.
    const DateModel day = m_day;
    m_controller->select(day);
    // Fixes the state the label was made from, so the click does what the entry said: an open day
    // offers closing and passes false.
    const bool wasOpen = m_controller->isOpen(day);
    const bool own = m_controller->hasDaySetting(day);
    QPointer<ScheduleController> controller = m_controller;
    QPointer<ScheduleDayItem> self(this);
    QList<MenuEntry> entries;
    entries << MenuEntry::item(
        wasOpen ? QStringLiteral("关闭本日档期") : QStringLiteral("开放本日档期"),
        [controller, day, wasOpen] {
            if (controller)
                controller->setDayOpen(day, !wasOpen);
        },
        ScheduleGlyphs::dayOpen(wasOpen));
    if (wasOpen) {
        entries << MenuEntry::item(
            QStringLiteral("添加计划"),
            [self, controller, day] {
                if (self)
                    createPlan(self, controller, day);
            },
            ScheduleGlyphs::plus());
    }
    entries << MenuEntry::item(
        own ? QStringLiteral("修改本日设置") : QStringLiteral("本日设置"),
        [controller, day] { ScheduleDaySettingDialog::open(day, controller); }, ScheduleGlyphs::pencil());
    // Without a setting of its own the day has nothing to delete, so the entry is left out.
    if (own) {
        entries << MenuEntry::item(
            QStringLiteral("删除本日设置（跟随全局）"),
            [self, day] {
                if (self)
                    self->deleteOwnSetting(day);
            },
            ScheduleGlyphs::bin());
    }
    m_menu->setEntries(entries);
    m_menu->showAtPoint(this, pos);
}

// The day is taken by value: the coroutine keeps its copy across the wait, whereas a reference
// could outlive the menu entry that passed it.
QCoro::Task<> ScheduleDayItem::deleteOwnSetting(DateModel day)
{
    QPointer<ScheduleDayItem> self(this);
    QPointer<ScheduleController> controller = m_controller;
    if (!controller)
        co_return;
    const bool deleted = co_await controller->deleteSettingByDay(day);
    // The cell may be gone or off screen once the deletion returns, so self is tested before it is
    // used. A failed deletion shows no bar from here.
    if (deleted && self && Controller::isShown(self))
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("已删除"), .severity = ViewUtil::Severity::Success});
}
