// The lists of portfolios and packages: categories with the synthetic first
// entry, paging, counts after create and delete, the events, the order-number
// move as the service hears it, and reloads that supersede pages in flight.
// Each behaviour runs for both kinds.

#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_controller.h"
#include "event_bus.h"
#include "fake_catalog.h"
#include "fake_service.h"
#include "test_env.h"

#include <QTest>

namespace {

// What the shell was asked to tell.
class RecordingShell final : public Shell
{
public:
    QStringList titles;
    void notify(QObject *, const Notice &notice) override { titles << notice.title; }
    Loading showLoading(QObject *) override { return {}; }
    // Each question is answered yes at once, so a controller that asks before acting goes on
    // without a user.
    QCoro::Task<bool> confirm(QObject *, Confirmation) override { co_return true; }
};

// One controller of the chosen kind with its own service, catalog and recording shell. Members are
// destroyed in reverse order of declaration, so the controller goes before all it was wired to and
// the environment goes last. Holding it by the base type lets a test run the same steps for both
// kinds.
struct Fixture
{
    TestEnv env;
    FakeService service;
    FakeCatalog catalog;
    RecordingShell shell;
    QObject view; // the pane, as far as messages go
    std::unique_ptr<ItemListControllerBase> controller;

    explicit Fixture(const QString &kind, int items = 7)
        : catalog(kind)
    {
        // The service has to run and the environment to point at it before the controller is
        // built, and the catalog is filled before start() sends the first request. The shell is
        // registered by address, which is why the destructor takes it back.
        service.start();
        env.useService(service);
        env.writeVersionKeys();
        catalog.fill(items);
        catalog.serve(service);
        ControllerRegistry::instance().setShell(&shell);
        if (catalog.isCombo())
            controller = std::make_unique<ComboController>(&view);
        else
            controller = std::make_unique<PortfolioController>(&view);
    }
    ~Fixture()
    {
        // Closing comes before destruction, and both before the shell is unregistered, so the
        // controller never outlives the shell it may speak to. The handler is emptied last because
        // replies still on their way may need it.
        if (controller)
            controller->onClose();
        controller.reset();
        ControllerRegistry::instance().setShell(nullptr);
        waitForQuiet(&service); // replies on their way land before the service goes
        service.setHandler({});
    }

    [[nodiscard]] QString listPath() const { return catalog.path(QStringLiteral("/list")); }
    [[nodiscard]] QString reorderPath() const { return catalog.path(QStringLiteral("/reorder")); }
    [[nodiscard]] QString deletedEvent() const
    {
        return catalog.isCombo() ? Events::comboDeleted : Events::portfolioDeleted;
    }
    [[nodiscard]] QString updatedEvent() const
    {
        return catalog.isCombo() ? Events::comboUpdated : Events::portfolioUpdated;
    }

