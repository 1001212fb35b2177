// The schedule pane as the photographer works it: taps and double taps on
// days, the day's menu, the refusals, the reservation badge and the panel of
// the selected day.

#include "controller/controller_registry.h"
#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/model/calendar_configuration.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/widget/calendar_container.h"
#include "custom_calendar/widget/calendar_view_widget.h"
#include "custom_calendar/widget/item_container.h"
#include "custom_calendar/widget/month_view.h"
#include "custom_calendar/widget/month_view_pager.h"
#include "event_bus.h"
#include "fake_schedule.h"
#include "page/pane/schedule/current_day_panel.h"
#include "page/pane/schedule/schedule_day_item.h"
#include "page/pane/schedule/schedule_header.h"
#include "page/pane/schedule/schedule_pane.h"
#include "page/widget/custom/badge.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/schedule/plan_detail_item.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "service/http_client.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_schedule_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QDate kToday(2024, 3, 13); // a Wednesday
// Outside the weekdays 1 to 5 that the fixture's global setting opens, so it is closed unless a
// day setting says otherwise.
const QDate kSaturday(2024, 3, 16);

// A window over the fake schedule service with the clock starting on kToday. Tests add their
// plans, day settings and reservations to schedule first and then call open(), which loads them
// into the pane.
struct PaneFixture : ScheduleTest::Window
{
    SchedulePane *pane = nullptr;

    PaneFixture()
        : Window(FakeSchedule::at(kToday, 10))
    {
        // Opens Monday to Friday with at most two plans a day; the closed Saturday, the full day
        // and the limit's tooltip all follow from these two values.
        schedule.setting = FakeSchedule::globalSetting("1,2,3,4,5", 2);
        // Fixed replies for the two day setting requests. They do not alter schedule.days, so
        // tests check what was sent.
        service.on("POST", "/schedule/day/save/v2", FakeService::ok(FakeSchedule::day(kToday, 0, 2)));
        service.on("GET", "/schedule/day/delete", FakeService::ok(true));
        app.window->resize(1600, 900);
    }
    // Waits until the pane shows its content and no request is in flight, so that requests and
    // bars seen later come from the test's own actions. The pane is null before this call.
    ScheduleController *open()
    {
        pane = new SchedulePane;
        app.nav().push(pane);
        spinUntil([&] { return pane->showsContent() && HttpClient::openExchanges() == 0; });
        AppFixture::settle();
        return pane->controller();
    }
    // Looks the day up in the month page currently shown, trying again while the page or its cell
    // does not exist yet. Returns null if none turns up before spinUntil gives up, so ask only for
    // days that page draws.
    ScheduleDayItem *cell(QDate day) const
    {
        ScheduleDayItem *found = nullptr;
        spinUntil([&] {
            MonthView *view = pane->calendar()->container()->pager()->currentView();
            ItemContainer *c = view ? view->containerOf(DateModel::of(day.year(), day.month(), day.day())) : nullptr;
            found = c ? qobject_cast<ScheduleDayItem *>(c->cell()) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    static void click(QWidget *w, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w, button, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    [[nodiscard]] QStringList bars() const { return infoBarTitles(app.window.get()); }
    bool planDialogOpen() { return ScheduleTest::top<PlanEditDialog>(app.nav()) != nullptr; }
};

} // namespace

// Each test builds a fresh PaneFixture, so clock, service data and info bars start anew. Gaps
// between taps are made by advancing the fixture's clock, never by sleeping, which keeps the
// double tap cases exact.
class TestSchedulePane : public QObject
{
    Q_OBJECT
private slots:
    void aQuickSecondTapStartsAPlan_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("creates");
        // The two rows enclose the limit: a gap of 250 ms still counts as a double tap, 300 ms no
        // longer does.
        QTest::newRow("250 ms") << 250 << true;
        QTest::newRow("300 ms") << 300 << false;
    }
    void aQuickSecondTapStartsAPlan()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, creates);
        PaneFixture f;
        ScheduleController *c = f.open();
        ScheduleDayItem *cell = f.cell(QDate(2024, 3, 20));
        // The first tap right after the cell appeared only selects.
        PaneFixture::click(cell);
        // The controller and the shared CalendarLogic each hold the selected day, and a tap must
        // bring both to it.
        QCOMPARE(c->current(), DateModel::of(2024, 3, 20));
        QCOMPARE(CalendarLogic::instance().selectDateModel(), DateModel::of(2024, 3, 20));
        QVERIFY(!f.planDialogOpen());
        f.app.clock.advance(std::chrono::milliseconds(gapMs));
        PaneFixture::click(cell);
        QCOMPARE(f.planDialogOpen(), creates);
        // After 300 ms the second tap starts a new count at 1 instead of raising the old one to 2.
        QCOMPARE(cell->tapCount(), creates ? 2 : 1);
    }

