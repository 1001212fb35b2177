/*
 * Drives the calendar widget with simulated clicks and controller calls, then checks the
 * selection, month changes, heights, cell layout and reuse of computed months. Each test builds
 * its own CalendarFixture, which ties a fake clock, a controller and a shown widget together and
 * records what the listeners hear. Results are read back from the controller's logic, the recorded
 * lists and the cells. A month may get its cells some time after the move to it, so tests mostly
 * reach them through shownView or cellOf, which wait.
 */
#include "controller/controller_registry.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/widget/calendar_container.h"
#include "custom_calendar/widget/calendar_view_widget.h"
#include "custom_calendar/widget/default_day_cell.h"
#include "custom_calendar/widget/item_container.h"
#include "custom_calendar/widget/month_view.h"
#include "custom_calendar/widget/month_view_pager.h"
#include "fake_clock.h"
#include "ui_screenshot.h"
#include "wait_asleep.h"
#include "widget/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

namespace {

// A calendar on a fake clock at 2024-02-06, shown, with the select and
// month-change listeners recorded.
struct CalendarFixture
{
    // The clock goes in before the controller and widget are made, so both start on the fake date.
    // The listeners are added before the widget exists, so a report made while it opens is
    // recorded too.
    explicit CalendarFixture(QDate selected = QDate(2024, 2, 6), DayWidgetBuilder builder = {})
        : clock(QDateTime(QDate(2024, 2, 6), QTime(12, 0)).toMSecsSinceEpoch())
    {
        clock.install();
        controller = std::make_unique<CalendarController>(DateModel::fromDate(selected));
        controller->addOnCalendarSelectListener([this](const DateModel &d) { selections.append(d); });
        controller->addMonthChangeListener([this](int y, int m) { monthChanges.append({y, m}); });
        widget = std::make_unique<CalendarViewWidget>(controller.get(), std::move(builder));
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    }
    ~CalendarFixture()
    {
        // The widget was given the controller's raw pointer, so it goes first. The clock is unset
        // while its member is still alive, as members are destroyed only after this body.
        widget.reset();
        controller.reset();
        ControllerRegistry::instance().clear();
        Clock::setInstance(nullptr);
    }

    [[nodiscard]] CalendarLogic &logic() const { return *controller->calendarLogic(); }
    [[nodiscard]] MonthViewPager *pager() const { return widget->container()->pager(); }
    // The shown month's view once its cells are in place.
    [[nodiscard]] MonthView *shownView() const
    {
        MonthView *view = pager()->currentView();
        // No items yet means the cells have not arrived. The wait runs the event loop until
        // cellsReady or the time limit, and a timeout gives null, which cellOf passes on.
        if (view->items().isEmpty()) {
            QSignalSpy ready(view, &MonthView::cellsReady);
            if (!ready.wait(kWaitLimitMs))
                return nullptr;
        }
        return view;
    }
    // Looks in the whole grid shown, so days of the months before and after are found as well.
    [[nodiscard]] ItemContainer *cellOf(QDate date) const
    {
        MonthView *view = shownView();
        return view ? view->containerOf(DateModel::of(date.year(), date.month(), date.day())) : nullptr;
    }
    [[nodiscard]] QList<DateModel> selectedCells() const
    {
        QList<DateModel> out;
        for (ItemContainer *c : shownView()->containers()) {
            if (c->dateModel().isSelected)
                out.append(c->dateModel());
        }
        return out;
    }

    FakeClock clock;
    std::unique_ptr<CalendarController> controller;
    std::unique_ptr<CalendarViewWidget> widget;
    QList<DateModel> selections;
    QList<std::pair<int, int>> monthChanges;
};

// A host cell that takes new states in place and keeps primary presses on
// the 10th of a month for itself.
class HostCell final : public CalendarDayCell
{
public:
    // The caller's counter rises once for each cell made, which lets a test tell an in-place
    // update from a rebuild.
    explicit HostCell(const DateModel &day, int *built)
        : m_day(day)
    {
        ++*built;
    }
    void setDateModel(const DateModel &day) override
    {
        m_day = day;
        ++updates;
    }
    DateModel m_day;
    int updates = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Qt hands an ignored mouse event to the parent widget, which is how a press gets from the
        // cell to the calendar. An accepted one stops here, so a left press on the 10th does not
        // select.
        if (m_day.day == 10 && event->button() == Qt::LeftButton)
            event->accept(); // the host's own tap
        else
            event->ignore();
    }
};

} // namespace

class TstCalendarView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(*qApp); }
    void clickSelectsOneDay_data();
    void clickSelectsOneDay();
    void rangeEndsRefuseClicks_data();
    void rangeEndsRefuseClicks();
    void movesTellListenersOnce();
    void heightFollowsRowCount();
    void cellsTakeANewSize();
    void revisitedMonthFromCache();
    void lastClickKeepsDayWithinMonth();
    void hostCellsAndTheirOwnTaps();
    void screenshot();
};

