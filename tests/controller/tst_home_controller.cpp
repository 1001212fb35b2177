/*
 * Drives the home controller through its timers, bus events and service calls, with a fake service
 * for the replies and a clock that moves only as the test advances it. A typical test sets a
 * reply, advances the clock to the tick that asks for it, waits for the request to arrive, lets
 * the loop settle, and then looks at bus events, info bars, dialogs, navigation and request
 * counts. The reply has to be set before the clock moves, because the tick sends the request.
 * Counts are often taken as a baseline first, since starting the fixture already makes requests of
 * its own.
 */
#include "app/routes.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/project/project_detail_controller.h"
#include "event_bus.h"
#include "page/home_page.h"
#include "page/widget/custom/info_bar.h"
#include "platform/kv_store.h"
#include "sample_json.h"
#include "ui_home_fixture.h"
#include "utils/common_util.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Overrides a sample notification. The target is sent as text even where it names a project, so
// "7" here has to match the page registered under the number 7. In the rows below type 1 is a
// project status change and gets a bar, while types 3 and 6 raise events only.
QJsonObject notice(qint64 id, qint64 type, const QString &target, const QString &message)
{
    QJsonObject n = SampleJson::noti(id);
    n.insert(QStringLiteral("type"), type);
    n.insert(QStringLiteral("targetId"), target);
    n.insert(QStringLiteral("message"), message);
    return n;
}

// With showDialog 1 the promotion opens a dialog once and its id is recorded; with 0 it only
// becomes the current promotion.
QJsonObject festivity(qint64 id, qint64 showDialog)
{
    QJsonObject f = SampleJson::festivity();
    f.insert(QStringLiteral("id"), id);
    f.insert(QStringLiteral("showDialog"), showDialog);
    return f;
}

// Records the events of one name in the order they come, with their arguments.
struct EventLog
{
    // One list for all the names joined, so the order between different events can be checked by
    // position.
    QList<QPair<QString, QVariant>> seen;
    // The name and listener pairs as registered, kept so that the destructor can take the same
    // ones off the bus.
    QList<QPair<QString, EventBus::Listener>> joined;

    explicit EventLog(const QStringList &names)
    {
        for (const QString &name : names) {
            // The listener holds `this`, so the log must stay where it was built and leave the bus
            // before it is destroyed; a copy would not receive the events.
            auto l = EventBus::listener([this, name](const QVariant &v) { seen.append({name, v}); });
            bus().on(name, l);
            joined.append({name, l});
        }
    }
    ~EventLog()
    {
        for (const auto &[name, l] : joined)
            bus().off(name, l);
    }
    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        for (const auto &e : seen)
            out << e.first;
        return out;
    }
};

} // namespace

// Lets a Reply be a column of a data table, as photographerLoadFailure_data() needs. The macro has
// to stand outside any namespace, and before the first use of the type as a column.
Q_DECLARE_METATYPE(FakeService::Reply)

