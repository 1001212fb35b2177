/*
 * Assembles the schedule page and decides how its width is shared between the month and the day
 * panel. A stacked layout shows either the progress ring or the content; each change signal of the
 * controller runs rebuild(), which picks the page and then refreshes header, calendar and panel.
 * Resizing and rebuilding both go through sizeColumns(), which depends on the same margins and
 * gaps the constructor lays out. Reloading is a coroutine that may outlive the pane.
 */
#include "page/pane/schedule/schedule_pane.h"

#include "controller/controller_registry.h"
#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/widget/calendar_container.h"
#include "custom_calendar/widget/calendar_view_widget.h"
#include "page/pane/schedule/current_day_panel.h"
#include "page/pane/schedule/schedule_day_item.h"
#include "page/pane/schedule/schedule_header.h"
#include "page/pane/schedule/schedule_week_bar.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/schedule/reservation_list_dialog.h"
#include "page/widget/schedule/schedule_setting_dialog.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A square of a plan state's colour.
class Swatch final : public QWidget
{
public:
    explicit Swatch(const QColor &color, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(13, 13);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }

private:
    QColor m_color;
};

// Returns a row without a parent; the layout it is added to gives it one.
QWidget *legend()
{
    // Colours are 0xAARRGGBB: 0xFFFF9676 is opaque, with red FF, green 96 and blue 76. The texts
    // are narrow literals and so are converted from UTF-8 below.
    static const QList<std::pair<const char *, QRgb>> kStates{
        {"待拍摄", 0xFFFF9676}, {"已拍摄", 0xFFFFE976}, {"待选片", 0xFF06E54C},
        {"已选片", 0xFF51BEFF}, {"已分片", 0xFFD69AFF}, {"已精修", 0xFF555555},
    };
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("scheduleLegend"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);
    for (const auto &[text, rgb] : kStates) {
        // The count is zero just for the first state, so the 30 px gap falls between entries and
        // not before the first.
        if (layout->count() > 0)
            layout->addSpacing(30);
        layout->addWidget(new Swatch(QColor::fromRgba(rgb)));
        layout->addSpacing(5);
        layout->addWidget(Theme::label(QString::fromUtf8(text), {.px = 12, .color = Theme::textMuted}));
    }
    layout->addStretch(1);
    return row;
}

} // namespace

SchedulePane::SchedulePane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("schedulePane"));
    // Work goes on with what put() returns, which need not be the object made here when a
    // controller is already registered. The pane holds it through a QPointer and does not own it.
    m_controller = ControllerRegistry::instance().put(std::make_unique<ScheduleController>());
    m_controller->setContext(this);
    ScheduleController *c = m_controller;

    m_stack = new QStackedLayout(this);
    m_ring = new QWidget;
    auto *ringBox = new QVBoxLayout(m_ring);
    ringBox->addWidget(new ProgressRing(m_ring, 40), 0, Qt::AlignCenter);
    m_stack->addWidget(m_ring);

    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ScheduleHeader(c);
    column->addWidget(m_header);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("scheduleScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The columns fit the pane's width (sizeColumns); only the month scrolls, downwards.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("scheduleBody"));
    body->setStyleSheet(QStringLiteral("#scheduleBody { background: transparent; }"));
    auto *row = new QHBoxLayout(body);
    // The side margins, and the panel gap further down, are subtracted again in sizeColumns(); a
    // new fixed width in this row has to be counted there too.
    row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    row->setSpacing(0);
    auto *calendarColumn = new QVBoxLayout;
    m_calendarColumn = calendarColumn;
    calendarColumn->setSpacing(0);
    calendarColumn->addSpacing(10);
    calendarColumn->addWidget(legend());
    QPointer<ScheduleController> guard = c;
    // Cells may be created long after this constructor, so the factory captures the guarded
    // pointer and hands a cell null once the controller is gone. The item size given here must
    // equal the initial m_itemSize, because sizeColumns() skips the calendar when the two sizes
    // agree.
    m_calendar = new CalendarViewWidget(
        c->calendarController(), [guard](const DateModel &day) -> QWidget * { return new ScheduleDayItem(day, guard); },
        [] { return new ScheduleWeekBar; }, CalendarSizes{{}, {}, kCalendarItemSize, 0});
    calendarColumn->addWidget(m_calendar, 0, Qt::AlignLeft | Qt::AlignTop);
    calendarColumn->addSpacing(10);
    calendarColumn->addStretch(1);
    row->addLayout(calendarColumn);
    row->addSpacing(kPanelGap);
    m_panel = new CurrentDayPanel(c);
    auto *panelColumn = new QVBoxLayout;
    panelColumn->addSpacing(kPanelTop);
    panelColumn->addWidget(m_panel);
    panelColumn->addStretch(1);
    row->addLayout(panelColumn);
    row->addStretch(1);
    // Set once the body has its layout, as QScrollArea requires in order to size and show the
    // widget properly.
    m_scroll->setWidget(body);
    column->addWidget(m_scroll, 1);
    m_stack->addWidget(m_content);

    connect(m_header, &ScheduleHeader::refreshRequested, this, [this] { refresh(); });
    connect(m_header, &ScheduleHeader::reservationsRequested, this, [] { ReservationListDialog::open(); });
    connect(m_header, &ScheduleHeader::exportRequested, this, [guard] {
        if (guard)
            guard->exportExcel();
    });
    connect(m_header, &ScheduleHeader::settingsRequested, this, [this] { ScheduleSettingDialog::open(m_controller); });
    // The direct rebuild() after this connection is needed because the controller may already be
    // loaded and have no further change to announce.
    connect(c, &Controller::changed, this, &SchedulePane::rebuild);
    rebuild();
}

