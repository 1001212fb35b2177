// The projects list's state: paging, the stale-page rule, grouping by month,
// columns, search, creation and the events that touch only loaded projects.

#include "controller/controller_registry.h"
#include "controller/project/project_controller.h"
#include "controller/recycle/recycle_controller.h"
#include "event_bus.h"
#include "fake_projects.h"
#include "fake_service.h"
#include "recording_shell.h"
#include "test_env.h"

#include <QTest>

namespace {

// The tests tell requests apart by these paths: the pages of the live list, the pages of the
// recycle bin, the full set of names and the single project.
const QString kSearch = QStringLiteral("/project/list/search");
const QString kRemoved = QStringLiteral("/project/list/removed");
const QString kNames = QStringLiteral("/project/names");
const QString kInfo = QStringLiteral("/project/info");

// One per test, declared before the controllers. Locals are destroyed in reverse order, so a
// controller on the stack is gone before the service it calls. The constructor starts the service,
// points the environment at it and lets the fake projects answer its requests.
struct Fixture
{
    TestEnv env;
    FakeService service;
    FakeProjects projects;
    RecordingShell shell;

    Fixture()
    {
        service.start();
        env.useService(service);
        env.writeVersionKeys();
        projects.serve(service);
    }
    ~Fixture()
    {
        drain(); // replies still on their way land before the service goes
        // Takes the handler out while everything it may use still exists: members are destroyed in
        // reverse order, so projects goes before service.
        service.setHandler({});
    }

    // Lets replies that are already on their way arrive.
    void drain() { waitForQuiet(&service); }
};

// Together with the overload for JSON below, this lets a test compare what a controller shows with
// what the fake service holds, order included.
QList<qint64> ids(const QList<Project> &list)
{
    QList<qint64> out;
    for (const Project &p : list)
        out.append(p.id);
    return out;
}

QList<qint64> ids(const QList<QJsonObject> &list)
{
    QList<qint64> out;
    for (const QJsonObject &p : list)
        out.append(p.value(QStringLiteral("id")).toInteger());
    return out;
}

// Writes each group as month and number of rows, such as "03-2024:2", so one comparison covers the
// keys, the sizes and the order of the groups.
QStringList groupsOf(const ProjectListController &c)
{
    QStringList out;
    for (const ProjectGroup &g : c.groupList())
        out << g.key + QLatin1Char(':') + QString::number(g.rows.size());
    return out;
}

// Gives creation and last change the same moment. The live list groups by the first and the
// recycle bin by the second, so one set of dates serves both with the same expected groups.
QJsonObject at(qint64 id, const QDateTime &created)
{
    QJsonObject p = FakeProjects::project(id, QStringLiteral("p"));
    p.insert(QStringLiteral("createTime"), created.toMSecsSinceEpoch());
    p.insert(QStringLiteral("lastUpdateTime"), created.toMSecsSinceEpoch());
    return p;
}

} // namespace

