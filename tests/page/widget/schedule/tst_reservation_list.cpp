// The reservation list: pages of 20 as the grid scrolls to its end, what a
// card shows, and accepting, refusing and making plans of reservations.

#include "controller/schedule/reservation_list_controller.h"
#include "event_bus.h"
#include "event_log.h"
#include "fake_schedule.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "page/widget/schedule/reservation_card.h"
#include "page/widget/schedule/reservation_list_dialog.h"
#include "page/widget/schedule/reservation_masonry.h"
#include "service/http_client.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_schedule_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

const QString kList = QStringLiteral("/reservation/list");
// Accepting and refusing post to this same path and differ only in the status sent: 1 accepts, 2
// refuses.
const QString kHandle = QStringLiteral("/reservation/handle");

// Opens the list on a fixed date and keeps the dialog, so scrollToEnd() may be called only after
// open().
struct ListFixture : ScheduleTest::Window
{
    EventLog handled{Events::reservationHandled};
    ReservationListDialog *dialog = nullptr;

    ListFixture()
        : ScheduleTest::Window(FakeSchedule::at(QDate(2024, 3, 1), 12))
    {}
    ReservationListController *open()
    {
        ReservationListDialog::open();
        // Waits for the first page and then settles, because the grid creates its cards after the
        // data is there.
        spinUntil([&] {
            dialog = ScheduleTest::top<ReservationListDialog>(app.nav());
            return dialog && !dialog->controller()->isLoading();
        });
        AppFixture::settle();
        return dialog->controller();
    }
    void scrollToEnd() const
    {
        QScrollBar *bar = dialog->grid()->verticalScrollBar();
        // A scroll bar signals only when its value changes, so a second call has an effect only
        // after the grid has grown and the maximum has moved.
        bar->setValue(bar->maximum());
    }
    [[nodiscard]] QStringList bars() const { return infoBarTitles(app.window.get()); }
};

} // namespace

// The tests read the state from the controller and the view from the grid, and check the two
// against the requests the service recorded.
class TestReservationList : public QObject
{
    Q_OBJECT
private slots:
    // With 25 open reservations the requests go out at offsets 0, 20 and 25: a full page, the
    // remaining 5, then an empty one. The offset is the number already loaded, not a multiple of
    // the page size.
    void pagesAsTheGridScrolls()
    {
        ListFixture f;
        for (int i = 1; i <= 25; ++i)
            f.schedule.reservations << FakeSchedule::reservation(i);
        // Has another status, so it must not appear among the first 25; it is the single entry
        // found after switching to status 1.
        f.schedule.reservations << FakeSchedule::reservation(90, 1);
        ReservationListController *c = f.open();
        QCOMPARE(c->reservations().size(), 20);
        QCOMPARE(f.service.requests(kList).last().queryValue("offset"), QStringLiteral("0"));
        QCOMPARE(f.service.requests(kList).last().queryValue("limit"), QStringLiteral("20"));
        QVERIFY(f.dialog->grid()->cards().size() < 20); // only those near the view exist
        f.scrollToEnd();
        // Waits for the end of loading too, not just for the count, so that the next scroll does
        // not run into a request still open.
        QVERIFY(spinUntil([&] { return c->reservations().size() == 25 && !c->isLoadingMore(); }));
        QCOMPARE(f.service.requests(kList).last().queryValue("offset"), QStringLiteral("20"));
        QCOMPARE(f.dialog->grid()->count(), 25);
        // The end again: one more request, nothing more to add.
        f.scrollToEnd();
        QVERIFY(f.service.waitForRequests(kList, 3));
        QVERIFY(spinUntil([&] { return !c->isLoadingMore(); }));
        QCOMPARE(f.service.requests(kList).last().queryValue("offset"), QStringLiteral("25"));
        QCOMPARE(c->reservations().size(), 25);

        // Another status starts from the top.
        c->setStatus(1);
        QVERIFY(spinUntil([&] { return !c->isLoading() && c->reservations().size() == 1; }));
        QCOMPARE(f.service.requests(kList).last().queryValue("status"), QStringLiteral("1"));
        // No reservation has status 2, so this shows the empty text, whose wording depends on the
        // chosen status.
        c->setStatus(2);
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        QCOMPARE(f.dialog->emptyText(), QStringLiteral("暂无已拒绝的预约"));
    }

