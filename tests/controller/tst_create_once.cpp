// A create whose answer is lost after the service acted: a project, a
// portfolio, a package, a category and a plan, each through its controller
// over real HTTP. The new record is found in the list and taken as made; the
// user hears "网络不佳" only when it is not there, and retrying then makes
// it once. While the list cannot be read before the create, nothing is sent.
// The fake counts the creates it received.

#include "business_samples.h"
#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_category_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "controller/project/project_controller.h"
#include "controller/schedule/plan_edit_controller.h"
#include "event_bus.h"
#include "fake_clock.h"
#include "fake_projects.h"
#include "fake_schedule.h"
#include "fake_service.h"
#include "recording_shell.h"
#include "service/create_lookup.h"
#include "service/http_client.h"
#include "service/lost_answers.h"
#include "service/session.h"
#include "test_env.h"

#include <QTest>
#include <QWidget>

namespace {

const QDate kDay(2024, 3, 13);
const QString kDesc = QStringLiteral("春日");
const QString kMobile = QStringLiteral("13800138000");
constexpr qint64 kNamesakeId = 400;

enum class Answer
{
    Normal,
    HangUp,        // the connection closes once the service acted
    HeldPastWait,  // the answer comes only after the program stopped waiting
    HeldSignedOut, // as the last, and the photographer signs out and in again meanwhile
    Unreadable,    // "0000" with a record that cannot be read
    HeldUnacted    // held before the service acts: it acts when the test lets it land
};

// One kind of record: where it is listed and created, how the service lists
// a record made from a create's body, and the fields a create of `title` sends.
struct Kind
{
    QString list;
    QString create;
    std::function<QJsonObject(qint64 id, const QJsonObject &sent)> record;
    std::function<QJsonObject(const QString &title)> sent;
};

Kind kindOf(const QString &name)
{
    if (name == QLatin1String("project"))
        return {QStringLiteral("/project/list/search"), QStringLiteral("/project/create"),
                [](qint64 id, const QJsonObject &sent) {
                    return FakeProjects::project(id, sent.value(QStringLiteral("title")).toString());
                },
                [](const QString &title) {
                    return QJsonObject{{QStringLiteral("title"), title}};
                }};
    if (name == QLatin1String("portfolio"))
        return {QStringLiteral("/portfolio/list"), QStringLiteral("/portfolio/create"),
                [](qint64 id, const QJsonObject &sent) {
                    QJsonObject o = Samples::portfolio(id);
                    o.insert(QStringLiteral("title"), sent.value(QStringLiteral("title")));
                    o.insert(QStringLiteral("desc"), sent.value(QStringLiteral("desc")));
                    o.insert(QStringLiteral("category"), QJsonValue::Null);
                    return o;
                },
                [](const QString &title) {
                    return QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("desc"), kDesc}};
                }};
    if (name == QLatin1String("combo"))
        return {QStringLiteral("/combo/list"), QStringLiteral("/combo/create"),
                [](qint64 id, const QJsonObject &sent) {
                    return Samples::with(Samples::combo(id), QStringLiteral("title"),
                                         sent.value(QStringLiteral("title")));
                },
                [](const QString &title) {
                    return QJsonObject{{QStringLiteral("title"), title}};
                }};
    if (name == QLatin1String("category"))
        return {QStringLiteral("/portfolio/category/list"), QStringLiteral("/portfolio/category/create"),
                [](qint64 id, const QJsonObject &sent) {
                    return Samples::with(Samples::portfolioCategory(id), QStringLiteral("title"),
                                         sent.value(QStringLiteral("title")));
                },
                [](const QString &title) {
                    return QJsonObject{{QStringLiteral("title"), title}};
                }};
    return {QStringLiteral("/plan/list/day"), QStringLiteral("/plan/save"),
            [](qint64 id, const QJsonObject &sent) {
                QJsonObject p = FakeSchedule::plan(id, sent.value(QStringLiteral("time")).toInteger(),
                                                   sent.value(QStringLiteral("name")).toString());
                p.insert(QStringLiteral("mobile"), sent.value(QStringLiteral("mobile")));
                return p;
            },
            [](const QString &title) {
                return QJsonObject{{QStringLiteral("name"), title},
                                   {QStringLiteral("mobile"), kMobile},
                                   {QStringLiteral("time"), FakeSchedule::at(kDay, 9)}};
            }};
}

