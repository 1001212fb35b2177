// A plan card and its menu: what it shows, the refused status changes, the
// changes sent, deleting with or without the bound project, and the events
// that make the schedule reload.

#include "event_bus.h"
#include "event_log.h"
#include "fake_schedule.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/project/project_create_dialog.h"
#include "page/widget/schedule/plan_detail_item.h"
#include "page/widget/schedule/plan_item_actions.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_schedule_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// These paths serve both to stub replies and to count requests. Tests that expect nothing sent
// rely on that: a count of 0 means something because statusAndPaymentChanges and deleting prove
// that real requests arrive under the same strings.
const QString kDelete = QStringLiteral("/plan/delete");
const QString kStatus = QStringLiteral("/plan/status/change");

// One window with a fake service behind it and one card in it. The destructor body runs before the
// members are destroyed, and they go in reverse order, so the app and the service are both still
// alive while the destructor waits for open exchanges.
struct CardFixture
{
    AppFixture app;
    FakeService service;
    // The logs collect the arguments of each emission, so `args.size()` is the number of times the
    // event was sent since the fixture was built.
    EventLog planUpdated{Events::planUpdated};
    EventLog projectDeleted{Events::projectDeleted};
    // A QPointer turns null by itself when the card is deleted, which
    // eventsFollowADeletionEvenWhenTheCardWentMeanwhile uses as proof that the card is gone.
    QPointer<PlanDetailItem> card;

    // The clock is fixed before anything is shown: it stands at 10:00 on the day of the plan,
    // which starts at 09:30, so what is shown cannot vary with the day the test runs.
    CardFixture()
    {
        app.clock.setNow(FakeSchedule::at(QDate(2024, 3, 13), 10));
        service.start();
        app.env.useService(service);
        app.env.writeVersionKeys();
        app.window->resize(1280, 800);
        app.window->show();
    }
    // Lets replies still on their way finish before the service and the app go. The result of the
    // wait is dropped, so running out of time here does not fail the test.
    ~CardFixture()
    {
        spinUntil([] { return HttpClient::openExchanges() == 0; });
    }
    // Without `projectStatus` the plan has no project at all, which is a different case from a
    // project with status 0. The ids 31 (plan) and 7 (project) come back in the request bodies and
    // event arguments checked below, so change them together.
    static Plan plan(qint64 status = 0, std::optional<qint64> projectStatus = std::nullopt)
    {
        Plan p;
        p.id = 31;
        p.name = QStringLiteral("李女士");
        p.mobile = QStringLiteral("13800138000");
        p.time = FakeSchedule::at(QDate(2024, 3, 13), 9, 30);
        p.status = status;
        if (projectStatus) {
            p.project = ProjectSimple{};
            p.project->id = 7;
            p.project->title = QStringLiteral("李女士·写真");
            p.project->status = *projectStatus;
        }
        return p;
    }
    // Must come before choose(), which works on the card stored here. A second call makes choose()
    // act on the newer card.
    PlanDetailItem *show(const Plan &p)
    {
        card = new PlanDetailItem(p);
        app.nav().push(card);
        AppFixture::settle();
        return card;
    }
    [[nodiscard]] QStringList bars() const { return infoBarTitles(app.window.get()); }
    // The text under the bar of that title.
    [[nodiscard]] QString barContent(const QString &title) const
    {
        // The first bar with the title wins, so with two bars of one title this reads the earlier
        // one. Without a match the result is an empty string, and a comparison with the expected
        // text then fails.
        for (InfoBar *bar : infoBars(app.window.get())) {
            if (bar->title() == title)
                return bar->content();
        }
        return {};
    }
    // Opens the context menu first, because the entry is looked up in the menu the card holds
    // after that. Callers wrap the result in QVERIFY, so an entry that could not be chosen ends
    // the test there instead of at a later wait.
    bool choose(const QString &entry, const QString &submenu = {})
    {
        card->showRightMenu(QPoint(10, 10));
        return ScheduleTest::chooseMenuEntry(card->menu(), entry, submenu);
    }
};

} // namespace

// Every test builds its own CardFixture, so the exact numbers of bars, requests and events
// compared below count from zero.
class TestPlanCard : public QObject
{
    Q_OBJECT
private slots:
    void whatTheCardShows()
    {
        CardFixture f;
        Plan p = CardFixture::plan(2);
        // Prices are kept in hundredths of a yuan: 39900 is shown as ￥399, without decimals when
        // there are none.
        p.price = 39900;
        // A payment status that has no text of its own: the card keeps the label and leaves the
        // value empty.
        p.payStatus = 7;
        PlanDetailItem *card = f.show(p);
        QCOMPARE(card->offerText(), QStringLiteral("￥399"));
        QCOMPARE(card->payText(), QStringLiteral("付款情况："));
        QVERIFY(!card->createButton() && !card->projectButton()); // ended, no project

        CardFixture g;
        Plan shot = CardFixture::plan(1, 3);
        shot.combo = ComboSimple{};
        // The title looks like markup on purpose. The card has to give it back with its tags as
        // plain characters, not drop them or read them as formatting.
        shot.combo->title = QStringLiteral("<b>婚纱</b>");
        PlanDetailItem *bound = g.show(shot);
        QCOMPARE(bound->offerText(), QStringLiteral("<b>婚纱</b>"));
        QVERIFY(bound->projectButton());
        QVERIFY(bound->projectButton()->text().startsWith(QStringLiteral("项目：李女士·写真")));
    }