class TestHomeController : public QObject
{
    Q_OBJECT
private slots:
    void pollTurnsBatchesIntoEventsAndBars_data()
    {
        QTest::addColumn<QJsonArray>("batch");
        QTest::addColumn<bool>("pageOpen"); // project 7's page is open
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("barTexts");
        QTest::addColumn<QStringList>("actions");

        const QString created = Events::notificationCreated;
        const QString photog = Events::photogUpdated;
        // An empty batch is no news: not even the two general events go out.
        QTest::newRow("empty batch") << QJsonArray() << false << QStringList() << QStringList() << QStringList();
        QTest::newRow("status change, page closed")
            << QJsonArray{notice(1, 1, QStringLiteral("7"), QStringLiteral("客户已提交选片"))} << false
            << QStringList{created, photog} << QStringList{QStringLiteral("客户已提交选片")}
            << QStringList{QStringLiteral("查看")};
        // With the project's page open, two more events tell that page to refresh, and the bar has
        // an empty action text, as there is nothing left to open.
        QTest::newRow("status change, page open")
            << QJsonArray{notice(1, 1, QStringLiteral("7"), QStringLiteral("客户已提交选片"))} << true
            << QStringList{created, photog, Events::projectUpdated, Events::refreshProject}
            << QStringList{QStringLiteral("客户已提交选片")} << QStringList{QString()};
        // Events go out once for a batch, bars once for a status change: two notices give one
        // created, one photogUpdated and two bars.
        QTest::newRow("two status changes at once")
            << QJsonArray{notice(1, 1, QStringLiteral("8"), QStringLiteral("甲")),
                          notice(2, 1, QStringLiteral("9"), QStringLiteral("乙"))}
            << false << QStringList{created, photog} << QStringList{QStringLiteral("甲"), QStringLiteral("乙")}
            << QStringList{QStringLiteral("查看"), QStringLiteral("查看")};
        // Other types still announce the batch and reload the photographer, but put up no bar.
        QTest::newRow("other kinds only")
            << QJsonArray{notice(1, 3, QStringLiteral("10086"), QStringLiteral("支付成功")),
                          notice(2, 6, QStringLiteral("10086"), QStringLiteral("新预约"))}
            << false << QStringList{created, photog} << QStringList() << QStringList();
    }
    void pollTurnsBatchesIntoEventsAndBars()
    {
        QFETCH(QJsonArray, batch);
        QFETCH(bool, pageOpen);
        QFETCH(QStringList, events);
        QFETCH(QStringList, barTexts);
        QFETCH(QStringList, actions);
        HomeFixture f;
        QVERIFY(f.start());
        // The controller's entry in the registry is what counts as an open page; no page widget is
        // built or pushed for it.
        if (pageOpen)
            ControllerRegistry::instance().put(std::make_unique<ProjectDetailController>(nullptr, qint64(7)), idTag(7));
        // Joined after start(), so events raised while the home page comes up are not in the list.
        EventLog log(
            {Events::notificationCreated, Events::photogUpdated, Events::projectUpdated, Events::refreshProject});
        const int photogLoads = f.service.count(QStringLiteral("/photog/info"));
        // No poll goes out before the first 3 seconds.
        f.settle();
        // One millisecond short of the first tick: 2999 ms must send nothing, and the single
        // millisecond further down brings the request.
        f.advance(HomeController::kPollInterval - std::chrono::milliseconds(1));
        f.settle();
        QCOMPARE(f.service.count(QStringLiteral("/notification/list")), 0);

        // Served for one request only. The ten seconds at the end span more ticks, and a standing
        // reply would bring the same bars again.
        f.service.once("GET", QStringLiteral("/notification/list"), FakeService::ok(batch));
        f.advance(std::chrono::milliseconds(1));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/notification/list"), 1));
        f.settle();

        QCOMPARE(log.names(), events);
        if (!events.isEmpty()) {
            // The first event carries the whole batch as a list, not one event for each notice.
            const auto list = log.seen.first().second.value<QList<Noti>>();
            QCOMPARE(list.size(), batch.size());
            QCOMPARE(list.first().id, 1);
            // The batch reloads the photographer through the controller's own listener.
            QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/info"), photogLoads + 1));
        }
        if (pageOpen) {
            // Positions 2 and 3 follow created and photogUpdated. The two page events differ in
            // form: projectUpdated carries a map with the id under "value", refreshProject the
            // bare id.
            QCOMPARE(log.seen.at(2).second.toMap().value(QStringLiteral("value")).toLongLong(), 7);
            QCOMPARE(log.seen.at(3).second.toLongLong(), 7);
        }
        const QList<InfoBar *> bars = f.bars();
        QCOMPARE(bars.size(), barTexts.size());
        for (int i = 0; i < bars.size(); ++i) {
            QCOMPARE(bars[i]->title(), QStringLiteral("项目状态变更："));
            QCOMPARE(bars[i]->content(), barTexts[i]);
            QCOMPARE(bars[i]->actionText(), actions[i]);
            QCOMPARE(bars[i]->severity(), InfoBar::Severity::Success);
            QVERIFY(bars[i]->y() < f.app.window->height() / 2); // at the top
        }
        // Ten seconds, then they go. The photographer's reload is in first, so
        // moving the clock times nothing out.
        QVERIFY(HomeFixture::quiet());
        // 9900 ms and then 100 ms make the ten seconds: the bars must all still be there just
        // before the end and gone at it.
        f.advance(std::chrono::milliseconds(9900));
        QCOMPARE(f.bars().size(), barTexts.size());
        f.advance(std::chrono::milliseconds(100));
        AppFixture::settle();
        QVERIFY(f.bars().isEmpty());
    }