    void refusedDays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("plans");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("closed Saturday") << kSaturday << 0 << "本日档期未开放";
        QTest::newRow("full Thursday") << QDate(2024, 3, 14) << 2 << "本日计划已饱和";
    }
    void refusedDays()
    {
        QFETCH(QDate, day);
        QFETCH(int, plans);
        PaneFixture f;
        // The Thursday row adds plans 1 and 2, which reaches the limit of two. They must be there
        // before open() loads the schedule.
        for (int i = 0; i < plans; ++i)
            f.schedule.plans << FakeSchedule::plan(i + 1, FakeSchedule::at(day, 9 + i));
        f.open();
        ScheduleDayItem *cell = f.cell(day);
        PaneFixture::click(cell);
        // 100 ms is well inside the double tap gap, so it is the day's state and not the timing
        // that stops the plan.
        f.app.clock.advance(std::chrono::milliseconds(100));
        PaneFixture::click(cell);
        QVERIFY(!f.planDialogOpen());
        QFETCH(QString, refusal);
        // The whole list is compared: two taps give exactly one refusal, so selecting the day
        // reports nothing.
        QCOMPARE(f.bars(), QStringList{refusal});
    }

    void theDayMenuByState_data()
    {
        QTest::addColumn<QDate>("day");
        // A null value means the day has no setting of its own and follows the global one; an
        // object is added to the service's day settings before loading.
        QTest::addColumn<QJsonValue>("own");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("open, following the global setting")
            << kToday << QJsonValue() << QStringList{"关闭本日档期", "添加计划", "本日设置"};
        QTest::newRow("closed Saturday") << kSaturday << QJsonValue() << QStringList{"开放本日档期", "本日设置"};
        QTest::newRow("closed on its own") << kToday << QJsonValue(FakeSchedule::day(kToday, 0, 2))
                                           << QStringList{"开放本日档期", "修改本日设置", "删除本日设置（跟随全局）"};
    }
    void theDayMenuByState()
    {
        QFETCH(QDate, day);
        QFETCH(QJsonValue, own);
        PaneFixture f;
        if (own.isObject())
            f.schedule.days << own.toObject();
        ScheduleController *c = f.open();
        ScheduleDayItem *cell = f.cell(day);
        PaneFixture::click(cell, Qt::RightButton);
        // A right click selects the day as well as opening its menu.
        QCOMPARE(c->current(), DateModel::fromDate(day));
        QVERIFY(cell->menu()->isOpen());
        QTEST(ScheduleTest::menuTexts(cell->menu()), "entries");

        // The toggle sends the day's state and time, nothing else, then reloads the settings.
        const int loads = f.service.count("/schedule/day/list");
        // Both the request count and the state are taken before the choice, because choosing the
        // entry may change them.
        const bool wasOpen = c->isOpen(DateModel::fromDate(day));
        // The toggle is the first entry in each row, so its text is read from the menu instead of
        // being repeated per state.
        QVERIFY(ScheduleTest::chooseMenuEntry(cell->menu(), ScheduleTest::menuTexts(cell->menu()).first()));
        QVERIFY(f.service.waitForRequests("/schedule/day/list", loads + 1));
        // An open Wednesday sends isOpen 0, a closed Saturday sends 1. Comparing the whole object
        // also catches an extra field.
        QCOMPARE(f.service.requests("/schedule/day/save/v2").last().json(),
                 (QJsonObject{{"isOpen", wasOpen ? 0 : 1}, {"time", FakeSchedule::at(day)}}));
    }

    void deletingTheDaysOwnSetting()
    {
        PaneFixture f;
        // Without a setting of its own the day's menu has no delete entry, so one is placed before
        // loading.
        f.schedule.days << FakeSchedule::day(kToday, 0, 2);
        f.open();
        ScheduleDayItem *cell = f.cell(kToday);
        PaneFixture::click(cell, Qt::RightButton);
        QVERIFY(ScheduleTest::chooseMenuEntry(cell->menu(), QStringLiteral("删除本日设置（跟随全局）")));
        QVERIFY(spinUntil([&] { return f.bars() == QStringList{"已删除"}; }));
        // The day is named by its time in the query, where values are text, hence the conversion
        // from the number.
        QCOMPARE(f.service.requests("/schedule/day/delete").last().queryValue("time"),
                 QString::number(FakeSchedule::at(kToday)));
    }

    void daysOfTheNeighbouringMonthsTakeNoTaps()
    {
        PaneFixture f;
        ScheduleController *c = f.open();
        // 1 March 2024 is a Friday, so the week it falls in begins on Monday 26 February and the
        // March page draws that day too.
        ScheduleDayItem *cell = f.cell(QDate(2024, 2, 26));
        QVERIFY(!cell->isInShownMonth());
        PaneFixture::click(cell);
        // Close enough to pair the taps, so on a day of the shown month this would be a double
        // tap.
        f.app.clock.advance(std::chrono::milliseconds(100));
        PaneFixture::click(cell);
        PaneFixture::click(cell, Qt::RightButton);
        QCOMPARE(c->current(), DateModel::fromDate(kToday));
        QVERIFY(!cell->menu()->isOpen());
        QVERIFY(!f.planDialogOpen());
    }

    void theBadgeFollowsThePendingCount()
    {
        PaneFixture f;
        f.schedule.reservations << FakeSchedule::reservation(1) << FakeSchedule::reservation(2);
        f.open();
        Badge *badge = f.pane->header()->reservationBadge();
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("2"));
        // The service's list is emptied first, so that the count read again after the event is 0;
        // the badge then hides instead of showing "0".
        f.schedule.reservations.clear();
        bus().emit(Events::reservationHandled);
        QVERIFY(spinUntil([&] { return !badge->isVisible(); }));
    }

    void theSelectedDaysPanel()
    {
        PaneFixture f;
        QJsonObject priced = FakeSchedule::plan(1, FakeSchedule::at(kToday, 9), QStringLiteral("李女士"));
        // Two plans fill the day's limit of two, which the refusal of the add button below depends
        // on.
        f.schedule.plans << priced << FakeSchedule::plan(2, FakeSchedule::at(kToday, 14), QStringLiteral("张先生"));
        ScheduleController *c = f.open();
        CurrentDayPanel *panel = f.pane->panel();
        QCOMPARE(panel->cards().size(), 2);
        QCOMPARE(panel->findChild<QLabel *>("planCount")->text(), QStringLiteral("本日计划 2"));
        QVERIFY(panel->exportLink()->isVisible());
        QVERIFY(panel->limitGroup()->isVisible());
        QVERIFY(panel->limitGroup()->toolTip().startsWith(QStringLiteral("本日最多可创建2个计划")));
        // Full: the add button refuses.
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        QCOMPARE(f.bars(), QStringList{"本日计划已饱和"});

        // A closed day: its note, no limit, no add; its settings stay.
        c->select(DateModel::fromDate(kSaturday));
        // These checks follow select() directly, so the panel has to update in the same call.
        QVERIFY(panel->findChild<QLabel *>("closedNote")->isVisible());
        QCOMPARE(panel->findChild<QLabel *>("planCount")->text(), QStringLiteral("本日暂无计划"));
        QVERIFY(!panel->exportLink()->isVisible());
        QVERIFY(!panel->limitGroup()->isVisible());
        QVERIFY(!panel->addButton()->isEnabled());
        QVERIFY(panel->settingsButton()->isEnabled());
        QVERIFY(panel->cards().isEmpty());

        // Another month shows its 1st.
        const auto listeners = c->calendarController()->calendarConfiguration()->monthChangeListeners;
        for (const auto &entry : listeners)
            entry.second(2024, 4);
        QCOMPARE(panel->findChild<QLabel *>("dayNumber")->text(), QStringLiteral("1"));
        QCOMPARE(panel->findChild<QLabel *>("yearMonth")->text(), QStringLiteral("2024年4月"));
    }

    void panelTextsAndSizes()
    {
        QCOMPARE(CurrentDayPanel::lunarLine(1, 1), QStringLiteral("农历正月初一"));
        QCOMPARE(CurrentDayPanel::lunarLine(8, 15), QStringLiteral("农历八月十五"));
        // Height is the window's less 140 in both samples: 720 gives 580 and 1080 gives 940. Width
        // grows more slowly than the window, by 384 for 640 more.
        QCOMPARE(CurrentDayPanel::sizeFor(QSize(1280, 720)), QSize(286, 580));
        QCOMPARE(CurrentDayPanel::sizeFor(QSize(1920, 1080)), QSize(670, 940));
        // The date line of a day in a leap month reads as its month.
        PaneFixture f;
        ScheduleController *c = f.open();
        c->select(DateModel::fromDate(QDate(2023, 3, 22))); // the 1st of the leap second month
        // The text carries no mark for the leap month, so this day reads the same as the 1st of
        // the ordinary second month.
        QCOMPARE(f.pane->panel()->lunarText(), QStringLiteral("农历二月初一"));
    }
};

QTEST_MAIN(TestSchedulePane)
#include "tst_schedule_pane.moc"