// The service's records of one kind, its list and its create.
struct Store
{
    Kind kind;
    QList<QJsonObject> records;
    bool acts = true;
    bool listDown = false;
    Answer answer = Answer::Normal;
    qint64 nextId = 500;
    QList<QJsonObject> landing; // held creates the service has not acted on yet

    QJsonArray listed(const FakeService::Recorded &r) const
    {
        QList<QJsonObject> hits;
        const QString keyword = r.queryValue(QStringLiteral("keyword"));
        for (const QJsonObject &o : records) {
            if (o.value(QStringLiteral("title")).toString().contains(keyword))
                hits.append(o);
        }
        const bool paged = r.query.hasQueryItem(QStringLiteral("limit"));
        const qsizetype offset = r.queryValue(QStringLiteral("offset")).toLongLong();
        const qsizetype limit = paged ? r.queryValue(QStringLiteral("limit")).toLongLong() : hits.size();
        QJsonArray out;
        for (qsizetype i = offset; i < hits.size() && i < offset + limit; ++i)
            out.append(hits.at(i));
        return out;
    }

    std::optional<FakeService::Reply> handle(const FakeService::Recorded &r)
    {
        if (r.path == kind.list)
            return listDown ? FakeService::status(500) : FakeService::ok(listed(r));
        if (r.path != kind.create)
            return std::nullopt;
        if (answer == Answer::HeldUnacted) {
            landing.append(r.json());
            return FakeService::held(FakeService::ok());
        }
        QJsonObject made;
        if (acts) {
            made = kind.record(nextId++, r.json());
            records.append(made);
        }
        switch (answer) {
        case Answer::HangUp:
            return FakeService::hangUp();
        case Answer::HeldPastWait:
        case Answer::HeldSignedOut:
            return FakeService::held(FakeService::ok(made));
        case Answer::Unreadable:
            return FakeService::ok(QJsonObject{{QStringLiteral("id"), made.value(QStringLiteral("id"))}});
        case Answer::Normal:
        case Answer::HeldUnacted:
            break;
        }
        return FakeService::ok(made);
    }

    // The held creates reach the service, which acts on them now.
    void land()
    {
        for (const QJsonObject &sent : std::as_const(landing))
            records.append(kind.record(nextId++, sent));
        landing.clear();
    }

    // The records that look like `sent`, but the one there before.
    [[nodiscard]] QList<qint64> madeLike(const QJsonObject &sent) const
    {
        QList<qint64> out;
        for (const QJsonObject &o : records) {
            const qint64 id = o.value(QStringLiteral("id")).toInteger();
            bool same = id != kNamesakeId;
            for (auto it = sent.begin(); it != sent.end(); ++it)
                same = same && o.value(it.key()).toVariant() == it.value().toVariant();
            if (same)
                out << id;
        }
        return out;
    }
};

// What a create flow came to: done (the record shown), and its id when the
// flow hands one over.
struct Outcome
{
    bool done = false;
    qint64 id = 0;
};

QCoro::Task<Outcome> createProject(ProjectController *c, QString title)
{
    const std::optional<Project> p = co_await c->createProject(std::nullopt, title);
    co_return Outcome{p.has_value(), p ? p->id : 0};
}

QCoro::Task<Outcome> createPortfolio(PortfolioController *c, QString title)
{
    const std::optional<Portfolio> p = co_await c->createPortfolio(title, kDesc);
    co_return Outcome{p.has_value(), p ? p->id : 0};
}

QCoro::Task<Outcome> createCombo(ComboController *c, QString title)
{
    const std::optional<ComboSimple> p = co_await c->createCombo(title);
    co_return Outcome{p.has_value(), p ? p->id : 0};
}

// Done when the change was announced; the list the dialog shows is checked apart.
QCoro::Task<Outcome> createCategory(PortfolioCategoryController *c, QString title, int *announced)
{
    const int before = *announced;
    co_await c->createCat(title);
    co_return Outcome{*announced > before, 0};
}

