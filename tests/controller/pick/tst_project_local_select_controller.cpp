// Picking at the desk: a pick shown at once and taken back when the service
// refuses it, quick taps on one draft sent in order so the count and the
// service never drift apart, unpicks of drafts the grid has not loaded, the
// submission, paging, and closing with requests on their way.

#include "controller/controller_registry.h"
#include "controller/pick/project_local_select_controller.h"
#include "controller/pick/project_local_selected_controller.h"
#include "fake_service.h"
#include "recording_shell.h"
#include "sample_json.h"
#include "test_env.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Inserting under an existing key replaces the sample's status, so the caller decides it: 1 is a
// picked draft, 0 one that is not.
QJsonObject draftJson(qint64 id, int status)
{
    QJsonObject d = SampleJson::draft(id);
    d.insert(QStringLiteral("status"), status);
    return d;
}

// Ids run on from firstId and none of the drafts is picked: drafts(151, 20) gives 151 to 170.
QJsonArray drafts(qint64 firstId, int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(draftJson(firstId + i, 0));
    return out;
}

// The count of 4 is where the tests' sums start: one pick makes 5, one unpick makes 3. It is set
// apart from the drafts, which all come unpicked, so it stands for picks beyond the loaded ones
// too. The id 7 must match the tag the controllers are registered under.
Project project(qint64 picked = 4, std::optional<qint64> basic = 10)
{
    Project p = *Project::fromJson(SampleJson::project(7));
    p.draftPhotoSelectCount = picked;
    p.basicServiceNum = basic;
    p.status = 2;
    return p;
}

// The path is the key for setting a reply, holding it, releasing it and counting requests, so one
// constant keeps those calls together.
const QString kCheck = QStringLiteral("/photo/draft/check");
const QString kList = QStringLiteral("/photo/draft/list/all");

} // namespace

// Runs the real controller against a fake service and a shell that records notices and loading
// displays. A test queues replies, starts an operation with launch, looks at the state straight
// away, then lets the service answer and looks again. Replies set with once are used up in order
// before the standing one set with on. A held reply waits for release, which lets a test look at
// the controller while its request is still open.
class TestProjectLocalSelectController : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are destroyed in reverse order, after the destructor's body has run, so the view
        // and the service are still there while the controllers are being cleared.
        TestEnv env;
        FakeService service;
        RecordingShell shell;
        QObject view;
        // The registry owns the controller and this is only a borrowed pointer. It stays null if
        // the service did not start, which is why the tests begin with QVERIFY(f.c).
        ProjectLocalSelectController *c = nullptr;

        explicit Fixture(int drafts = 3)
        {
            if (!service.start())
                return;
            env.useService(service);
            env.writeVersionKeys();
            // The leading :: is needed because the parameter drafts hides the function of that
            // name. The reply must be in place before the controller is created, as the first page
            // is asked for without any call from the test.
            service.on("GET", kList, FakeService::ok(::drafts(101, drafts)));
            c = ControllerRegistry::instance().put(std::make_unique<ProjectLocalSelectController>(project()), idTag(7));
            c->setContext(&view);
            // Waiting for the first page gives the tests rows to index. It also means one list
            // request is already on record, and the later counts include it.
            spinUntil([this, drafts] { return c->photoList().size() == drafts; });
        }
        ~Fixture() { ControllerRegistry::instance().clear(); }
    };