    void start()
    {
        controller->onInit();
        QVERIFY(spinUntil([this] { return !controller->isLoading(); }));
    }
    [[nodiscard]] QList<qint64> counts() const
    {
        // Entry 0 is the synthetic total and the service's categories follow, so {42, 2, 2, 2}
        // reads as 42 in all and two in each of three categories.
        QList<qint64> out;
        for (int i = 0; i < controller->categoryCount(); ++i)
            out << controller->categoryItemCount(i);
        return out;
    }
    [[nodiscard]] QList<qint64> ids() const
    {
        QList<qint64> out;
        for (int i = 0; i < controller->itemCount(); ++i)
            out << controller->itemId(i);
        return out;
    }
    // Creates one item the way the pane does; true when one came back.
    bool create()
    {
        // The two create calls differ in name and arguments, so the concrete type is probed. A
        // failed dynamic_cast can only mean the combo controller, since the constructor builds no
        // third kind; that is what the static_cast below rests on.
        if (auto *p = dynamic_cast<PortfolioController *>(controller.get()))
            return await(p->createPortfolio(QStringLiteral("新作品"), QStringLiteral("简介"))).has_value();
        return await(static_cast<ComboController *>(controller.get())->createCombo(QStringLiteral("新套系")))
            .has_value();
    }
};

void addKinds()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

class TestItemListControllers : public QObject
{
    Q_OBJECT
private slots:
    void startShowsAllFirst_data()
    {
        addKinds();
        QTest::newRow("portfolios") << QStringLiteral("portfolio");
        QTest::newRow("packages") << QStringLiteral("combo");
    }
    void startShowsAllFirst()
    {
        QFETCH(QString, kind);
        Fixture f(kind);
        // Seven items are loaded but the service claims 42, so a total worked out from the page
        // would show 7 and fail. Of the seven, two fall in each category and one, id 4, in none.
        f.catalog.total = 42; // the total is the service's, not the page's
        f.start();
        const ItemListControllerBase &c = *f.controller;
        QCOMPARE(c.categoryCount(), 4);
        QCOMPARE(c.categoryTitle(0),
                 kind == QLatin1String("combo") ? QStringLiteral("全部套系") : QStringLiteral("全部作品"));
        QCOMPARE(f.counts(), (QList<qint64>{42, 2, 2, 2}));
        QCOMPARE(c.categoryTitle(1), QStringLiteral("婚纱"));
        QCOMPARE(c.current(), 0);
        QCOMPARE(f.ids(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
        const FakeService::Recorded page = f.service.requests(f.listPath()).last();
        // The whole query is compared as text, so an added, missing or reordered parameter fails
        // the test. The synthetic entry asks with category 0.
        QCOMPARE(page.query.toString(), QStringLiteral("catId=0&offset=0&limit=20")); // no "status" for packages
    }

    void failuresLeaveOnlyTheTotalEntry()
    {
        Fixture f(QStringLiteral("portfolio"));
        f.service.setHandler({});
        // Categories, counts and list all answer 500, yet loading must still come to an end,
        // because start() waits for it. What is left is the synthetic entry with a total of 0, and
        // the shell hears nothing: a failed load is silent here, unlike a refused create.
        f.service.on("GET", f.catalog.path(QStringLiteral("/category/list")), FakeService::status(500));
        f.service.on("GET", f.catalog.path(QStringLiteral("/count")), FakeService::status(500));
        f.service.on("GET", f.listPath(), FakeService::status(500));
        f.start();
        QCOMPARE(f.controller->categoryCount(), 1);
        QCOMPARE(f.counts(), QList<qint64>{0});
        QCOMPARE(f.controller->itemCount(), 0);
        QVERIFY(f.shell.titles.isEmpty());
    }

    // The total rises once; the current category too when it is not the first.
    void createCounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<qint64>("catIdSent");
        for (const QString &kind : {QStringLiteral("portfolio"), QStringLiteral("combo")}) {
            const QByteArray k = kind.toLatin1();
            QTest::newRow(k + " in all") << kind << 0 << true << QList<qint64>{8, 2, 2, 2} << qint64(0);
            // Index 2 is the second real category, whose id on the service is 12. A create there
            // lifts the total from 7 to 8 and index 2 from 2 to 3; under the synthetic entry only
            // the total moves, and catId goes out as 0.
            QTest::newRow(k + " in the second category")
                << kind << 2 << true << QList<qint64>{8, 2, 3, 2} << qint64(12);
            QTest::newRow(k + " refused") << kind << 2 << false << QList<qint64>{7, 2, 2, 2} << qint64(12);
        }
    }
    void createCounts()
    {
        QFETCH(QString, kind);
        QFETCH(int, current);
        QFETCH(bool, accepted);
        QFETCH(QList<qint64>, counts);
        QFETCH(qint64, catIdSent);
        Fixture f(kind);
        f.start();
        await(f.controller->changeCurrent(current));
        const QString createPath = f.catalog.path(QStringLiteral("/create"));
        if (!accepted)
            f.catalog.refuse << createPath;
        // Counted after the category change, whose own page request would otherwise pass for the
        // reload that follows a create.
        const int pages = f.service.count(f.listPath());
        QCOMPARE(f.create(), accepted);
        QCOMPARE(f.counts(), counts);
        QCOMPARE(f.service.requests(createPath).last().json().value(QStringLiteral("catId")).toInteger(), catIdSent);
        QCOMPARE(f.shell.titles, accepted ? QStringList() : QStringList{QStringLiteral("系统繁忙，请稍后再试")});
        // A created item brings the first page again; a refused one changes nothing.
        QVERIFY(f.service.waitForRequests(f.listPath(), pages + (accepted ? 1 : 0)));
        QCOMPARE(f.controller->current(), current);
    }

    // The total falls in every case; the item's category when the item is loaded and has one.
    void deleteCounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<QList<qint64>>("ids");
        for (const QString &kind : {QStringLiteral("portfolio"), QStringLiteral("combo")}) {
            const QByteArray k = kind.toLatin1();
            // Item 2 belongs to the category at index 2, so 7, 2, 2, 2 becomes 6, 2, 1, 2. Item 4
            // has no category, and that of 99 can't be read from the loaded list, so for both the
            // total alone falls.
            QTest::newRow(k + " with a category")
                << kind << qint64(2) << QList<qint64>{6, 2, 1, 2} << QList<qint64>{1, 3, 4, 5, 6, 7};
            QTest::newRow(k + " without one")
                << kind << qint64(4) << QList<qint64>{6, 2, 2, 2} << QList<qint64>{1, 2, 3, 5, 6, 7};
            QTest::newRow(k + " not loaded")
                << kind << qint64(99) << QList<qint64>{6, 2, 2, 2} << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
        }
    }
    void deleteCounts()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, id);
        QFETCH(QList<qint64>, counts);
        QFETCH(QList<qint64>, ids);
        Fixture f(kind);
        f.start();
        // The counts are compared straight after emit() with no spinning, so the handler must do
        // its work within the call, from what is already loaded and not from a fresh reply.
        bus().emit(f.deletedEvent(), id);
        QCOMPARE(f.counts(), counts);
        QCOMPARE(f.ids(), ids);
    }

    // Dropping and pinning: the local order first, then the ids the service hears.
    void reorderTellsTheIds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<qint64>>("sent");
        for (const QString &kind : {QStringLiteral("portfolio"), QStringLiteral("combo")}) {
            const QByteArray k = kind.toLatin1();
            // The moved item is taken out and put in at its target index: moving 0 to 2 in 1, 2,
            // 3, 4 leaves 2, 3, 4 and then gives 2, 3, 1, 4. The ids sent are the moved one and
            // the one that stood at the target before the move, here 1 and 3.
            QTest::newRow(k + " towards the end") << kind << 0 << 2 << QList<qint64>{2, 3, 1, 4} << QList<qint64>{1, 3};
            QTest::newRow(k + " towards the start")
                << kind << 3 << 1 << QList<qint64>{1, 4, 2, 3} << QList<qint64>{4, 2};
            // A drop on its own place is not filtered out by reorder(): the request still goes,
            // with the same id twice.
            QTest::newRow(k + " on its own place")
                << kind << 1 << 1 << QList<qint64>{1, 2, 3, 4} << QList<qint64>{2, 2};
        }
    }
    void reorderTellsTheIds()
    {
        QFETCH(QString, kind);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<qint64>, sent);
        Fixture f(kind, 4);
        f.catalog.refuse << f.reorderPath(); // the answer is not looked at
        f.start();
        await(f.controller->reorder(from, to));
        QCOMPARE(f.ids(), ids);
        const QJsonObject body = f.service.requests(f.reorderPath()).last().json();
        QCOMPARE((QList<qint64>{body.value(QStringLiteral("oldId")).toInteger(),
                                body.value(QStringLiteral("newId")).toInteger()}),
                 sent);
    }

    void pinToTop()
    {
        Fixture f(QStringLiteral("combo"), 4);
        f.start();
        // Three calls but one request: pinning the first item, or one that is not loaded, sends
        // nothing. Item 3 goes ahead of the rest, so newId is 1, the item that was on top before.
        f.controller->reorderToTop(1);  // first already
        f.controller->reorderToTop(99); // not loaded
        f.controller->reorderToTop(3);
        QVERIFY(f.service.waitForRequests(f.reorderPath(), 1));
        QCOMPARE(f.ids(), (QList<qint64>{3, 1, 2, 4}));
        const QJsonObject body = f.service.requests(f.reorderPath()).constFirst().json();
        QCOMPARE(body.value(QStringLiteral("oldId")).toInteger(), 3);
        QCOMPARE(body.value(QStringLiteral("newId")).toInteger(), 1);
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(f.service.count(f.reorderPath()), 1);
    }

    // No end-of-list flag: every arrival at the end asks again at the same offset.
    void loadMoreAtTheEnd()
    {
        Fixture f(QStringLiteral("portfolio"), 25);
        f.start();
        QCOMPARE(f.controller->itemCount(), 20);
        f.controller->onScroll(0, 0); // the top is no end
        f.controller->onScroll(300, 900);
        QCOMPARE(f.service.count(f.listPath()), 1);

        // Holding the reply keeps the further page in flight, so the second scroll arrives while
        // isLoadingMore() is true. It must be dropped, which leaves two requests in all: the first
        // page and the one at offset 20.
        f.catalog.hold = [&f](const FakeService::Recorded &r) { return r.path == f.listPath(); };
        f.controller->onScroll(900, 900);
        f.controller->onScroll(900, 900); // one at a time
        QVERIFY(f.service.waitForRequests(f.listPath(), 2));
        QVERIFY(f.controller->isLoadingMore());
        QVERIFY(f.service.release(f.listPath()));
        QVERIFY(spinUntil([&f] { return !f.controller->isLoadingMore(); }));
        QCOMPARE(f.controller->itemCount(), 25);
        QCOMPARE(f.service.count(f.listPath()), 2);
        QCOMPARE(f.service.requests(f.listPath()).last().queryValue(QStringLiteral("offset")), QStringLiteral("20"));

        f.catalog.hold = {};
        // With all 25 loaded, each arrival asks at offset 25 and gets nothing new, so two rounds
        // bring the requests from 2 to 4 while the items stay at 25. Each round waits for its page
        // to end, since a scroll during one is ignored.
        for (int i = 0; i < 2; ++i) {
            f.controller->onScroll(900, 900);
            QVERIFY(spinUntil([&f] { return !f.controller->isLoadingMore(); }));
        }
        QCOMPARE(f.service.count(f.listPath()), 4);
        QCOMPARE(f.service.requests(f.listPath()).last().queryValue(QStringLiteral("offset")), QStringLiteral("25"));
        QCOMPARE(f.controller->itemCount(), 25);
    }

    // A page asked before a change of category belongs to the old list.
    void reloadSupersedesAPageInFlight()
    {
        Fixture f(QStringLiteral("portfolio"), 30);
        f.start();
        // Only offset 20 is held: the reload asks at offset 0 and gets through, so the old page is
        // still waiting when the new list is complete.
        f.catalog.hold = [&f](const FakeService::Recorded &r) {
            return r.path == f.listPath() && r.queryValue(QStringLiteral("offset")) == QLatin1String("20");
        };
        f.controller->onScroll(900, 900);
        QVERIFY(f.service.waitForRequests(f.listPath(), 2));
        await(f.controller->changeCurrent(1));
        const QList<qint64> shown = f.ids();
        // The reload itself must clear the further-page state, before the late reply is released.
        QVERIFY(!f.controller->isLoadingMore());
        QVERIFY(f.service.release(f.listPath()));
        QVERIFY(waitForQuiet(&f.service)); // the old list's page has landed
        QCOMPARE(f.ids(), shown);
    }

    void categoryChangeReturnsToTheFirst_data()
    {
        addKinds();
        QTest::newRow("catChanged") << QStringLiteral("portfolio");
        QTest::newRow("catComboChanged") << QStringLiteral("combo");
    }
    void categoryChangeReturnsToTheFirst()
    {
        QFETCH(QString, kind);
        Fixture f(kind);
        f.start();
        await(f.controller->changeCurrent(2));
        QCOMPARE(f.controller->current(), 2);
        // One of three categories goes from the service, so the reload shows the synthetic entry
        // and two more, 3 in all. The current index is back at 0 within emit(), before any reply,
        // because an old index need not name the same category in the new list.
        f.catalog.categories.removeLast();
        const int pages = f.service.count(f.listPath());
        bus().emit(kind == QLatin1String("combo") ? Events::catComboChanged : Events::catChanged);
        QCOMPARE(f.controller->current(), 0);
        QVERIFY(spinUntil([&f] { return f.controller->categoryCount() == 3; }));
        QVERIFY(f.service.waitForRequests(f.listPath(), pages + 1));
        QCOMPARE(f.service.requests(f.listPath()).last().queryValue(QStringLiteral("catId")), QStringLiteral("0"));
        QVERIFY(spinUntil([&f] { return f.controller->itemCount() == 7; }));
    }

    void updateReplacesOnlyALoadedItem()
    {
        Fixture f(QStringLiteral("combo"), 3);
        f.start();
        f.catalog.items[1].insert(QStringLiteral("title"), QStringLiteral("改过"));
        // Both events cost one info request, the loaded id and the unknown one alike, hence infos
        // + 2. The reply for 2 replaces the item in its place and leaves the counts alone; the
        // reply for 99 must be dropped and not appended.
        const int infos = f.service.count(f.catalog.infoPath());
        bus().emit(f.updatedEvent(), qint64(2));
        auto *c = static_cast<ComboController *>(f.controller.get());
        QVERIFY(spinUntil([c] { return c->comboList().at(1).title == QStringLiteral("改过"); }));
        QCOMPARE(f.counts(), (QList<qint64>{3, 1, 1, 1}));
        bus().emit(f.updatedEvent(), qint64(99));
        QVERIFY(f.service.waitForRequests(f.catalog.infoPath(), infos + 2));
        QVERIFY(waitForQuiet(&f.service)); // the unknown item's reply has landed
        QCOMPARE(f.ids(), (QList<qint64>{1, 2, 3}));
    }
};

QTEST_MAIN(TestItemListControllers)
#include "tst_item_list_controllers.moc"