    void pollTicksDoNotWaitForEachOther()
    {
        HomeFixture f;
        QVERIFY(f.start());
        // A standing held reply, so both ticks find the service silent. If a tick waited for the
        // poll before it, the second request would not arrive.
        f.service.on("GET", QStringLiteral("/notification/list"), FakeService::held(FakeService::ok(QJsonArray())));
        // Two ticks, both inside the first request's time-out.
        for (int i = 1; i <= 2; ++i) {
            f.advance(HomeController::kPollInterval);
            QVERIFY(f.service.waitForRequests(QStringLiteral("/notification/list"), i));
        }
        QCOMPARE(f.service.heldCount(), 2);
        // A late reply is handled on its own; the later one is still out.
        QVERIFY(f.service.release(QStringLiteral("/notification/list")));
        f.settle();
        QCOMPARE(f.service.heldCount(), 1);
        while (f.service.release())
            ;
    }

    void viewOpensTheProjectAboveHome_data()
    {
        QTest::addColumn<bool>("projectLoads");
        QTest::newRow("project loads") << true;
        QTest::newRow("project fails: nothing opens") << false;
    }
    void viewOpensTheProjectAboveHome()
    {
        QFETCH(bool, projectLoads);
        HomeFixture f;
        QVERIFY(f.start());
        if (!projectLoads)
            f.service.on("GET", QStringLiteral("/project/info"), FakeService::envelope(QStringLiteral("0404"), "x"));
        // The QPointer shows later whether this page was destroyed or is still on the stack.
        QPointer<QWidget> above = new QWidget;
        f.nav().push(above);
        f.service.once("GET", QStringLiteral("/notification/list"),
                       FakeService::ok(QJsonArray{notice(1, 1, QStringLiteral("7"), QStringLiteral("已精修"))}));
        // A page above the home page does not take it off the screen: the bar shows.
        QVERIFY(f.poll([&] { return !f.bars().isEmpty(); }));
        InfoBar *bar = f.bars().first();
        // Found by object name, so the name is part of what this test relies on; the button is
        // clicked as a user would.
        auto *action = bar->findChild<QWidget *>(QStringLiteral("infoBarAction"));
        QVERIFY(action);
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        QVERIFY(f.service.waitForRequests(QStringLiteral("/project/info"), 1));
        QCOMPARE(f.service.requests(QStringLiteral("/project/info")).first().queryValue(QStringLiteral("id")),
                 QStringLiteral("7"));
        f.settle();
        AppFixture::settle();
        QVERIFY(f.bars().isEmpty()); // the action closed it
        if (projectLoads) {
            // The depth is 2 either way: home with the project page, or home with the page pushed
            // above. Only the checks on `above` and the current page tell the two apart.
            QCOMPARE(f.nav().depth(), 2);
            QVERIFY(!above); // closed first
            QVERIFY(f.nav().currentPage() != f.page());
        } else {
            // The project is loaded before anything is closed, so a failed load leaves the user on
            // the page they were on.
            QCOMPARE(f.nav().depth(), 2);
            QCOMPARE(f.nav().currentPage(), above.data());
        }
    }

