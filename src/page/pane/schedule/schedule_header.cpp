/*
 * Builds the header row above the month calendar and keeps it in step with the schedule
 * controller. Arrows and picker send the month they ask for to the controller's calendar, while
 * the four text buttons just emit the header's signals and leave the work to whoever is connected.
 * Nothing here changes the shown month directly: refresh() reads month, year and reservation count
 * back from the controller, so the owner has to call it after each change.
 */
#include "page/pane/schedule/schedule_header.h"

#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/badge.h"
#include "page/widget/custom/date_picker_content_pop_up.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/my_schedule_date_picker.h"
#include "page/widget/project/header_button.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/schedule/schedule_glyphs.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kIconPx = 14;
constexpr int kGap = 4;

// A header button: its icon and text centred on the raised surface.
class HeaderAction final : public QAbstractButton
{
public:
    // The size is fixed by the caller and not derived from the text, so a longer caption needs a
    // larger width passed in. WA_Hover makes Qt repaint the button when the pointer enters or
    // leaves, which a hover look depends on.
    HeaderAction(KitIcon icon, const QString &text, QSize size, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
    {
        setText(text);
        setObjectName(QStringLiteral("headerAction"));
        setFont(Theme::font(13));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The face goes down first, and the colour it returns is used for both icon and text, so
        // the two match in whatever state the button is in.
        const QColor tint = HeaderButton::paintFace(p, *this);
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // Icon, gap and text are centred as one block. On a button 60 px wide with a 26 px text
        // the block is 14 + 4 + 26 = 44 px, so the icon starts at 8 and the text at 26.
        const qreal x = (width() - (kIconPx + kGap + textWidth)) / 2.0;
        m_icon.paint(p, QRectF(x, (height() - kIconPx) / 2.0, kIconPx, kIconPx), tint, isEnabled());
        p.setPen(tint);
        p.setFont(font());
        // The advance is a rounded integer, and drawText clips to its rectangle; the spare pixel
        // keeps the last glyph whole.
        p.drawText(QRectF(x + kIconPx + kGap, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    KitIcon m_icon;
};

// The picker works on full dates, so a month is given to it as midnight of its first day. Day 1
// exists in every month, which keeps the date valid.
QDateTime firstOfMonth(const ScheduleController &c)
{
    return QDateTime(QDate(c.currentYear(), c.currentMonth(), 1), QTime(0, 0));
}

// The picker's range of years.
constexpr int kFirstYear = 2020;
constexpr int kLastYear = 2030;

// The month is filled in first and the year second, although the year is the first parameter:
// (2024, 5) gives a large "5月" followed by a small "/ 2024年". The result is rich text, so the
// label's format must be RichText.
QString monthText(int year, int month)
{
    return QStringLiteral("<span style=\"font-size:36px; font-weight:600;\">%1月</span>"
                          "<span style=\"font-size:14px;\"> /&nbsp;&nbsp;%2年</span>")
        .arg(month)
        .arg(year);
}

} // namespace

// The controller must not be null here, since its month is read for the picker's first value.
// Later uses go through guarded pointers and tolerate its end.
ScheduleHeader::ScheduleHeader(ScheduleController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("scheduleHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(30, 10, 30, 10);
    row->setSpacing(0);

    m_month = new QLabel(this);
    m_month->setObjectName(QStringLiteral("monthLabel"));
    m_month->setTextFormat(Qt::RichText);
    m_month->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textPrimary)));
    // As wide as the widest month it can show, so the arrows after it stay
    // where the pointer left them while the months go by.
    int widest = 0;
    // Measures all 11 x 12 = 132 texts with the label's own style, so the style sheet has to be
    // set before this loop. The label is left holding the last text measured until refresh() at
    // the end of the constructor.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            m_month->setText(monthText(year, month));
            widest = std::max(widest, m_month->sizeHint().width());
        }
    }
    m_month->setMinimumWidth(widest);
    row->addWidget(m_month, 0, Qt::AlignBottom);
    row->addSpacing(50);

    const auto arrow = [this](KitGlyphs::Direction d) {
        auto *b = new IconButton(KitGlyphs::chevron(d), 16, this);
        b->setTint(Theme::textMuted, Theme::textPrimary);
        b->setFixedSize(32, 32);
        return b;
    };
    IconButton *back = arrow(KitGlyphs::Direction::Left);
    back->setObjectName(QStringLiteral("previousMonth"));
    row->addWidget(back, 0, Qt::AlignBottom);
    row->addSpacing(5);
    const PickerRanges::DateRange range{QDateTime(QDate(kFirstYear, 1, 1), QTime(0, 0)),
                                        QDateTime(QDate(kLastYear, 1, 1), QTime(0, 0))};
    m_picker = new MyScheduleDatePicker(firstOfMonth(*controller), range.startDate, range.endDate, this);
    m_picker->setFixedWidth(180);
    row->addWidget(m_picker, 0, Qt::AlignBottom);
    row->addSpacing(5);
    IconButton *forward = arrow(KitGlyphs::Direction::Right);
    forward->setObjectName(QStringLiteral("nextMonth"));
    row->addWidget(forward, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addSpacing(10);

    // Adds a button at the right end of the row and records it for button(). The 10 px gap goes
    // before each button but the first, so the order of the calls below is the order on screen.
    const auto action = [this, row](KitIcon icon, const QString &text, int width) {
        auto *b = new HeaderAction(std::move(icon), text, QSize(width, 32), this);
        if (!m_buttons.isEmpty())
            row->addSpacing(10);
        row->addWidget(b, 0, Qt::AlignBottom);
        m_buttons << b;
        return b;
    };
    QAbstractButton *refreshButton = action(ProjectGlyphs::refresh(), QStringLiteral("刷新"), 60);
    QAbstractButton *reservations = action(ProjectGlyphs::calendar(), QStringLiteral("预约"), 60);
    QAbstractButton *excel = action(ScheduleGlyphs::sheet(), QStringLiteral("Excel"), 60);
    QAbstractButton *settings = action(KitIcon::fromFont(IconNames::shezhi), QStringLiteral("档期设置"), 100);

    m_badge = new Badge(this);
    m_badge->setObjectName(QStringLiteral("reservationBadge"));
    m_badge->setFont(Theme::font(12));
    m_badge->attachTo(reservations, Qt::TopRightCorner);
    m_badge->setCount(0);

    // The callbacks hold a guarded pointer, so a click after the controller is gone does nothing
    // instead of reaching a dead object.
    QPointer<ScheduleController> c = controller;
    connect(back, &QAbstractButton::clicked, this, [c] {
        if (c && c->calendarController())
            c->calendarController()->moveToPreviousMonth();
    });
    connect(forward, &QAbstractButton::clicked, this, [c] {
        if (c && c->calendarController())
            c->calendarController()->moveToNextMonth();
    });
    m_picker->setOnChanged([c](const QDateTime &picked) {
        if (c && c->calendarController())
            c->calendarController()->moveToCalendar(picked.date().year(), picked.date().month());
    });
    connect(refreshButton, &QAbstractButton::clicked, this, &ScheduleHeader::refreshRequested);
    connect(reservations, &QAbstractButton::clicked, this, &ScheduleHeader::reservationsRequested);
    connect(excel, &QAbstractButton::clicked, this, &ScheduleHeader::exportRequested);
    connect(settings, &QAbstractButton::clicked, this, &ScheduleHeader::settingsRequested);
    // Comes last because it writes to the label, the picker and the badge, which must all exist by
    // then.
    refresh();
}

void ScheduleHeader::refresh()
{
    if (!m_controller)
        return;
    const ScheduleController &c = *m_controller;
    const QString month = monthText(c.currentYear(), c.currentMonth());
    // Left alone while the month is the same, as when only the reservation count has changed.
    if (m_month->text() != month)
        m_month->setText(month);
    // Brings the picker along when the month was changed by the arrows or from elsewhere.
    m_picker->setSelected(firstOfMonth(c));
    m_badge->setCount(int(c.reservationCount()));
}

// Finds a button by its exact caption, so changing a caption above also changes the key callers
// must use. Returns null when none matches.
QAbstractButton *ScheduleHeader::button(const QString &text) const
{
    for (QAbstractButton *b : m_buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}