void TstCalendarView::clickSelectsOneDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("button");
    // February 2024 opens on a Thursday and its 42 cells run from Monday 29 January to 10 March,
    // so the neighbouring days below can be clicked without a move.
    QTest::newRow("day of the month") << QDate(2024, 2, 20) << int(Qt::LeftButton);
    QTest::newRow("previous month's day") << QDate(2024, 1, 30) << int(Qt::LeftButton);
    QTest::newRow("next month's day") << QDate(2024, 3, 2) << int(Qt::LeftButton);
    QTest::newRow("secondary press") << QDate(2024, 2, 14) << int(Qt::RightButton);
}

void TstCalendarView::clickSelectsOneDay()
{
    QFETCH(QDate, day);
    QFETCH(int, button);
    CalendarFixture f;
    QCOMPARE(f.selectedCells(), QList<DateModel>{DateModel::of(2024, 2, 6)});
    ItemContainer *cell = f.cellOf(day);
    QVERIFY(cell);
    const QPoint centre = cell->rect().center();
    if (button == Qt::RightButton) {
        QTest::mousePress(cell->cell(), Qt::RightButton, {}, centre);
        QTest::mouseRelease(cell->cell(), Qt::RightButton, {}, centre);
    } else {
        QTest::mouseClick(cell->cell(), Qt::LeftButton, {}, centre);
    }

    const DateModel want = DateModel::of(day.year(), day.month(), day.day());
    QCOMPARE(f.selectedCells(), QList<DateModel>{want});
    QCOMPARE(f.logic().selectDateModel(), want);
    QCOMPARE(f.logic().lastClickDateModel(), want);
    // One click gives one report, although two cells change, and the starting selection was not
    // reported.
    QCOMPARE(f.selections, QList<DateModel>{want});
    QVERIFY(static_cast<DefaultDayCell *>(cell->cell())->dateModel().isSelected);
    QVERIFY(f.logic().selectedSet()->isEmpty());
    // A second click elsewhere moves the one selection.
    QTest::mouseClick(f.cellOf(QDate(2024, 2, 7))->cell(), Qt::LeftButton, {}, centre);
    QCOMPARE(f.selectedCells(), QList<DateModel>{DateModel::of(2024, 2, 7)});
    QVERIFY(!static_cast<DefaultDayCell *>(cell->cell())->dateModel().isSelected);
}

void TstCalendarView::rangeEndsRefuseClicks_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("selectable");
    // The selectable days run from 1971-01-02 to 2055-12-29. The days just outside, 1971-01-01 and
    // 2055-12-30, are shown but refused, as are the rows beyond them.
    QTest::newRow("1971-01-01") << QDate(1971, 1, 1) << false;
    QTest::newRow("1970-12-31") << QDate(1970, 12, 31) << false;
    QTest::newRow("1971-01-02") << QDate(1971, 1, 2) << true;
    QTest::newRow("2055-12-29") << QDate(2055, 12, 29) << true;
    QTest::newRow("2055-12-30") << QDate(2055, 12, 30) << false;
    QTest::newRow("2055-12-31") << QDate(2055, 12, 31) << false;
}

void TstCalendarView::rangeEndsRefuseClicks()
{
    QFETCH(QDate, day);
    QFETCH(bool, selectable);
    CalendarFixture f;
    // No month before January 1971 can be opened. 1970-12-31 is reached in that month's grid,
    // whose first row starts on Monday 28 December.
    const QDate month = day.year() < 1971 ? QDate(1971, 1, 1) : day;
    f.controller->moveToCalendar(month.year(), month.month());
    ItemContainer *cell = f.cellOf(day);
    QVERIFY(cell);
    QTest::mouseClick(cell->cell(), Qt::LeftButton, {}, cell->rect().center());
    // A refused click leaves the fixture's own 6 February selected. The move to the month must not
    // report a selection, or the count below would be one too high.
    const DateModel want = selectable ? DateModel::of(day.year(), day.month(), day.day()) : DateModel::of(2024, 2, 6);
    QCOMPARE(f.logic().selectDateModel(), want);
    QCOMPARE(f.selections.size(), selectable ? 1 : 0);
}