    // Each row pairs the status of the bound project with a menu entry and the exact refusal. The
    // refusals differ by entry, so a row also shows which rule stopped the change.
    void refusedStatusChangesSendNothing_data()
    {
        QTest::addColumn<qint64>("projectStatus");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("待拍摄 with a project") << 5LL << "待拍摄"
                                               << "变更失败，该计划已绑定选片项目";
        QTest::newRow("已拍摄 with a project") << 5LL << "已拍摄"
                                               << "变更失败，计划绑定项目后，状态与项目同步";
        // Status 4 is just below the 5 with which statusAndPaymentChanges ends a plan
        // successfully, so the two tests together pin the border between 4 and 5.
        QTest::newRow("已结束 before retouching") << 4LL << "已结束"
                                                  << "变更失败，该计划已绑定的项目尚未精修完成";
    }
    void refusedStatusChangesSendNothing()
    {
        QFETCH(qint64, projectStatus);
        QFETCH(QString, entry);
        QFETCH(QString, refusal);
        CardFixture f;
        // The plan starts from a status other than the chosen one, 1 for 待拍摄 and 0 for the other
        // two entries, so the choice asks for a real change.
        Plan p = CardFixture::plan(entry == QStringLiteral("待拍摄") ? 1 : 0, projectStatus);
        f.show(p);
        QVERIFY(f.choose(entry, QStringLiteral("变更状态为")));
        // Comparing the whole list also rules out a second bar, such as a success beside the
        // refusal.
        QCOMPARE(f.bars(), QStringList{refusal});
        QCOMPARE(f.service.count(kStatus), 0);
    }

    void statusAndPaymentChanges()
    {
        CardFixture f;
        // Replies given with `once` are used up in order: the first choice of 已结束 succeeds and the
        // second gets the 0003 refusal with its message.
        f.service.once("POST", kStatus, FakeService::ok(true));
        f.service.once("POST", kStatus, FakeService::envelope("0003", "计划已结束", false));
        f.service.on("POST", "/plan/status/pay/change", FakeService::ok(true));
        f.show(CardFixture::plan(0, 5));
        QVERIFY(f.choose(QStringLiteral("已结束"), QStringLiteral("变更状态为")));
        QVERIFY(spinUntil([&] { return f.bars().contains("变更成功"); }));
        QCOMPARE(f.service.requests(kStatus).last().json(), (QJsonObject{{"id", 31}, {"status", 2}}));
        QCOMPARE(f.planUpdated.args.size(), 1);

        QVERIFY(f.choose(QStringLiteral("已结束"), QStringLiteral("变更状态为")));
        QVERIFY(spinUntil([&] { return f.bars().contains("变更失败："); }));
        QCOMPARE(f.barContent("变更失败："), QStringLiteral("计划已结束"));
        // Still 1: the refused change must not make the schedule reload.
        QCOMPARE(f.planUpdated.args.size(), 1);

        QVERIFY(f.choose(QStringLiteral("已付全款"), QStringLiteral("变更付款情况")));
        // Waits for the second event and not for the bar 变更成功, because a bar of that title was
        // already seen after the first change and would prove nothing here.
        QVERIFY(spinUntil([&] { return f.planUpdated.args.size() == 2; }));
        QCOMPARE(f.service.requests("/plan/status/pay/change").last().json(), (QJsonObject{{"id", 31}, {"status", 2}}));
    }

    // Choosing 已拍摄 for a plan without a project first asks whether to create one. The status
    // change comes before the project, so when it is refused the project dialog must not open.
    void aFailedShotChangeCreatesNoProject()
    {
        CardFixture f;
        f.service.on("POST", kStatus, FakeService::envelope("0003", "状态不正确"));
        f.show(CardFixture::plan(0));
        QVERIFY(f.choose(QStringLiteral("已拍摄"), QStringLiteral("变更状态为")));
        // The predicate does the clicking: it is tried until the button exists and has been
        // clicked, and then the wait ends, so there is no second click.
        QVERIFY(spinUntil([&] { return ScheduleTest::clickButton(f.app.nav(), QStringLiteral("确定，并创建项目")); }));
        QVERIFY(spinUntil([&] { return f.bars().contains("变更失败："); }));
        QCOMPARE(f.barContent("变更失败："), QStringLiteral("状态不正确"));
        // Gives a project dialog that was opened by mistake the time to appear; without it the
        // next check could pass too early.
        AppFixture::settle();
        QVERIFY(!ScheduleTest::top<ProjectCreateDialog>(f.app.nav()));
        QVERIFY(f.planUpdated.args.isEmpty());
    }