    void closingStopsTheTimersAndDropsLateReplies()
    {
        HomeFixture f;
        QVERIFY(f.start());
        HomeController *home = f.home();
        QVERIFY(home->isPolling());
        QVERIFY(home->isRefreshingFestivity());
        // A poll is out when the controller goes; its reply comes after.
        f.service.once("GET", QStringLiteral("/notification/list"),
                       FakeService::held(FakeService::ok(QJsonArray{notice(1, 1, QStringLiteral("7"), "x")})));
        f.advance(HomeController::kPollInterval);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/notification/list"), 1));
        QVERIFY(HomeFixture::quiet(1)); // all but the held poll are back
        // The page's avatar is fetched by its picture loader, which no timer
        // drives: it is in before the count is taken.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/img/avatar.png"), 1));
        EventLog log({Events::notificationCreated, Events::photogUpdated});
        QPointer<HomeController> guard(home);
        // Joining the log and taking the guard come first: from here on, whatever the controller
        // still does would be seen.
        ControllerRegistry::instance().remove<HomeController>();
        // `home` may still be read here because removal only schedules the deletion. Once the loop
        // turns in the settle calls below it may dangle, so after that only the guard is looked
        // at.
        QVERIFY(!home->isPolling());
        QVERIFY(!home->isRefreshingFestivity());
        // The baseline is taken after the removal and before the held reply is let go, so a
        // request set off by either the reply or a timer would raise the count.
        const int before = f.service.requests().size();
        QVERIFY(f.service.release());
        f.settle(); // the reply is in before the clock moves on
        // Long enough for both timers: ten minutes hold 200 poll intervals of 3 seconds and two
        // promotion intervals of 300 seconds.
        f.advance(std::chrono::minutes(10));
        f.settle();
        QVERIFY(log.seen.isEmpty());
        QVERIFY(f.bars().isEmpty());
        QCOMPARE(f.service.requests().size(), before);
        AppFixture::settle();
        QVERIFY(!guard);
    }

    // A poll is out when the photographer signs out: it is not sent again
    // once its time is up, and no tick follows.
    void signingOutEndsThePollWithTheRequestOut()
    {
        HomeFixture f;
        QVERIFY(f.start());
        const QString poll = QStringLiteral("/notification/list");
        f.service.once("GET", poll, FakeService::held(FakeService::ok(QJsonArray())));
        f.advance(HomeController::kPollInterval);
        QVERIFY(f.service.waitForRequests(poll, 1));
        QVERIFY(HomeFixture::quiet(1));
        // Stops between two ticks: the poll went out at 3 s, it is now 5 s, and the next tick
        // would come at 6 s. Only the one request is out when the user signs out.
        f.advance(std::chrono::milliseconds(2000));
        f.home()->logout();
        AppFixture::settle();
        QVERIFY(!CommonUtil::getLocalPhotog());
        // Past the held poll's time-out, and several poll intervals.
        f.advance(HomeController::kPollInterval);
        // Without an argument quiet() allows for no held request, so it also shows that the poll
        // given up on is no longer open on the program's side.
        QVERIFY(HomeFixture::quiet());
        f.advance(HomeController::kPollInterval * 4);
        QVERIFY(HomeFixture::quiet());
        // Still the one request from before the sign-out: neither a resend nor a later tick has
        // added to it.
        QCOMPARE(f.service.count(poll), 1);
        while (f.service.release())
            ;
    }