void TstCalendarView::movesTellListenersOnce()
{
    CalendarFixture f;
    using Changes = QList<std::pair<int, int>>;
    QCOMPARE(f.monthChanges, Changes{}); // starts on today's month: no change
    f.controller->moveToCalendar(2030, 5);
    QCOMPARE(f.monthChanges, (Changes{{2030, 5}}));
    QCOMPARE(f.pager()->currentView()->month(), 5);
    // Moving to the month already shown adds nothing; the next three moves add June, May and
    // April.
    f.controller->moveToCalendar(2030, 5);
    f.controller->moveToNextMonth();
    f.controller->moveToPreviousMonth();
    f.controller->moveToPreviousMonth();
    QCOMPARE(f.monthChanges, (Changes{{2030, 5}, {2030, 6}, {2030, 5}, {2030, 4}}));

    f.monthChanges.clear();
    // Six calls give two entries: stepping past December 2055 or January 1971, or naming a month
    // outside them, brings no report.
    f.controller->moveToCalendar(2055, 12);
    f.controller->moveToNextMonth();
    f.controller->moveToCalendar(2056, 1);
    f.controller->moveToCalendar(1971, 1);
    f.controller->moveToPreviousMonth();
    f.controller->moveToCalendar(1970, 12);
    QCOMPARE(f.monthChanges, (Changes{{2055, 12}, {1971, 1}}));
}

void TstCalendarView::heightFollowsRowCount()
{
    CalendarFixture f; // February 2024: 5 rows
    CalendarContainer *c = f.widget->container();
    QVariantAnimation *anim = c->heightAnimation();
    // The cell side here is 135: 5 rows give 675 and 7 columns give 945, while 6 and 4 rows give
    // the 810 and 540 below.
    QCOMPARE(c->monthArea()->height(), 675);
    QCOMPARE(c->width(), 945);

    // Weeks start on Monday: May 2021 opens on a Saturday, so 5 leading days and 31 of its own
    // make 36 cells, one more than five rows hold.
    f.controller->moveToCalendar(2021, 5); // 6 rows
    QCOMPARE(anim->state(), QAbstractAnimation::Running);
    QCOMPARE(anim->duration(), 500);
    QCOMPARE(anim->endValue().toDouble(), 810.0);
    // Jumping to the end of the animation sets the final height at once, so the test need not wait
    // the 500 ms.
    anim->setCurrentTime(anim->duration());
    QCOMPARE(c->monthArea()->height(), 810);

    f.controller->moveToCalendar(2021, 8); // 6 rows again: nothing to animate
    QCOMPARE(anim->state(), QAbstractAnimation::Stopped);
    QCOMPARE(c->monthArea()->height(), 810);

    f.controller->moveToCalendar(2021, 2); // 4 rows
    anim->setCurrentTime(anim->duration());
    QCOMPARE(c->monthArea()->height(), 540);
    // The grid keeps six rows; the area cuts off the two below.
    QCOMPARE(f.pager()->currentView()->height(), 810);
}

// A host narrowed by its window gives the calendar smaller cells: the month
// shown, one paged away and one made later all lay out on the new side, and
// the month area holds the shown month's rows of it at once.
void TstCalendarView::cellsTakeANewSize()
{
    CalendarFixture f; // February 2024: 5 rows
    MonthView *february = f.shownView();
    QVERIFY(february);
    f.controller->moveToCalendar(2021, 5); // 6 rows, made now
    MonthView *may = f.shownView();
    QVERIFY(may);
    // Going back leaves May paged away, so the resize has to reach a view that is not shown.
    f.controller->moveToCalendar(2024, 2);
    CalendarContainer *c = f.widget->container();
    c->heightAnimation()->setCurrentTime(c->heightAnimation()->duration());

    f.widget->setItemSize(97);
    QCOMPARE(c->width(), 97 * 7);
    QCOMPARE(c->monthArea()->height(), 97 * 5);
    QCOMPARE(c->heightAnimation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(f.pager()->size(), QSize(97 * 7, 97 * 6));
    const auto laidOut = [](MonthView *view) {
        const QList<ItemContainer *> cells = view->containers();
        // Cells fill the grid row by row: index 8 belongs in column 1, row 1, at (97, 97). The
        // count is tested after the loop, so a view without cells fails as well.
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i]->geometry() != QRect(i % 7 * 97, i / 7 * 97, 97, 97))
                return false;
        }
        return cells.size() == 42;
    };
    QVERIFY(laidOut(february));
    QVERIFY(laidOut(may));
    f.controller->moveToCalendar(2034, 9);
    MonthView *later = f.shownView();
    QVERIFY(later && later != february && later != may);
    QVERIFY(laidOut(later));
    QCOMPARE(later->geometry(), QRect(0, 0, 97 * 7, 97 * 6));
}