    // `action` is the number sent with the request: 1 removes the plan alone, 2 the project as
    // well. A plan without a project is asked with 确定 and 取消, a bound one with two buttons that
    // name what goes.
    void deleting_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("action"); // 0: nothing sent
        QTest::addColumn<bool>("projectDeleted");
        QTest::newRow("no project: 确定 deletes the plan alone") << false << "确定" << 1 << false;
        QTest::newRow("no project: 取消") << false << "取消" << 0 << false;
        QTest::newRow("project: 仅删除计划") << true << "仅删除计划" << 1 << false;
        QTest::newRow("project: 同时删除项目") << true << "同时删除项目" << 2 << true;
    }
    void deleting()
    {
        QFETCH(bool, bound);
        QFETCH(QString, button);
        QFETCH(int, action);
        QFETCH(bool, projectDeleted);
        CardFixture f;
        f.service.on("POST", kDelete, FakeService::ok(true));
        // The explicit optional gives both branches a common type; a bare 3 and `std::nullopt`
        // have none.
        f.show(CardFixture::plan(0, bound ? std::optional<qint64>(3) : std::nullopt));
        QVERIFY(f.choose(QStringLiteral("删除")));
        QVERIFY(spinUntil([&] { return ScheduleTest::clickButton(f.app.nav(), button); }));
        if (action == 0) {
            AppFixture::settle();
            QCOMPARE(f.service.count(kDelete), 0);
            return;
        }
        QVERIFY(spinUntil([&] { return f.bars().contains("已删除"); }));
        QCOMPARE(f.service.requests(kDelete).last().json(), (QJsonObject{{"id", 31}, {"action", action}}));
        QCOMPARE(f.planUpdated.args.size(), 1);
        QCOMPARE(f.projectDeleted.args.size(), projectDeleted ? 1 : 0);
        // The event carries the project's id, 7, and not the plan's 31.
        if (projectDeleted)
            QCOMPARE(f.projectDeleted.args.first(), Events::valueArg(7));
    }

    void eventsFollowADeletionEvenWhenTheCardWentMeanwhile()
    {
        CardFixture f;
        // The held reply keeps the request open until release(), which leaves a gap between
        // sending and answer in which the card can be deleted.
        f.service.on("POST", kDelete, FakeService::held(FakeService::ok(true)));
        PlanDetailItem *card = f.show(CardFixture::plan(0, 6));
        // Started directly and not through choose(), so the test keeps the handle that tells when
        // the whole deletion has run to its end.
        const auto removing = launch(PlanItemActions::remove(card, card->plan()));
        QVERIFY(spinUntil([&] { return ScheduleTest::clickButton(f.app.nav(), QStringLiteral("同时删除项目")); }));
        // The card may go only after the request has arrived; any earlier and this would test a
        // deletion that was never sent.
        QVERIFY(f.service.waitForRequests(kDelete, 1));
        // The schedule reloaded and built new cards.
        f.card->deleteLater();
        // deleteLater() takes effect when the event loop runs, so this settles first. From here on
        // the raw pointer `card` dangles; use `f.card`.
        AppFixture::settle();
        QVERIFY(!f.card);
        QVERIFY(f.service.release(kDelete));
        QVERIFY(spinUntil([&] { return removing->has_value(); }));
        QCOMPARE(f.planUpdated.args.size(), 1);
        QCOMPARE(f.projectDeleted.args.size(), 1);
        // The events are sent without the card, but the success bar is not shown once the card is
        // gone.
        QVERIFY(!f.bars().contains("已删除"));
    }

    void aFailedDeletionSaysSo()
    {
        CardFixture f;
        // A successful envelope whose data is false counts as a failure too, so the code of the
        // reply alone does not decide.
        f.service.on("POST", kDelete, FakeService::ok(false));
        f.show(CardFixture::plan(0));
        QVERIFY(f.choose(QStringLiteral("删除")));
        QVERIFY(spinUntil([&] { return ScheduleTest::clickButton(f.app.nav(), QStringLiteral("确定")); }));
        QVERIFY(spinUntil([&] { return f.bars().contains("删除失败"); }));
        QVERIFY(f.planUpdated.args.isEmpty());
    }

    void copyingThePlan()
    {
        CardFixture f;
        f.show(CardFixture::plan(0));
        QVERIFY(f.choose(QStringLiteral("复制信息")));
        // Only the name and the phone number are compared here; showsAndCopies in the plan detail
        // dialog's test compares whole texts.
        QVERIFY(
            QGuiApplication::clipboard()->text().startsWith(QStringLiteral("客户姓名：李女士\n联系电话：13800138000")));
        QCOMPARE(f.bars(), QStringList{"已复制"});
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the .moc has to be included after it;
// otherwise its meta-object is not compiled in and linking fails.
QTEST_MAIN(TestPlanCard)
#include "tst_plan_card.moc"