SchedulePane::~SchedulePane() = default;

bool SchedulePane::showsContent() const
{
    return m_stack->currentWidget() == m_content;
}

// While the controller is loading, only the ring is brought up; header, calendar and panel keep
// their old state until a later change finds loading finished.
void SchedulePane::rebuild()
{
    if (!m_controller)
        return;
    if (m_controller->isLoading()) {
        m_stack->setCurrentWidget(m_ring);
        return;
    }
    m_stack->setCurrentWidget(m_content);
    sizeColumns();
    m_header->refresh();
    CalendarLogic::instance().update();
    m_panel->refresh();
}

// The controller pointer and the dialog handle are locals in the coroutine frame, so nothing after
// the co_await touches the pane, which may have been destroyed meanwhile.
QCoro::Task<> SchedulePane::refresh()
{
    QPointer<ScheduleController> c = m_controller;
    if (!c)
        co_return;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    co_await c->refreshData();
    // Only this very loading dialog closes, whether or not the pane is still there.
    ViewUtil::hideLoadingDialog(loading);
}

void SchedulePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeColumns();
}

void SchedulePane::sizeColumns()
{
    // The panel is sized from the whole window, not from this pane, and the month then gets the
    // rest.
    const QSize panel = CurrentDayPanel::sizeFor(window()->size());
    m_panel->setFixedSize(panel);
    // The month takes what the panel leaves, its cells at most their full size.
    const QSize view = m_scroll->maximumViewportSize();
    // Seven columns share the remaining width. With a panel 300 px wide, a view of 1200 gives
    // (1200 - 60 - 10 - 300) / 7 = 118. A view of 1400 gives 147, cut to 135; a view of 900 gives
    // 75, raised to 90, and the row is then wider than the view and scrolls sideways.
    const auto sideFor = [&panel](int width) {
        return std::clamp((width - 2 * kSideMargin - kPanelGap - panel.width()) / 7, kMinCalendarItemSize,
                          kCalendarItemSize);
    };
    // The view's size is taken as if no scroll bar were shown, so a bar appearing or going cannot
    // feed back into the cell size.
    int side = sideFor(view.width());
    // Where the month at its tallest (six rows) or the panel runs below the
    // view, the downward scroll bar takes its room from the month: decided
    // for the tallest month, so that paging to another never changes the cells.
    const int aboveMonth = m_calendarColumn->sizeHint().height() - m_calendar->container()->monthArea()->height();
    // Taking the month's present height off the column's hint leaves the part that does not depend
    // on the number of weeks. If that is 100 and the side 118, the month needs 100 + 708 = 808 px;
    // in a view 700 high a 15 px bar then reduces the side to 815 / 7 = 116.
    if (std::max(aboveMonth + 6 * side, kPanelTop + panel.height()) > view.height())
        side = sideFor(view.width() - m_scroll->verticalScrollBar()->sizeHint().width());
    // Resizing often leaves the side unchanged, and the calendar is then not touched.
    if (side == m_itemSize)
        return;
    m_itemSize = side;
    m_calendar->setItemSize(side);
}

// Null once the controller has been destroyed.
ScheduleController *SchedulePane::controller() const
{
    return m_controller;
}