// There is no shared setup here: each test that needs a service makes its own Fixture. Most create
// a controller on the stack and call its loads directly; those about events or closing put it in
// the registry, where it loads by itself.
class TestProjectController : public QObject
{
    Q_OBJECT
private slots:
    // On a first page the size decides: a full 20 leaves hasMore() true, 19 makes it false.
    void paging_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("a full page of 20 may have more") << 20 << true;
        QTest::newRow("19 is the end") << 19 << false;
    }
    void paging()
    {
        QFETCH(int, firstPage);
        QFETCH(bool, hasMore);
        Fixture f;
        f.projects.live = FakeProjects::many(firstPage);
        ProjectController c;
        QVERIFY(c.isFirstLoad());
        await(c.loadProjectList(QString()));
        QCOMPARE(c.projectList().size(), firstPage);
        QCOMPARE(c.hasMore(), hasMore);
        QVERIFY(!c.isFirstLoad());
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("offset")), QStringLiteral("0"));
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("limit")), QStringLiteral("20"));

        // At the top (an edge too) nothing is asked.
        c.onScroll(0, 0);
        c.onScroll(0, 800);
        QCOMPARE(f.service.count(kSearch), 1);
        // At the end one more page is asked, whatever hasMore says, never two at once.
        c.onScroll(800, 800);
        QVERIFY(c.isLoadingMore());
        c.onScroll(800, 800);
        QVERIFY(spinUntil([&] { return !c.isLoadingMore(); }));
        QCOMPARE(f.service.count(kSearch), 2);
        // The offset is what was loaded, 19 or 20, not a page number times 20.
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("offset")), QString::number(firstPage));
        // The empty page ends the list.
        QVERIFY(!c.hasMore());
        QCOMPARE(c.projectList().size(), firstPage);
    }

    // Three loads fetch 20, 20 and 5 projects at offsets 0, 20 and 40, and joined they must equal
    // the service's list in order.
    void aFurtherPageAppendsAtTheOffsetOfWhatIsLoaded()
    {
        Fixture f;
        f.projects.live = FakeProjects::many(45);
        ProjectController c;
        await(c.loadProjectList(QString()));
        await(c.loadMore());
        await(c.loadMore());
        QCOMPARE(ids(c.projectList()), ids(f.projects.live));
        QStringList offsets;
        for (const auto &r : f.service.requests(kSearch))
            offsets << r.queryValue(QStringLiteral("offset"));
        QCOMPARE(offsets, (QStringList{"0", "20", "40"}));
        // Pages end inside a month: their groups are those of the whole list.
        QCOMPARE(c.groupList().size(), 7);
        // Grouping the finished list in one go is the yardstick: a month cut at row 20 or 40 must
        // continue its group instead of starting a second one.
        QVERIFY(c.groupList() == ProjectGrid::group(c.projectList(), [](const Project &p) { return p.createTime; }));
        QVERIFY(c.hasMore()); // the last page held 5: only an empty page ends it
    }

    // A reload (a new filter, keyword or refresh) drops every older reply.
    void aReloadSupersedesPagesInFlight()
    {
        Fixture f;
        f.projects.live = FakeProjects::many(45);
        // Indexes 0, 3, and so on up to 42 get status 3, which makes 15 projects. That is less
        // than a page, so the filtered list is complete after one reply.
        for (int i = 0; i < 45; i += 3)
            f.projects.live[i].insert(QStringLiteral("status"), 3);
        ProjectController c;
        await(c.loadProjectList(QString()));

        // Page 2 is slow; meanwhile the filter changes and its first page lands.
        f.projects.hold = [](const FakeService::Recorded &r) {
            return r.queryValue(QStringLiteral("offset")) == QLatin1String("20");
        };
        c.onScroll(500, 500);
        QVERIFY(f.service.waitForRequests(kSearch, 2));
        c.changeStatus(3);
        QVERIFY(spinUntil([&] { return c.projectList().size() == 15; }));
        // The reload clears the loading state itself, although the old page has not been answered
        // yet.
        QVERIFY(!c.isLoadingMore());
        QVERIFY(f.service.release());
        // The stale reply has to arrive before the checks below can prove that it was dropped.
        f.drain();
        for (const Project &p : std::as_const(c.projectList()))
            QCOMPARE(p.status, 3);
        QCOMPARE(c.projectList().size(), 15);
        QVERIFY(!c.hasMore());

        // A slower, older reload loses to a newer one, whichever lands last.
        f.projects.hold = [](const FakeService::Recorded &r) {
            return r.queryValue(QStringLiteral("status")) == QLatin1String("2");
        };
        c.changeStatus(2);
        // The fourth request, after the first load, the held page and the filter on 3. Waiting for
        // it makes sure the older reload is out before the newer one is sent.
        QVERIFY(f.service.waitForRequests(kSearch, 4));
        // Status 0 lists projects of every status, so the result must be the first 20 of the whole
        // list, even after the held reply for status 2 comes in.
        c.changeStatus(0);
        QVERIFY(spinUntil([&] { return c.projectList().size() == 20 && c.status() == 0; }));
        QVERIFY(f.service.release());
        f.drain();
        QCOMPARE(ids(c.projectList()), ids(f.projects.live.mid(0, 20)));

        // A page asked while a reload is on its way belongs to the old list too.
        f.projects.hold = [](const FakeService::Recorded &r) {
            return r.queryValue(QStringLiteral("offset")) == QLatin1String("0");
        };
        c.changeStatus(3);
        QVERIFY(f.service.waitForRequests(kSearch, 6));
        c.onScroll(500, 500); // offset 20 of the list on screen, answered at once
        f.drain();
        // The page's reply has landed and was dropped: the old list still shows its 20 projects
        // while the reload is pending.
        QCOMPARE(c.projectList().size(), 20);
        QVERIFY(f.service.release());
        QVERIFY(spinUntil([&] { return c.projectList().size() == 15; }));
        f.drain();
        QCOMPARE(c.projectList().size(), 15);
        QVERIFY(!c.isLoadingMore());
    }

    // A project is grouped under its own month, in list order.
    void grouping_data()
    {
        QTest::addColumn<QList<QDateTime>>("created");
        QTest::addColumn<QStringList>("groups");
        // Ten in the morning keeps these dates clear of midnight; the last row is the one that
        // tests the day boundary.
        const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); };
        QTest::newRow("one month") << QList<QDateTime>{day(2024, 3, 20), day(2024, 3, 2)} << QStringList{"03-2024:2"};
        QTest::newRow("months in order") << QList<QDateTime>{day(2024, 3, 20), day(2024, 3, 2), day(2024, 2, 9)}
                                         << QStringList{"03-2024:2", "02-2024:1"};
        // Groups follow the list, not the calendar: a month interrupted by another one starts a
        // new group with the same key.
        QTest::newRow("a month coming back heads its own group")
            << QList<QDateTime>{day(2024, 3, 20), day(2024, 2, 9), day(2024, 3, 1)}
            << QStringList{"03-2024:1", "02-2024:1", "03-2024:1"};
        QTest::newRow("the same month of another year")
            << QList<QDateTime>{day(2024, 3, 20), day(2023, 3, 20)} << QStringList{"03-2024:1", "03-2023:1"};
        // 16:30 UTC on 31 March is already 1 April in Shanghai.
        QTest::newRow("the local date decides")
            << QList<QDateTime>{QDateTime(QDate(2024, 3, 31), QTime(16, 30), Qt::UTC)} << QStringList{"04-2024:1"};
    }
    void grouping()
    {
        QFETCH(QList<QDateTime>, created);
        QFETCH(QStringList, groups);
        Fixture f;
        for (int i = 0; i < created.size(); ++i) {
            f.projects.live.append(at(i + 1, created[i]));
            f.projects.removed.append(at(i + 1, created[i]));
        }
        ProjectController c;
        RecycleController r; // by the time of the last change, alike
        await(c.loadProjectList(QString()));
        await(r.loadProjectList());
        QCOMPARE(groupsOf(c), groups);
        QCOMPARE(groupsOf(r), groups);
        // Every project sits in exactly one group, in list order.
        QList<qsizetype> rows;
        for (const ProjectGroup &g : std::as_const(c.groupList()))
            rows += g.rows;
        QCOMPARE(rows.size(), created.size());
        QVERIFY(std::is_sorted(rows.begin(), rows.end()));
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1280") << 1280 << 4;
        QTest::newRow("800") << 800 << 3;
        // The widest width for each number of columns, 247 apart: 1246 still has 3 and 1247 has 4,
        // up to 2234 with 7 and 2235 with 8. The rows around them show the limits: 800 is not
        // below 3, and 3840 is not above 8.
        const int bounds[] = {1246, 1493, 1740, 1987, 2234};
        for (int i = 0; i < 5; ++i) {
            QTest::addRow("%d", bounds[i]) << bounds[i] << 3 + i;
            QTest::addRow("%d", bounds[i] + 1) << bounds[i] + 1 << 4 + i;
        }
        QTest::newRow("3840") << 3840 << 8;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(ProjectGrid::columnCount(width), columns);
    }

    // "+" and "&" in a name search for themselves.
    void searchSendsTheKeywordAsTyped()
    {
        Fixture f;
        // Holds characters with a meaning inside a query, and a space. The second project has a
        // space where this one has "+", so a keyword whose plus arrived as a space could not find
        // the right one.
        const QString name = QStringLiteral("婚纱+写真&精修 =1%");
        f.projects.live = {FakeProjects::project(1, name), FakeProjects::project(2, QStringLiteral("婚纱 写真"))};
        ProjectController c;
        // The status is set first so that the search below carries both; the load this starts is
        // superseded by that search.
        c.changeStatus(2);
        await(c.loadProjectList(name));
        const FakeService::Recorded r = f.service.requests(kSearch).last();
        QCOMPARE(r.queryValue(QStringLiteral("keyword")), name);
        QCOMPARE(r.queryValue(QStringLiteral("status")), QStringLiteral("2"));
        // The decoded value alone does not show how the characters travelled, so the encoded query
        // is checked for both escapes.
        const QString raw = r.query.toString(QUrl::FullyEncoded);
        QVERIFY2(raw.contains(QLatin1String("%2B")) && raw.contains(QLatin1String("%26")), qPrintable(raw));
        QCOMPARE(ids(c.projectList()), QList<qint64>{1});
        QVERIFY(c.keyword().isEmpty()); // loading does not store the keyword
    }

    void eventsTouchOnlyLoadedProjects()
    {
        Fixture f;
        f.projects.live = FakeProjects::many(25);
        auto *c = ControllerRegistry::instance().put(std::make_unique<ProjectController>());
        // Nothing here calls a load: being put in the registry is what starts it. The names cover
        // all 25 projects, while the list holds just its first page of 20.
        QVERIFY(spinUntil([&] { return !c->isFirstLoad() && c->projectNames().size() == 25; }));
        QCOMPARE(c->projectList().size(), 20);

        // Updated: a loaded project is fetched again and replaced in place.
        f.projects.live[3].insert(QStringLiteral("title"), QStringLiteral("改名了"));
        bus().emit(Events::projectUpdated, Events::valueArg(4));
        QVERIFY(spinUntil([&] { return c->projectList()[3].title == QStringLiteral("改名了"); }));
        // One beyond the loaded pages is asked for, and changes nothing.
        const QList<qint64> before = ids(c->projectList());
        // Project 23 is on the second page, which is not loaded. The request is still sent, the
        // second on this path, but its reply finds no row to replace.
        bus().emit(Events::projectUpdated, Events::valueArg(23));
        QVERIFY(f.service.waitForRequests(kInfo, 2));
        f.drain();
        QCOMPARE(ids(c->projectList()), before);

        // Deleted: dropped from the list at once, no page asked.
        const int searches = f.service.count(kSearch);
        bus().emit(Events::projectDeleted, Events::valueArg(6));
        QCOMPARE(c->indexOf(6), -1);
        QCOMPARE(c->projectList().size(), 19);
        QCOMPARE(f.service.count(kSearch), searches);

        // A status change noticed by the poll: only type 1 is followed.
        f.projects.live[0].insert(QStringLiteral("status"), 3);
        // Project 2 changes on the service as well, but its notice below has type 2. If that were
        // followed, the row would show 4 instead of staying at 2.
        f.projects.live[1].insert(QStringLiteral("status"), 4);
        Noti other;
        other.type = 2;
        other.targetId = QStringLiteral("2");
        Noti changed;
        changed.type = 1;
        changed.targetId = QStringLiteral("1");
        const int infos = f.service.count(kInfo);
        bus().emit(Events::notificationCreated, QVariant::fromValue(QList<Noti>{other, changed}));
        QVERIFY(spinUntil([&] { return c->projectList()[0].status == 3; }));
        f.drain();
        // One fetch for the batch of two notices: only the one of type 1 leads to a request.
        QCOMPARE(f.service.count(kInfo), infos + 1);
        QCOMPARE(c->projectList()[1].status, 2);

        // Created and restored: the first page and the names again.
        const int names = f.service.count(kNames);
        // Two events, each asking for the first page and the names, so both counts rise by two.
        // The reload also refills the list from 19 to 20.
        bus().emit(Events::projectCreated);
        bus().emit(Events::projectUnDeleted, Events::valueArg(99));
        QVERIFY(f.service.waitForRequests(kSearch, searches + 2));
        QVERIFY(f.service.waitForRequests(kNames, names + 2));
        QVERIFY(spinUntil([&] { return c->projectList().size() == 20; }));

        // Closing leaves every event.
        ControllerRegistry::instance().remove<ProjectController>();
        // A listener left on the bus would be called after its controller is gone.
        for (const QString &e : {Events::projectCreated, Events::projectUpdated, Events::projectDeleted,
                                 Events::projectUnDeleted, Events::notificationCreated})
            QCOMPARE(bus().listenerCount(e), 0);
    }

    void create_data()
    {
        QTest::addColumn<qint64>("plan"); // 0: none
        QTest::addColumn<QStringList>("events");
        QTest::newRow("without a plan") << qint64(0) << QStringList{"projectCreated"};
        QTest::newRow("bound to a plan") << qint64(7007) << QStringList{"projectCreated", "planUpdated"};
    }
    void create()
    {
        QFETCH(qint64, plan);
        QFETCH(QStringList, events);
        const std::optional<qint64> planId = plan ? std::optional<qint64>(plan) : std::nullopt;
        Fixture f;
        f.service.on("POST", QStringLiteral("/project/create"),
                     FakeService::ok(FakeProjects::project(99, QStringLiteral("新项目"))));
        QStringList heard;
        // Both listeners write to one list, so the comparison below checks the order too: the
        // project event comes before the plan event.
        const auto created = EventBus::listener([&](const QVariant &) { heard << QStringLiteral("projectCreated"); });
        const auto planned = EventBus::listener([&](const QVariant &) { heard << QStringLiteral("planUpdated"); });
        bus().on(Events::projectCreated, created);
        bus().on(Events::planUpdated, planned);
        ProjectController c;
        const std::optional<Project> p = await(c.createProject(planId, QStringLiteral("新项目")));
        // The listeners capture locals of this test, so they come off before the first check that
        // could return early.
        bus().off(Events::projectCreated, created);
        bus().off(Events::planUpdated, planned);
        QVERIFY(p);
        QCOMPARE(p->id, 99);
        QCOMPARE(heard, events);
        const QJsonObject body = f.service.requests(QStringLiteral("/project/create")).last().json();
        QCOMPARE(body.value(QStringLiteral("title")).toString(), QStringLiteral("新项目"));
        // Without a plan the key is left out of the request altogether, not sent as 0 or null.
        QCOMPARE(body.contains(QStringLiteral("planId")), planId.has_value());
        if (planId)
            QCOMPARE(body.value(QStringLiteral("planId")).toInteger(), *planId);
    }

    void refusedCreationShowsTheMessage()
    {
        Fixture f;
        f.service.on("POST", QStringLiteral("/project/create"),
                     FakeService::envelope(QStringLiteral("0201"), QStringLiteral("项目名称不能为空")));
        // The controller is given this widget, and the notice must name it as its context.
        QWidget view;
        view.resize(600, 400);
        view.show();
        int created = 0;
        const auto listener = EventBus::listener([&](const QVariant &) { ++created; });
        bus().on(Events::projectCreated, listener);
        ProjectController c(&view);
        QVERIFY(!await(c.createProject(std::nullopt, QStringLiteral(" "))));
        bus().off(Events::projectCreated, listener);
        QCOMPARE(created, 0);
        QCOMPARE(f.shell.notices.size(), 1);
        QCOMPARE(f.shell.noticeContexts.first(), &view);
        QCOMPARE(f.shell.notices.first().title, QStringLiteral("失败："));
        QCOMPARE(f.shell.notices.first().content, QStringLiteral("项目名称不能为空"));
    }

    // A page that fails keeps what the list shows and says so: an empty list
    // would read as "no projects".
    void aFailedPageKeepsTheList_data()
    {
        QTest::addColumn<FakeService::Reply>("failure");
        QTest::newRow("HTTP 500") << FakeService::status(500);
        QTest::newRow("refused") << FakeService::envelope(QStringLiteral("0500"), QStringLiteral("服务维护中"));
    }
    void aFailedPageKeepsTheList()
    {
        QFETCH(FakeService::Reply, failure);
        Fixture f;
        f.projects.live = FakeProjects::many(20);
        f.projects.removed = FakeProjects::many(20, 100);
        ProjectController c;
        RecycleController r;
        await(c.loadProjectList(QString()));
        await(r.loadProjectList());
        // Takes away the handler of the fake projects, so that the two failing replies below
        // answer from here on.
        f.service.setHandler({});
        f.service.on("GET", kSearch, failure);
        f.service.on("GET", kRemoved, failure);

        // Pages first, then reloads: the failed reload must neither empty the list nor clear the
        // failure of the page, since both are checked afterwards.
        await(c.loadMore());
        await(r.loadMore());
        await(c.loadProjectList(QString()));
        await(r.loadProjectList());
        // Both controllers share the base class, so one set of checks covers the live list and the
        // recycle bin.
        for (const ProjectListController *list :
             {static_cast<ProjectListController *>(&c), static_cast<ProjectListController *>(&r)}) {
            QVERIFY(list->isMoreFailed());
            QVERIFY(list->hasMore()); // the end asks again
            QVERIFY(list->isLoadFailed());
            QCOMPARE(list->projectList().size(), 20);
        }

        // A list that never loaded stays "not loaded yet", failed.
        ProjectController fresh;
        await(fresh.loadProjectList(QString()));
        QVERIFY(fresh.isLoadFailed());
        QVERIFY(fresh.isFirstLoad());

        // Once a reload works, the failure is over.
        f.projects.serve(f.service);
        await(c.loadProjectList(QString()));
        await(r.loadProjectList());
        QVERIFY(!c.isLoadFailed() && !c.isMoreFailed());
        QVERIFY(!r.isLoadFailed() && !r.isMoreFailed());
    }

    void closingWhileALoadIsInFlight()
    {
        Fixture f;
        f.projects.live = FakeProjects::many(20);
        f.projects.removed = FakeProjects::many(3, 100);
        // Holds every reply, so both controllers are closed with all their requests still open.
        f.projects.hold = [](const FakeService::Recorded &) { return true; };
        ControllerRegistry::instance().put(std::make_unique<ProjectController>());
        ControllerRegistry::instance().put(std::make_unique<RecycleController>());
        QVERIFY(f.service.waitForRequests(3)); // both lists and the names
        ControllerRegistry::instance().remove<ProjectController>();
        ControllerRegistry::instance().remove<RecycleController>();
        // Runs the deferred deletes now, so the controllers are really gone before the first reply
        // is let through.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // release() returns false once nothing is held, which ends the loop. There is nothing to
        // compare afterwards: the test passes if the late replies do no harm.
        while (f.service.release()) {
        }
        f.drain(); // nothing is touched after it went
    }

    void recycleBinReloadsOnAnyProjectEvent()
    {
        Fixture f;
        f.projects.removed = FakeProjects::many(30, 100);
        auto *c = ControllerRegistry::instance().put(std::make_unique<RecycleController>());
        QVERIFY(spinUntil([&] { return c->projectList().size() == 20; }));
        QVERIFY(c->hasMore());
        // The second page brings the list to 30, so the first event below visibly cuts it back to
        // 20.
        await(c->loadMore());
        QCOMPARE(c->projectList().size(), 30);
        int expected = f.service.count(kRemoved);
        for (const QString &e :
             {Events::projectCreated, Events::projectUpdated, Events::projectDeleted, Events::projectUnDeleted}) {
            // From the second event on the list has 20 projects before and after the reload, so
            // its size cannot show that the reply has landed; the counter can.
            const quint64 landed = c->landedReloads();
            bus().emit(e, Events::valueArg(1));
            ++expected;
            QVERIFY2(f.service.waitForRequests(kRemoved, expected), qPrintable(e));
            QCOMPARE(f.service.requests(kRemoved).last().queryValue(QStringLiteral("offset")), QStringLiteral("0"));
            // The first page again; the pages beyond it are dropped.
            QVERIFY(spinUntil([&] { return c->landedReloads() == landed + 1; }));
            QCOMPARE(c->projectList().size(), 20);
        }
        ControllerRegistry::instance().remove<RecycleController>();
        QCOMPARE(bus().listenerCount(Events::projectUpdated), 0);
    }
};

// The test shows a QWidget, which needs the application object that this macro sets up along with
// main().
QTEST_MAIN(TestProjectController)
#include "tst_project_controller.moc"