    void promotionDialogOncePerId()
    {
        HomeFixture f;
        // Set before start(), which already fetches the current promotion.
        f.service.on("GET", QStringLiteral("/festivity/current"), FakeService::ok(festivity(12, 1)));
        QVERIFY(f.start());
        QVERIFY(spinUntil([&] { return f.home()->festivity().has_value(); }));
        const QString key = HomeController::kFestivityShownKey;
        // Recorded at once, with the comma an empty store splits into.
        QCOMPARE(KvStore::instance().text(key), QStringLiteral(",12"));
        // The id is in the store while the dialog is still waiting for its delay, so a promotion
        // counts as shown before the user sees it.
        QCOMPARE(f.openDialogs(), 0);
        f.advance(HomeController::kFestivityDialogDelay);
        AppFixture::settle(); // the wait resumes on the next turn of the loop
        QCOMPARE(f.openDialogs(), 1);
        QVERIFY(f.nav().top()->options().barrierDismissible); // a click outside closes it
        // Closed so that the counts below start from 0 again and a second dialog would stand out.
        f.nav().pop();

        // The same promotion 300 seconds later: no second dialog.
        const int loads = f.service.count(QStringLiteral("/festivity/current"));
        f.advance(HomeController::kFestivityInterval);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/festivity/current"), loads + 1));
        f.settle();
        // The dialog delay is waited out here too; without it a wrongly repeated dialog would not
        // be open yet and the check would pass for nothing.
        f.advance(HomeController::kFestivityDialogDelay);
        AppFixture::settle();
        QCOMPARE(f.openDialogs(), 0);
        QCOMPARE(KvStore::instance().text(key), QStringLiteral(",12"));

        // A new one without a dialog: banner only, nothing recorded.
        f.service.on("GET", QStringLiteral("/festivity/current"), FakeService::ok(festivity(14, 0)));
        f.advance(HomeController::kFestivityInterval);
        // The id is waited for, since promotion 12 is still the current one until the reply has
        // been handled.
        QVERIFY(spinUntil([&] { return f.home()->festivity()->id == 14; }));
        f.advance(HomeController::kFestivityDialogDelay);
        AppFixture::settle();
        QCOMPARE(f.openDialogs(), 0);
        QCOMPARE(KvStore::instance().text(key), QStringLiteral(",12"));

        // A new one with a dialog joins the list.
        f.service.on("GET", QStringLiteral("/festivity/current"), FakeService::ok(festivity(15, 1)));
        f.advance(HomeController::kFestivityInterval);
        QVERIFY(spinUntil([&] { return f.home()->festivity()->id == 15; }));
        // The stored ",12" splits into an empty part and "12"; with "15" added it is joined to
        // ",12,15". Promotion 14 is missing because it asked for no dialog.
        QCOMPARE(KvStore::instance().text(key), QStringLiteral(",12,15"));
        f.advance(HomeController::kFestivityDialogDelay);
        AppFixture::settle();
        QCOMPARE(f.openDialogs(), 1);

        // Nothing back: the shown promotion stays.
        f.service.on("GET", QStringLiteral("/festivity/current"), FakeService::status(500));
        // A failed fetch leaves nothing on the controller to wait for, so the test waits for the
        // request to be counted instead.
        const int failed = f.service.count(QStringLiteral("/festivity/current"));
        f.advance(HomeController::kFestivityInterval);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/festivity/current"), failed + 1));
        f.settle();
        QCOMPARE(f.home()->festivity()->id, 15);
    }