QCoro::Task<Outcome> createPlan(PlanEditController *c, QString *message)
{
    const Result<Plan> r = co_await c->savePlan();
    if (!r.isOk())
        *message = r.message;
    co_return Outcome{r.isOk(), r.data ? r.data->id : 0};
}

struct Fixture
{
    TestEnv env;
    FakeClock clock{FakeSchedule::at(QDate(2024, 3, 10), 16, 20)};
    FakeService service;
    RecordingShell shell;
    QWidget view;
    Store store;
    QString kindName;
    QString title;
    int announced = 0;
    QString planMessage;
    EventBus::Listener catChanged = EventBus::listener([this](const QVariant &) { ++announced; });

    std::unique_ptr<ProjectController> projects;
    std::unique_ptr<PortfolioController> portfolios;
    std::unique_ptr<ComboController> combos;
    std::unique_ptr<PortfolioCategoryController> categories;
    std::unique_ptr<PlanEditController> plan;

    Fixture(const QString &kind, const QString &name)
        : store{kindOf(kind)}
        , kindName(kind)
        , title(name)
    {
        clock.install();
        signIn(QStringLiteral("t"));
        service.start();
        env.useService(service);
        env.writeVersionKeys();
        service.setHandler([this](const FakeService::Recorded &r) { return store.handle(r); });
        bus().on(Events::catChanged, catChanged);
        if (kind == QLatin1String("project")) {
            projects = std::make_unique<ProjectController>(&view);
        } else if (kind == QLatin1String("portfolio")) {
            portfolios = std::make_unique<PortfolioController>(&view);
        } else if (kind == QLatin1String("combo")) {
            combos = std::make_unique<ComboController>(&view);
        } else if (kind == QLatin1String("category")) {
            categories = std::make_unique<PortfolioCategoryController>();
            categories->setContext(&view);
        } else {
            plan = std::make_unique<PlanEditController>(PlanEditController::Input{.day = DateModel::fromDate(kDay)});
            await(plan->init());
            plan->setName(title);
            plan->setMobile(kMobile);
        }
    }
    ~Fixture()
    {
        spinUntil([] { return HttpClient::openExchanges() == 0; });
        Session::instance().signOut();
        bus().off(Events::catChanged, catChanged);
        ControllerRegistry::instance().clear();
        service.setHandler({});
        Clock::setInstance(nullptr);
    }

    static void signIn(const QString &token)
    {
        Photog p;
        p.id = 1;
        p.sessionToken = token;
        p.mobileNum = kMobile;
        QVERIFY(await(Session::instance().signIn(p)));
    }

    // Starts the user's create: the dialog confirmed with `title`.
    std::shared_ptr<std::optional<Outcome>> start()
    {
        if (projects)
            return launch(createProject(projects.get(), title));
        if (portfolios)
            return launch(createPortfolio(portfolios.get(), title));
        if (combos)
            return launch(createCombo(combos.get(), title));
        if (categories)
            return launch(createCategory(categories.get(), title, &announced));
        return launch(createPlan(plan.get(), &planMessage));
    }

    // One create to its end; a held answer is waited for as the program
    // does, then let through once the program has its outcome.
    std::optional<Outcome> create()
    {
        const int creates = service.count(store.kind.create);
        const auto outcome = start();
        if (store.answer == Answer::HeldUnacted) {
            if (!spinUntil([&] { return service.count(store.kind.create) > creates && service.heldCount() > 0; }))
                return std::nullopt;
            clock.advance(HttpClient::kTimeout + std::chrono::milliseconds(1));
            if (!spinUntil([&] { return outcome->has_value(); }))
                return std::nullopt;
            waitForQuiet(&service);
            return **outcome;
        }
        if (store.answer == Answer::HeldPastWait || store.answer == Answer::HeldSignedOut) {
            if (!spinUntil([&] { return service.count(store.kind.create) > creates && service.heldCount() > 0; }))
                return std::nullopt;
            if (store.answer == Answer::HeldSignedOut) {
                Session::instance().signOut();
                signIn(QStringLiteral("t2"));
            }
            clock.advance(HttpClient::kTimeout + std::chrono::milliseconds(1));
        }
        if (!spinUntil([&] { return outcome->has_value(); }))
            return std::nullopt;
        if (service.heldCount() > 0)
            service.release();
        waitForQuiet(&service);
        return **outcome;
    }

