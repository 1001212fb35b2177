// The schedule against the local stand-in service, in the home window: a
// month of bookings, a client's new reservation arriving through the poll,
// paging months, making a plan on a day, accepting a reservation into a plan
// and closing a day; a picture of the pane for the docs.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/reservation_list_controller.h"
#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "dev_server_process.h"
#include "page/home_page.h"
#include "page/pane/schedule/current_day_panel.h"
#include "page/pane/schedule/schedule_pane.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/schedule/combo_select_dialog.h"
#include "page/widget/schedule/create_open_time_dialog.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "page/widget/schedule/reservation_list_dialog.h"
#include "page/widget/schedule/schedule_day_setting_dialog.h"
#include "page/widget/schedule/schedule_setting_dialog.h"
#include "service/base_service.h"
#include "service/reservation_service.h"
#include "ui_app_fixture.h"
#include "ui_schedule_support.h"
#include "ui_screenshot.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>

using ScheduleTest::top;

namespace {

// Real time for the switches' short slides, so pictures show them at rest.
void rest()
{
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

class TestScheduleDevserver : public QObject
{
    Q_OBJECT
private slots:
    void aMonthOfBookings()
    {
        qputenv("QYC_DEV_NOTIFY_SECONDS", "0");
        AppFixture f;
        f.clock.setNow(QDateTime::currentMSecsSinceEpoch()); // the samples are dated from now
        f.env.writeVersionKeys(QStringLiteral("100"));
        DevServerProcess dev;
        QVERIFY(dev.startSignedIn());
        f.window->resize(1600, 900);
        f.app->start();
        f.window->show();
        auto *home = ControllerRegistry::instance().find<HomeController>();
        QVERIFY(home);
        // The release dialog and the promotion's come with the start: out of the way.
        QVERIFY(spinUntil([&] { return home->festivity() && f.nav().depth() == 2; }));
        f.clock.advance(HomeController::kFestivityDialogDelay);
        QVERIFY(spinUntil([&] { return f.nav().depth() == 3; }));
        while (f.nav().depth() > 1)
            f.nav().pop();

        auto *page = qobject_cast<HomePage *>(home->context());
        QVERIFY(page);
        auto *pane = qobject_cast<SchedulePane *>(page->currentPane());
        QVERIFY(pane);
        ScheduleController *c = pane->controller();
        QVERIFY(spinUntil([&] { return pane->showsContent() && !c->plans().isEmpty() && c->reservationCount() > 0; }));
        const qint64 waiting = c->reservationCount();
        QCOMPARE(waiting, 7);
        const QDate today = f.clock.now().date();
        QCOMPARE(c->current(), DateModel::fromDate(today));
        for (const Plan &p : c->plans())
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(p.time).date().month(), today.month());

        // A client books: the next poll's notice reloads the count.
        const QJsonObject booked = await(BaseService::postData(QStringLiteral("/dev/reservation/new")));
        QCOMPARE(booked.value(QStringLiteral("code")).toString(), QStringLiteral("0000"));
        f.clock.advance(HomeController::kPollInterval);
        QVERIFY(spinUntil([&] { return c->reservationCount() == waiting + 1; }));

        // The next month has its own plans; back again.
        c->calendarController()->moveToNextMonth();
        const QDate next = today.addMonths(1);
        QVERIFY(spinUntil([&] { return c->currentMonth() == next.month() && !c->plans().isEmpty(); }));
        QCOMPARE(c->current(), DateModel::fromDate(QDate(next.year(), next.month(), 1)));
        for (const Plan &p : c->plans())
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(p.time).date().month(), next.month());
        c->calendarController()->moveToPreviousMonth();
        QVERIFY(spinUntil([&] { return c->currentMonth() == today.month() && !c->plans().isEmpty(); }));

        // A plan on a day of this month, as the day's double tap opens it.
        const QDate day = QDate(today.year(), today.month(), today.day() == 1 ? 2 : 1);
        const qsizetype before = c->plansOf(DateModel::fromDate(day)).size();
        PlanEditDialog::open({.day = DateModel::fromDate(day)});
        auto *edit = top<PlanEditDialog>(f.nav());
        QVERIFY(edit);
        QVERIFY(spinUntil([&] { return edit->controller()->isInitialized(); }));
        edit->nameBox()->setText(QStringLiteral("测试客户"));
        Q_EMIT edit->nameBox()->textEdited(edit->nameBox()->text());
        edit->mobileBox()->setText(QStringLiteral("13900001111"));
        Q_EMIT edit->mobileBox()->textEdited(edit->mobileBox()->text());
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("schedule-plan-edit")).isEmpty());
        edit->save();
        QVERIFY(spinUntil([&] { return c->plansOf(DateModel::fromDate(day)).size() == before + 1; }));

        // Accepting a reservation leads into its plan.
        ReservationListDialog::open();
        auto *list = top<ReservationListDialog>(f.nav());
        QVERIFY(list);
        QVERIFY(spinUntil([&] { return !list->controller()->isLoading(); }));
        f.clock.advance(std::chrono::seconds(3));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("schedule-reservations")).isEmpty());
        const Reservation first = list->controller()->reservations().constFirst();
        QCOMPARE(first.status, 0);
        const auto accepting = launch(list->accept(first));
        QVERIFY(spinUntil([&] { return ScheduleTest::confirmTop(f.nav()); }));
        PlanEditDialog *fromReservation = nullptr;
        QVERIFY(spinUntil([&] {
            fromReservation = top<PlanEditDialog>(f.nav());
            return fromReservation && fromReservation->controller()->isInitialized();
        }));
        QCOMPARE(fromReservation->nameBox()->text(), first.name);
        fromReservation->save();
        QVERIFY(spinUntil([&] { return accepting->has_value(); }));
        QVERIFY(spinUntil([&] { return c->reservationCount() == waiting; }));
        const std::optional<Reservation> accepted = await(ReservationService::getInfo(first.id));
        QVERIFY(accepted && accepted->status == 1 && accepted->planId);
        f.nav().pop();

        // Closing a day in its own settings.
        const DateModel closed = DateModel::fromDate(day);
        ScheduleDaySettingDialog::open(closed, c);
        auto *daySetting = top<ScheduleDaySettingDialog>(f.nav());
        QVERIFY(daySetting);
        QVERIFY(spinUntil([&] { return daySetting->showsControls(); }));
        f.clock.advance(std::chrono::seconds(3)); // the bars of the saves go
        rest();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("schedule-day-settings")).isEmpty());
        daySetting->setOpen(false);
        daySetting->save();
        QVERIFY(spinUntil([&] { return !c->isOpen(closed); }));

        // The picture: today selected, its plans beside the month.
        c->select(DateModel::fromDate(today));
        QVERIFY(spinUntil([&] { return !pane->panel()->cards().isEmpty() && f.nav().depth() == 1; }));
        f.clock.advance(std::chrono::seconds(3)); // the bars of the saves go
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("schedule")).isEmpty());

        // The global settings with the sample's slots, and the package choice.
        ScheduleSettingDialog::open(c);
        auto *settings = top<ScheduleSettingDialog>(f.nav());
        QVERIFY(settings);
        QVERIFY(spinUntil([&] { return settings->showsControls(); }));
        settings->setOpenType(2);
        rest();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("schedule-settings")).isEmpty());
        f.nav().pop();
        const auto choosing = launch(ComboSelectDialog::open(3002));
        auto *combos = top<ComboSelectDialog>(f.nav());
        QVERIFY(combos);
        QVERIFY(spinUntil([&] { return !combos->isLoading(); }));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("schedule-combo-select")).isEmpty());
        combos->confirm();
        QVERIFY(spinUntil([&] { return choosing->has_value(); }));
        const auto slotAsk = launch(CreateOpenTimeDialog::open(
            OpenTime{OpenTimeRules::slotTime(9, 0), OpenTimeRules::slotTime(12, 0), 2}, std::nullopt));
        QVERIFY(top<CreateOpenTimeDialog>(f.nav()));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("schedule-slot")).isEmpty());
        f.nav().pop();
        QVERIFY(spinUntil([&] { return slotAsk->has_value(); }));
    }
};

QTEST_MAIN(TestScheduleDevserver)
#include "tst_schedule_devserver.moc"