    void whatACardShows()
    {
        ListFixture f;
        // Three reservations for three cases: one without a time and with an empty remark, one
        // with slot, package and plan, and one accepted but still without a plan.
        QJsonObject open = FakeSchedule::reservation(1);
        open.remove("time");
        open.insert("remark", "");
        QJsonObject booked = FakeSchedule::reservation(2, 1);
        booked.insert("openTime", FakeSchedule::slot(9, 0, 12, 0, 2));
        booked.insert("combo", FakeSchedule::combo(3, "婚纱照", 128000));
        booked.insert("planId", 31);
        QJsonObject waiting = FakeSchedule::reservation(3, 1);
        f.schedule.reservations << open << booked << waiting;
        ReservationListController *c = f.open();

        ReservationCard *card = f.dialog->grid()->cardFor(1);
        QVERIFY(card);
        // Without a time the card says so in words, and an empty remark keeps its line.
        QCOMPARE(card->lines(), (QList<std::pair<QString, QString>>{{"服务时间：", "暂不确定时间"}, {"备注：", ""}}));
        QVERIFY(card->acceptButton()->isVisible() && card->refuseButton()->isVisible());
        QTest::mouseClick(card->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("客户1  13900139000"));
        QCOMPARE(f.bars(), QStringList{"已复制"});

        c->setStatus(1);
        // Waits for the card as well as the data, since cards are built after loading. The pointer
        // to the earlier card is replaced and should not be used after the switch.
        QVERIFY(spinUntil([&] { return !c->isLoading() && f.dialog->grid()->cardFor(2); }));
        card = f.dialog->grid()->cardFor(2);
        // The slot appears as a line of its own, and the package's 128000 hundredths read ￥1280.
        QCOMPARE(card->lines(), (QList<std::pair<QString, QString>>{{"服务时间：", "2024-03-05（周二）"},
                                                                    {"拍摄场次：", "09:00 - 12:00"},
                                                                    {"套系：", "婚纱照｜￥1280"}}));
        QVERIFY(!card->createPlanButton()->isVisible()); // it has its plan
        QVERIFY(f.dialog->grid()->cardFor(3)->createPlanButton()->isVisible());
    }

    // Follows one call of accept() through the confirmation, the request and the plan dialog; the
    // call ends only when that last dialog closes.
    void acceptingLeadsIntoThePlan()
    {
        ListFixture f;
        f.schedule.reservations << FakeSchedule::reservation(7);
        f.service.on("POST", kHandle, FakeService::ok(true));
        ReservationListController *c = f.open();
        const auto accepting = launch(f.dialog->accept(c->reservations().first()));
        // Checks the title before confirming, so that it is the question about accepting that gets
        // the yes.
        QVERIFY(
            spinUntil([&] { return ScheduleTest::confirmTitle(f.app.nav()) == QStringLiteral("确定接受该预约吗？"); }));
        QVERIFY(ScheduleTest::confirmTop(f.app.nav()));
        PlanEditDialog *plan = nullptr;
        QVERIFY(spinUntil([&] { return (plan = ScheduleTest::top<PlanEditDialog>(f.app.nav())) != nullptr; }));
        QCOMPARE(f.service.requests(kHandle).last().json(), (QJsonObject{{"id", 7}, {"status", 1}}));
        // The plan dialog must know the reservation it came from, so that the plan can be tied to
        // it.
        QCOMPARE(plan->controller()->input().reservationId, 7);
        // Closed without saving: the list reloads and the schedule hears of it.
        f.schedule.reservations.first().insert("status", 1);
        // The stubbed reply changes nothing in the fake schedule, so the line above marks the
        // reservation as accepted by hand. The count is taken before closing, so the wait below is
        // for a request that closing causes.
        const int lists = f.service.count(kList);
        CommonDialog::closeOf(plan);
        QVERIFY(spinUntil([&] { return accepting->has_value(); }));
        QVERIFY(f.service.waitForRequests(kList, lists + 1));
        QCOMPARE(f.handled.args.size(), 1);
        QVERIFY(spinUntil([&] { return !c->isLoading() && c->reservations().isEmpty(); }));
        QCOMPARE(f.dialog->emptyText(), QStringLiteral("暂无需要处理的预约"));
    }

    void refusingAndFailing()
    {
        ListFixture f;
        f.schedule.reservations << FakeSchedule::reservation(7) << FakeSchedule::reservation(8);
        // The first refusal fails with 0005, and later ones get the successful reply below.
        f.service.once("POST", kHandle, FakeService::envelope("0005", "该预约已处理"));
        f.service.on("POST", kHandle, FakeService::ok(true));
        ReservationListController *c = f.open();
        const int lists = f.service.count(kList);

        auto refusing = launch(f.dialog->refuse(c->reservations().first()));
        QVERIFY(
            spinUntil([&] { return ScheduleTest::confirmTitle(f.app.nav()) == QStringLiteral("确定拒绝该预约吗？"); }));
        QVERIFY(ScheduleTest::confirmTop(f.app.nav()));
        QVERIFY(spinUntil([&] { return refusing->has_value(); }));
        QCOMPARE(f.bars(), QStringList{"处理失败"});
        QCOMPARE(infoBars(f.app.window.get()).first()->content(), QStringLiteral("该预约已处理"));
        // After a failure the list is not read again and no event is sent, so reservation 8 is
        // still the last entry for the second attempt.
        QCOMPARE(f.service.count(kList), lists);
        QVERIFY(f.handled.args.isEmpty());

        refusing = launch(f.dialog->refuse(c->reservations().last()));
        // The predicate confirms as soon as a confirmation is on top, and stops at the first
        // success.
        QVERIFY(spinUntil([&] { return ScheduleTest::confirmTop(f.app.nav()); }));
        QVERIFY(spinUntil([&] { return refusing->has_value(); }));
        QCOMPARE(f.service.requests(kHandle).last().json(), (QJsonObject{{"id", 8}, {"status", 2}}));
        QVERIFY(f.bars().contains("已处理"));
        QCOMPARE(f.handled.args.size(), 1);
        // Only the successful refusal leads to another request for the list, one more than after
        // opening.
        QVERIFY(f.service.waitForRequests(kList, lists + 1));
    }
};

QTEST_MAIN(TestReservationList)
#include "tst_reservation_list.moc"