    // What the user was told of failures.
    [[nodiscard]] QString told() const { return shell.texts().join(u';') + QLatin1Char(';') + planMessage; }
};

} // namespace

class TestCreateOnce : public QObject
{
    Q_OBJECT

private slots:
    void aLostAnswerIsSettledByTheList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("namesake"); // a record like it is there before
        QTest::addColumn<bool>("acts");     // the service makes the record
        QTest::addColumn<int>("answer");
        // The list cannot be read from the create on (1), or from before it
        // (2), until the user retries.
        QTest::addColumn<int>("listDown");
        QTest::addColumn<bool>("doneAtOnce");
        QTest::addColumn<int>("creates"); // the service received, the user's retry included

        const int lost = int(Answer::HangUp);
        const int held = int(Answer::HeldPastWait);
        for (const QString kind : {"project", "portfolio", "combo", "category", "plan"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(kind), name);
            };
            row("acted, answer lost") << kind << false << true << lost << 0 << true << 1;
            row("acted, answer held past the wait") << kind << false << true << held << 0 << true << 1;
            row("acted, answer held, signed out and in meanwhile")
                << kind << false << true << int(Answer::HeldSignedOut) << 0 << false << 1;
            row("acted, record unreadable") << kind << false << true << int(Answer::Unreadable) << 0 << true << 1;
            row("not acted, answer lost") << kind << false << false << lost << 0 << false << 2;
            row("acted, answer lost, list unreadable") << kind << false << true << lost << 1 << false << 1;
            row("not acted, answer lost, list unreadable") << kind << false << false << lost << 1 << false << 2;
            row("namesake before, acted, answer lost") << kind << true << true << lost << 0 << true << 1;
            row("namesake before, not acted, answer lost") << kind << true << false << lost << 0 << false << 2;
            row("list unreadable before, answer lost") << kind << false << true << lost << 2 << false << 1;
            row("namesake before, list unreadable before, answer lost")
                << kind << true << true << lost << 2 << false << 1;
        }
    }

    void aLostAnswerIsSettledByTheList()
    {
        QFETCH(QString, kind);
        QFETCH(bool, namesake);
        QFETCH(bool, acts);
        QFETCH(int, answer);
        QFETCH(int, listDown);
        QFETCH(bool, doneAtOnce);
        QFETCH(int, creates);

        // A name of its own per row: what one row left unsettled is not another's.
        Fixture f(kind, QStringLiteral("样片 %1").arg(QString::fromLatin1(QTest::currentDataTag())));
        LostAnswers::instance().reset();
        const QJsonObject sent = f.store.kind.sent(f.title);
        if (namesake)
            f.store.records.append(f.store.kind.record(kNamesakeId, sent));
        f.store.acts = acts;
        f.store.answer = Answer(answer);

        // The list is down from the start, or goes down once the create has gone out.
        const int creates0 = f.service.count(f.store.kind.create);
        f.store.listDown = listDown == 2;
        connect(&f.service, &FakeService::requestArrived, &f.service, [&f, listDown](const QString &path) {
            if (listDown == 1 && path == f.store.kind.create)
                f.store.listDown = true;
        });
        const std::optional<Outcome> first = f.create();
        QVERIFY(first);
        QCOMPARE(first->done, doneAtOnce);
        if (listDown == 2)
            QCOMPARE(f.service.count(f.store.kind.create), creates0);
        if (!doneAtOnce) {
            QVERIFY2(f.told().contains(QStringLiteral("网络不佳")), qPrintable(f.told()));
            // The user tries again once the service answers as it should.
            disconnect(&f.service, &FakeService::requestArrived, &f.service, nullptr);
            f.store.listDown = false;
            f.store.acts = true;
            f.store.answer = Answer::Normal;
            std::optional<Outcome> again = f.create();
            QVERIFY(again);
            // A create that went out and was not seen may still reach the
            // service: within its span the retry sends nothing and says so;
            // after it, a read that finds nothing sends.
            if (!again->done && listDown != 2) {
                QVERIFY2(f.told().contains(CreateLookups::kEarlierUnknownText), qPrintable(f.told()));
                f.clock.advance(LostAnswers::kAgreementSpan);
                again = f.create();
                QVERIFY(again);
            }
            QVERIFY(again->done);
            if (again->id)
                QCOMPARE(f.store.madeLike(sent), QList<qint64>{again->id});
        } else {
            QVERIFY2(!f.told().contains(QStringLiteral("网络不佳")), qPrintable(f.told()));
            if (first->id)
                QCOMPARE(f.store.madeLike(sent), QList<qint64>{first->id});
        }

        // One record made, by as many creates as the row says.
        QCOMPARE(f.store.madeLike(sent).size(), 1);
        QCOMPARE(f.service.count(f.store.kind.create) - creates0, creates);
        // The category dialog shows the new one.
        if (f.categories) {
            const qint64 made = f.store.madeLike(sent).first();
            QVERIFY(spinUntil([&] {
                for (const PortfolioCategory &c : f.categories->catList()) {
                    if (c.id == made)
                        return true;
                }
                return false;
            }));
        }
    }

    // The create is held by the service before it acts: the program stops
    // waiting, the list does not show it yet, and the user retries at 11 s.
    // The retry reads the list and sends nothing: the earlier create may still
    // land, and does at 30 s. A retry then finds it. Dropped instead, the
    // earlier one never lands, and a retry after the span sends (a real
    // absence). The same after a restart between: the record is in the store.
    void aHeldCreateIsNotSentAgainWithinItsSpan_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("lands");   // the held create reaches the service at 30 s
        QTest::addColumn<bool>("restart"); // the program starts again before the retries
        for (const QString kind : {"project", "portfolio", "combo", "category", "plan"}) {
            for (const bool restart : {false, true}) {
                const char *when = restart ? ", restarted" : "";
                QTest::addRow("%s: lands at 30 s%s", qPrintable(kind), when) << kind << true << restart;
                QTest::addRow("%s: never lands%s", qPrintable(kind), when) << kind << false << restart;
            }
        }
    }

    void aHeldCreateIsNotSentAgainWithinItsSpan()
    {
        QFETCH(QString, kind);
        QFETCH(bool, lands);
        QFETCH(bool, restart);

        Fixture f(kind, QStringLiteral("样片 %1").arg(QString::fromLatin1(QTest::currentDataTag())));
        LostAnswers::instance().reset();
        const QJsonObject sent = f.store.kind.sent(f.title);
        const qint64 start = f.clock.nowMs();
        f.store.answer = Answer::HeldUnacted;
        const std::optional<Outcome> first = f.create();
        QVERIFY(first);
        QVERIFY(!first->done);
        QVERIFY2(f.told().contains(QStringLiteral("网络不佳")), qPrintable(f.told()));
        QCOMPARE(f.service.count(f.store.kind.create), 1);
        if (restart)
            LostAnswers::instance().reset(); // memory gone, the store kept

        // 确定 again at 11 s: nothing goes out.
        f.store.answer = Answer::Normal;
        f.clock.setNow(start + 11'000);
        const std::optional<Outcome> early = f.create();
        QVERIFY(early);
        QVERIFY(!early->done);
        QVERIFY2(f.told().contains(CreateLookups::kEarlierUnknownText), qPrintable(f.told()));
        QCOMPARE(f.service.count(f.store.kind.create), 1);

        if (lands) {
            // At 30 s the held create reaches the service; its answer goes nowhere.
            f.clock.setNow(start + 30'000);
            f.store.land();
            while (f.service.release()) {
            }
            const std::optional<Outcome> found = f.create();
            QVERIFY(found);
            QVERIFY(found->done);
            QCOMPARE(f.service.count(f.store.kind.create), 1);
        } else {
            while (f.service.release()) {
            }
            f.clock.setNow(start + LostAnswers::kAgreementSpan.count() + 1);
            const std::optional<Outcome> sentAgain = f.create();
            QVERIFY(sentAgain);
            QVERIFY(sentAgain->done);
            QCOMPARE(f.service.count(f.store.kind.create), 2);
        }
        QCOMPARE(f.store.madeLike(sent).size(), 1);
        // Settled: the record lets it go.
        QVERIFY(LostAnswers::instance().entries(LostAnswers::Kind::Create).isEmpty());
    }
};

QTEST_MAIN(TestCreateOnce)
#include "tst_create_once.moc"