void TstCalendarView::revisitedMonthFromCache()
{
    CalendarFixture f;
    // No test before this one opens July 2033. It has to stay so, since a month already in the
    // process cache would not be computed in the background and the check below would fail.
    f.controller->moveToCalendar(2033, 7);
    MonthView *july = f.shownView();
    QVERIFY(july);
    QVERIFY(july->computedInBackground());
    const int julyPage = f.pager()->currentPage();
    f.controller->moveToNextMonth();
    f.controller->moveToPreviousMonth();
    QCOMPARE(f.pager()->viewAt(julyPage), july); // kept alive while paged away
    const QList<DateModel> julyCells = july->items();

    // A new calendar (the host rebuilt) opens on today's month again and
    // takes July from the process cache, without a job.
    f.widget.reset();
    f.widget = std::make_unique<CalendarViewWidget>(f.controller.get());
    // The controller was last moved to July 2033, yet the new widget starts on the clock's month.
    QCOMPARE(f.pager()->currentView()->month(), 2);
    f.controller->moveToCalendar(2033, 7);
    // Taken from the pager without shownView, which would wait and hide cells that came late.
    MonthView *again = f.pager()->currentView();
    QCOMPARE(again->month(), 7);
    QCOMPARE(again->items().size(), 42);
    QVERIFY(!again->computedInBackground());
    QCOMPARE(again->items(), julyCells);
}

void TstCalendarView::lastClickKeepsDayWithinMonth()
{
    CalendarFixture f(QDate(2024, 2, 29));
    // The 29th is cut to 28 in 2025, but the cut is not carried on: February 2028 gets the 29th
    // back. March 2028 gets the 15th rather than the 29th.
    f.controller->moveToCalendar(2025, 2);
    QCOMPARE(f.logic().lastClickDateModel(), DateModel::of(2025, 2, 28)); // no 29 February 2025
    f.controller->moveToCalendar(2028, 2);
    QCOMPARE(f.logic().lastClickDateModel(), DateModel::of(2028, 2, 29));
    f.controller->moveToCalendar(2028, 3);
    QCOMPARE(f.logic().lastClickDateModel(), DateModel::of(2028, 3, 15));
}

void TstCalendarView::hostCellsAndTheirOwnTaps()
{
    int built = 0;
    CalendarFixture f(QDate(2024, 2, 6), [&built](const DateModel &d) { return new HostCell(d, &built); });
    QVERIFY(f.shownView());
    QCOMPARE(built, 42);
    const auto cellAt = [&f](QDate d) { return static_cast<HostCell *>(f.cellOf(d)->cell()); };

    // Selection reaches the host's cells in place: nothing is built anew.
    QTest::mouseClick(cellAt(QDate(2024, 2, 20)), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(built, 42);
    QVERIFY(cellAt(QDate(2024, 2, 20))->m_day.isSelected);
    QVERIFY(!cellAt(QDate(2024, 2, 6))->m_day.isSelected);

    // The host's own tap on the 10th keeps the calendar's click away.
    QTest::mouseClick(cellAt(QDate(2024, 2, 10)), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(f.logic().selectDateModel(), DateModel::of(2024, 2, 20));

    // The host selects a day itself and asks for a rebuild: every cell hears.
    f.logic().setSelectDateModel(DateModel::of(2024, 2, 10));
    QVERIFY(cellAt(QDate(2024, 2, 10))->m_day.isSelected);
    QVERIFY(!cellAt(QDate(2024, 2, 20))->m_day.isSelected);
    // Read after the selections, which also update cells, so the difference is due to update
    // alone. The 1st is not selected before or after and still gets its one call.
    const int before = cellAt(QDate(2024, 2, 1))->updates;
    f.logic().update();
    QCOMPARE(cellAt(QDate(2024, 2, 1))->updates, before + 1);
    QCOMPARE(built, 42);
}

void TstCalendarView::screenshot()
{
    // February 2024: 立春, 除夕, 春节, 情人节, 雨水 and 元宵, with the new year selected.
    CalendarFixture f(QDate(2024, 2, 10));
    f.widget->setStyleSheet(QStringLiteral("CalendarViewWidget { background: %1; }").arg(Theme::css(Theme::paneBg)));
    // Qt does not draw a style sheet background for a QWidget subclass by itself; this attribute
    // asks for it.
    f.widget->setAttribute(Qt::WA_StyledBackground);
    QVERIFY(f.shownView());
    QCOMPARE(static_cast<DefaultDayCell *>(f.cellOf(QDate(2024, 2, 9))->cell())->label(), QStringLiteral("除夕"));
    QCOMPARE(static_cast<DefaultDayCell *>(f.cellOf(QDate(2024, 2, 4))->cell())->label(), QStringLiteral("立春"));
    f.widget->adjustSize();
    QVERIFY(!saveScreenshot(f.widget.get(), QStringLiteral("calendar")).isEmpty());
}

QTEST_MAIN(TstCalendarView)
#include "tst_calendar_view.moc"