private slots:
    // Qt Test calls init before each test and each data row, so a controller left in the registry
    // is noticed at the start of the next run.
    void init() { QVERIFY(ControllerRegistry::instance().size() == 0); }

    void checkOutcome_data()
    {
        QTest::addColumn<FakeService::Reply>("reply");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("notice");
        QTest::newRow("taken") << FakeService::ok(true) << true << "已选择|";
        // The code 0000 alone is not success; the data must be true as well. The notice is written
        // as title, a bar, then text, and here the text is the service's own message.
        QTest::newRow("0000 with false") << FakeService::envelope("0000", "已超出可选数量", false) << false
                                         << "选择失败：|已超出可选数量";
        QTest::newRow("refused") << FakeService::envelope("0105", "项目已锁定") << false << "选择失败：|项目已锁定";
        // A bare 500 has no message from the service, so a general text takes its place under the
        // same title.
        QTest::newRow("server error") << FakeService::status(500) << false << "选择失败：|系统繁忙";
    }
    void checkOutcome()
    {
        QFETCH(FakeService::Reply, reply);
        QFETCH(bool, kept);
        QFETCH(QString, notice);
        Fixture f;
        QVERIFY(f.c);
        f.service.once("POST", kCheck, FakeService::held(reply));
        const PhotoDraft d = f.c->photoList().at(1);
        // Nothing spins the event loop between this call and the next two checks, so the new
        // status and count must be set before launch returns.
        auto result = launch(f.c->check(&f.view, d));
        // Shown at once, before the service answers.
        QCOMPARE(f.c->photoList().at(1).status, 1);
        QCOMPARE(f.c->selectCount(), 5);
        QVERIFY(f.service.waitForRequests(kCheck, 1));
        const QJsonObject body = f.service.requests(kCheck).first().json();
        QCOMPARE(body.value("id").toInteger(), d.id);
        QCOMPARE(body.value("pid").toInteger(), 7);
        // The body carries the wanted state, 1, and not the state the draft had before the tap.
        QCOMPARE(body.value("status").toInteger(), 1);
        f.service.release(kCheck);
        QVERIFY(spinUntil([&] { return result->has_value(); }));
        // The first star reaches the shared optional, the second its value, so this may only be
        // read once has_value is true.
        QCOMPARE(**result, kept);
        QCOMPARE(f.c->photoList().at(1).status, kept ? 1 : 0);
        QCOMPARE(f.c->selectCount(), kept ? 5 : 4);
        QCOMPARE(f.shell.texts(), QStringList{notice});
    }

    // Two quick taps on one draft: the second goes out only after the first
    // has been answered, and whatever fails, the draft and the count end as
    // the service holds them.
    void quickTapsStayInStep_data()
    {
        QTest::addColumn<bool>("firstOk");
        QTest::addColumn<bool>("secondOk");
        QTest::addColumn<int>("serverStatus");
        // The first tap asks for 1 and the second for 0. If the first is refused the service stays
        // at 0, and the accepted second request sets 0 again.
        QTest::newRow("first fails") << false << true << 0;
        // The first request sets 1 and the refused second one leaves it there, so the draft must
        // end up picked again although the last tap showed it unpicked.
        QTest::newRow("second fails") << true << false << 1;
        QTest::newRow("both fail") << false << false << 0;
        QTest::newRow("both taken") << true << true << 0;
    }
    void quickTapsStayInStep()
    {
        QFETCH(bool, firstOk);
        QFETCH(bool, secondOk);
        QFETCH(int, serverStatus);
        Fixture f;
        QVERIFY(f.c);
        const auto answer = [](bool ok) {
            return FakeService::held(ok ? FakeService::ok(true) : FakeService::envelope("0105", "稍后再试"));
        };
        f.service.once("POST", kCheck, answer(firstOk));
        f.service.once("POST", kCheck, answer(secondOk));
        const PhotoDraft d = f.c->photoList().at(0);
        auto first = launch(f.c->check(&f.view, d));
        // The same copy, still with status 0, is passed twice, yet this tap must ask for 0. The
        // direction for a loaded draft therefore comes from the controller's list and not from the
        // argument.
        auto second = launch(f.c->check(&f.view, d));
        QCOMPARE(f.c->photoList().at(0).status, 0);
        QCOMPARE(f.c->selectCount(), 4);
        QVERIFY(f.service.waitForRequests(kCheck, 1));
        // A request that is not sent can only be shown by waiting until traffic has settled;
        // without this the count of 1 could simply be read too early.
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(f.service.count(kCheck), 1); // one at a time
        f.service.release(kCheck);
        QVERIFY(f.service.waitForRequests(kCheck, 2));
        // Even when the first tap was refused the second still asks for 0. The wanted state is
        // settled at the tap and not worked out again from the first answer.
        QCOMPARE(f.service.requests(kCheck).at(1).json().value("status").toInteger(), 0);
        f.service.release(kCheck);
        QVERIFY(spinUntil([&] { return first->has_value() && second->has_value(); }));
        QCOMPARE(f.c->photoList().at(0).status, qint64(serverStatus));
        QCOMPARE(f.c->selectCount(), 4 + serverStatus);
        // A later tap starts from the state the service holds.
        f.service.once("POST", kCheck, FakeService::ok(true));
        auto third = launch(f.c->check(&f.view, d));
        QVERIFY(spinUntil([&] { return third->has_value(); }));
        // After "second fails" the service holds 1, so the third tap asks for 0; in the other rows
        // it holds 0 and the tap asks for 1. The argument is still the old copy.
        QCOMPARE(f.service.requests(kCheck).last().json().value("status").toInteger(), 1 - serverStatus);
    }

    // The picks-only gallery unpicks a draft beyond the pages the grid holds:
    // it is sent all the same and the count follows.
    void unloadedDraftIsSent_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("taken") << true;
        QTest::newRow("refused") << false;
    }
    void unloadedDraftIsSent()
    {
        QFETCH(bool, ok);
        Fixture f;
        QVERIFY(f.c);
        f.service.once("POST", kCheck, ok ? FakeService::ok(true) : FakeService::envelope("0105", "稍后再试"));
        // Id 999 lies outside the loaded 101 to 103. With no row to look up, the status of 1 in
        // the draft itself makes this an unpick, and 0 is sent.
        PhotoDraft beyond = *PhotoDraft::fromJson(draftJson(999, 1));
        auto result = launch(f.c->check(&f.view, beyond));
        QCOMPARE(f.c->selectCount(), 3);
        QVERIFY(spinUntil([&] { return result->has_value(); }));
        QCOMPARE(**result, ok);
        const QJsonObject body = f.service.requests(kCheck).first().json();
        QCOMPARE(body.value("id").toInteger(), 999);
        QCOMPARE(body.value("status").toInteger(), 0);
        // The count drops from 4 to 3 at once and goes back to 4 only on a refusal.
        QCOMPARE(f.c->selectCount(), ok ? 3 : 4);
        QCOMPARE(f.c->photoList().size(), 3); // the grid's list is untouched
    }

    void picksOnlyCheckGoesThroughTheRun()
    {
        Fixture f;
        QVERIFY(f.c);
        auto *picks =
            ControllerRegistry::instance().put(std::make_unique<ProjectLocalSelectedController>(project()), idTag(7));
        f.service.once("POST", kCheck, FakeService::ok(true));
        auto result = launch(picks->check(&f.view, f.c->photoList().at(2)));
        QCOMPARE(f.shell.loadingsOpen(), 1);
        QVERIFY(spinUntil([&] { return result->has_value(); }));
        QVERIFY(**result);
        QCOMPARE(f.shell.loadingsOpen(), 0);
        // The tap went to the picks-only controller, but the change shows in the grid controller's
        // list, so both share one state.
        QCOMPARE(f.c->photoList().at(2).status, 1);
    }

    void submit_data()
    {
        QTest::addColumn<FakeService::Reply>("reply");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("taken") << FakeService::ok(true) << true << QStringList();
        // Unlike a refused pick, a false under code 0000 raises no notice here; the caller only
        // gets false.
        QTest::newRow("0000 with false") << FakeService::envelope("0000", "未提交", false) << false << QStringList();
        QTest::newRow("refused") << FakeService::envelope("0302", "尚未选择任何照片") << false
                                 << QStringList{"尚未选择任何照片|"};
    }
    void submit()
    {
        QFETCH(FakeService::Reply, reply);
        QFETCH(bool, submitted);
        QFETCH(QStringList, notices);
        Fixture f;
        QVERIFY(f.c);
        QJsonObject fresh = SampleJson::project(7);
        // The fixture's project has status 2, so a 3 can only come from this reply.
        fresh.insert("status", 3);
        f.service.on("GET", "/project/info", FakeService::ok(fresh));
        f.service.on("POST", "/project/status/submit", reply);
        // The fixture has already asked for the first page. Clearing the record lets the counts
        // below stand for the submission alone.
        f.service.clearRequests();
        auto result = launch(f.c->submit(&f.view));
        QCOMPARE(f.shell.loadingsOpen(), 1);
        QVERIFY(spinUntil([&] { return result->has_value(); }));
        QCOMPARE(**result, submitted);
        QCOMPARE(f.shell.loadingsOpen(), 0);
        QCOMPARE(f.shell.texts(), notices);
        QCOMPARE(f.c->isSubmitted(), submitted);
        // Only a submission reloads the project and the first page.
        QCOMPARE(f.service.count("/project/info"), submitted ? 1 : 0);
        // There is no further wait before these counts, so after a submission both reloads must
        // have reached the service by the time the result is set.
        QCOMPARE(f.service.count(kList), submitted ? 1 : 0);
    }

    void pagesAppendAndAReloadSupersedes()
    {
        Fixture f(50);
        QVERIFY(f.c);
        // This single held reply goes to the next page; the reload started later falls through to
        // the standing reply with the first 50 drafts.
        f.service.once("GET", kList, FakeService::held(FakeService::ok(drafts(151, 20))));
        f.c->reachedEnd();
        QVERIFY(f.c->isLoading());
        f.c->reachedEnd(); // a second edge while loading asks nothing more
        QVERIFY(f.service.waitForRequests(kList, 2));
        // The offset is the number of drafts already held, 50, so the next page starts right after
        // them.
        QCOMPARE(f.service.requests(kList).at(1).queryValue("offset"), QStringLiteral("50"));
        auto reload = launch(f.c->loadPhotos());
        QVERIFY(spinUntil([&] { return reload->has_value(); }));
        // The old page is let go only after the reload has finished. If it were still appended,
        // the list would hold 70 drafts.
        f.service.release(kList);
        QVERIFY(spinUntil([&] { return !f.c->isLoading(); }));
        QCOMPARE(f.service.count(kList), 3);
        QCOMPARE(f.c->photoList().size(), 50); // the stale page is dropped
    }

    // A reload that fails keeps the drafts shown and offers to try again.
    void failedReloadKeepsTheList()
    {
        Fixture f;
        QVERIFY(f.c);
        f.service.once("GET", kList, FakeService::status(500));
        auto reload = launch(f.c->loadPhotos());
        QVERIFY(spinUntil([&] { return reload->has_value(); }));
        QCOMPARE(f.c->photoList().size(), 3);
        QCOMPARE(f.shell.titles(), QStringList{"照片加载失败"});
        QCOMPARE(f.shell.notices.first().actionText, QStringLiteral("重试"));
        // Calls the action stored with the notice, as pressing its button would. The failing reply
        // was used up by the reload, so this request gets the standing one.
        f.shell.notices.first().onAction();
        QVERIFY(f.service.waitForRequests(kList, 3));
        QVERIFY(waitForQuiet(&f.service));
        // A successful reload replaces the list; appending would give 6.
        QCOMPARE(f.c->photoList().size(), 3);
    }

    void closingWithPicksOnTheirWay()
    {
        Fixture f;
        QVERIFY(f.c);
        f.service.once("POST", kCheck, FakeService::held(FakeService::ok(true)));
        f.service.once("POST", kCheck, FakeService::held(FakeService::ok(true)));
        const PhotoDraft d = f.c->photoList().at(0);
        auto first = launch(f.c->check(&f.view, d));
        auto second = launch(f.c->check(&f.view, d));
        QVERIFY(f.service.waitForRequests(kCheck, 1));
        // The registry owned the controller, so f.c must not be used from here on.
        ControllerRegistry::instance().remove<ProjectLocalSelectController>(idTag(7));
        // The waiting tap has to finish while the first request is still held, which shows that
        // closing ends it and not the service's answer.
        QVERIFY(spinUntil([&] { return second->has_value(); }));
        f.service.release(kCheck);
        // The request already sent still comes to an end after its controller was removed, so its
        // caller is not left waiting.
        QVERIFY(spinUntil([&] { return first->has_value(); }));
        QVERIFY(!**second); // dropped: never sent
        QCOMPARE(f.service.count(kCheck), 1);
    }
};

// QTEST_MAIN creates the application object that the timers and network replies behind the waits
// depend on.
QTEST_MAIN(TestProjectLocalSelectController)
#include "tst_project_local_select_controller.moc"