    void recordedIdsAreReadBack()
    {
        HomeFixture f;
        // Written before start(), because the first promotion is checked against the stored ids as
        // soon as it arrives. With 12 already in the list no dialog opens and the text stays as it
        // is.
        KvStore::instance().setValue(HomeController::kFestivityShownKey, QStringLiteral(",3,12"));
        f.service.on("GET", QStringLiteral("/festivity/current"), FakeService::ok(festivity(12, 1)));
        QVERIFY(f.start());
        QVERIFY(spinUntil([&] { return f.home()->festivity().has_value(); }));
        f.advance(HomeController::kFestivityDialogDelay);
        AppFixture::settle();
        QCOMPARE(f.openDialogs(), 0);
        QCOMPARE(KvStore::instance().text(HomeController::kFestivityShownKey), QStringLiteral(",3,12"));
    }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<int>("release"); // 0: no release
        QTest::addColumn<bool>("newer");
        QTest::newRow("5 vs 6") << QStringLiteral("5") << 6 << true;
        QTest::newRow("6 vs 6") << QStringLiteral("6") << 6 << false;
        QTest::newRow("no release") << QStringLiteral("6") << 0 << false;
    }
    void versionCheck()
    {
        QFETCH(QString, installed);
        QFETCH(int, release);
        QFETCH(bool, newer);
        HomeFixture f;
        QJsonObject v = SampleJson::version();
        v.insert(QStringLiteral("version"), release);
        // A release of 0 is turned into a successful answer without a record, so "no release" is
        // tested as a normal reply and not as an error.
        f.service.on("GET", QStringLiteral("/version/last"),
                     release ? FakeService::ok(v) : FakeService::envelope(QStringLiteral("0000"), "ok"));
        QVERIFY(f.start());
        KvStore::instance().setValue(QStringLiteral("version"), installed);
        // The silent check at start-up shows nothing unless a release is newer.
        launch(f.home()->checkVersion(true));
        // The number is a total and start() has already made one request, so the two checks here
        // are the second and the third.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/version/last"), 2));
        f.settle();
        QCOMPARE(f.openDialogs(), newer ? 1 : 0);
        QVERIFY(f.bars().isEmpty());
        QCOMPARE(f.home()->hasNewerVersion(), newer);

        // The check a user asks for always answers: a dialog for a newer release, otherwise a bar
        // saying the program is up to date.
        launch(f.home()->checkVersion(false));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/version/last"), 3));
        f.settle();
        // The dialog of the silent check was not closed, so with a newer release the second one
        // makes two.
        QCOMPARE(f.openDialogs(), newer ? 2 : 0);
        const QList<InfoBar *> bars = f.bars();
        QCOMPARE(bars.size(), newer ? 0 : 1);
        if (!newer) {
            QCOMPARE(bars.first()->title(), QStringLiteral("当前已经是最新版本"));
            QCOMPARE(bars.first()->severity(), InfoBar::Severity::Success);
        }
    }

    void changeIndexIgnoresTheGroupHeader()
    {
        HomeFixture f;
        QVERIFY(f.start());
        HomeController *home = f.home();
        // Attached after start(), so only signals from the two calls below are counted.
        QSignalSpy changed(home, &Controller::changed);
        // Entry 2 is the group header. Choosing it must leave the index at 0 and also send no
        // change, or the views would refresh for nothing.
        home->changeIndex(2);
        QCOMPARE(home->index(), 0);
        QCOMPARE(changed.count(), 0);
        home->changeIndex(3);
        QCOMPARE(home->index(), 3);
        QCOMPARE(changed.count(), 1);
    }

    void photographerLoadFailure_data()
    {
        QTest::addColumn<FakeService::Reply>("reply");
        QTest::addColumn<bool>("staysSignedIn");
        // The rows split failures in two: when the service could not be reached properly the user
        // stays signed in, while a refusal or an answer without a record signs them out.
        QTest::newRow("no answer (HTTP 502, 9999)") << FakeService::status(502) << true;
        QTest::newRow("network (-1)") << FakeService::envelope(QStringLiteral("-1"), QStringLiteral("网络不佳"))
                                      << true;
        QTest::newRow("refused") << FakeService::envelope(QStringLiteral("0403"), QStringLiteral("账号异常")) << false;
        QTest::newRow("no record") << FakeService::ok() << false;
    }
    void photographerLoadFailure()
    {
        QFETCH(FakeService::Reply, reply);
        QFETCH(bool, staysSignedIn);
        HomeFixture f;
        QVERIFY(f.start());
        // Replaced only after start(), so a photographer is already loaded when the failure comes.
        f.service.on("GET", QStringLiteral("/photog/info"), reply);
        const int loads = f.service.count(QStringLiteral("/photog/info"));
        // The controller listens to this event and reloads the photographer on it, which is how
        // the failing load is set off.
        bus().emit(Events::photogUpdated);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/info"), loads + 1));
        QVERIFY(spinUntil([&] { return !f.bars().isEmpty(); }));
        QCOMPARE(f.bars().first()->title(), QStringLiteral("用户信息加载失败"));
        QCOMPARE(f.bars().first()->severity(), InfoBar::Severity::Warning);
        AppFixture::settle();
        QCOMPARE(CommonUtil::getLocalPhotog().has_value(), staysSignedIn);
        QCOMPARE(f.nav().currentLocation(), staysSignedIn ? QStringLiteral("/") : QStringLiteral("/login"));
        if (!staysSignedIn) {
            // Signing out takes the home controller out of the registry, so the rest of the test,
            // which goes through f.home(), only applies to the rows that stay signed in.
            QVERIFY(!ControllerRegistry::instance().isRegistered<HomeController>());
            return;
        }
        // The photographer shown stays, and the next poll tick tries again.
        QVERIFY(f.home()->photog().has_value());
        // The second argument comes back as `storage`, so a value of 2 shows that the new record
        // was taken and not the old one kept.
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(f.photog(1, 2)));
        f.advance(HomeController::kPollInterval);
        // One request for the load that failed and one for the retry, counted from the baseline.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/info"), loads + 2));
        QVERIFY(spinUntil([&] { return f.home()->photog()->storage == 2; }));
        // Loaded again: the retries stop.
        const int after = f.service.count(QStringLiteral("/photog/info"));
        f.advance(HomeController::kPollInterval);
        f.settle();
        QCOMPARE(f.service.count(QStringLiteral("/photog/info")), after);
    }

    // Two loads overlap and the older one's reply comes last: the newer
    // photographer stays.
    void aLateReplyOfAnOlderLoadIsDropped()
    {
        HomeFixture f;
        QVERIFY(f.start());
        // The one-time reply goes to the first request and is held; the standing one answers the
        // next. The older load therefore carries storage 5 and the newer one 7.
        f.service.once("GET", QStringLiteral("/photog/info"), FakeService::held(FakeService::ok(f.photog(1, 5))));
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(f.photog(1, 7)));
        const auto older = launch(f.home()->loadPhotog());
        // The older request must have reached the service before the second load starts, or the
        // newer load could take the held reply and the two would change places.
        QVERIFY(spinUntil([&] { return f.service.heldCount() == 1; }));
        await(f.home()->loadPhotog());
        QCOMPARE(f.home()->photog()->storage, 7);
        QVERIFY(f.service.release(QStringLiteral("/photog/info")));
        // Waits until the older load has run to its end; checked earlier, 7 would prove nothing,
        // as the late 5 might still be written over it.
        QVERIFY(spinUntil([&] { return older->has_value(); }));
        QCOMPARE(f.home()->photog()->storage, 7);
    }

    void storageUpdatedRefetchesWithoutSigningOut()
    {
        HomeFixture f;
        QVERIFY(f.start());
        // The same refusal that signs the user out after photogUpdated. After storageUpdated it
        // only clears the controller's photographer: the session and the page stay, and no bar is
        // shown.
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::envelope(QStringLiteral("0403"), "x"));
        bus().emit(Events::storageUpdated);
        QVERIFY(spinUntil([&] { return !f.home()->photog().has_value(); }));
        f.settle();
        QVERIFY(CommonUtil::getLocalPhotog().has_value());
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/"));
        QVERIFY(f.bars().isEmpty());
    }

    void savePhotogHomeReloadsWhateverTheSaveSays()
    {
        HomeFixture f;
        QVERIFY(f.start());
        // The save is refused while the reload succeeds, so the two results can be told apart: the
        // call returns false, yet the home record is fresh.
        f.service.on("POST", QStringLiteral("/photog/home/save"), FakeService::envelope(QStringLiteral("0402"), "x"));
        QJsonObject reloaded = SampleJson::photogHome();
        reloaded.insert(QStringLiteral("template"), 3);
        f.service.on("GET", QStringLiteral("/photog/home/info"), FakeService::ok(reloaded));
        QJsonObject change{{QStringLiteral("template"), 3}};
        QCOMPARE(await(f.home()->savePhotogHome(change)), false);
        // Template 3 can only be taken from the service here: it is what the reload returned after
        // the save was refused.
        QCOMPARE(f.home()->photogHome()->template_, 3);
        // The body holds just the changed field, not the whole home record.
        QCOMPARE(f.service.requests(QStringLiteral("/photog/home/save")).first().json(), change);
    }
};

// The tests build windows and click on widgets, so they need a full widget application and not
// only an event loop.
QTEST_MAIN(TestHomeController)
#include "tst_home_controller.moc"
