// Creating a project through the real window while its answer is lost:
// "新建项目", a title, Enter. The service makes the project but the answer
// never arrives (the connection closes, or the answer comes after the window
// stopped waiting): the window finds the project in the list and opens it.
// When it is not there, or the list cannot be read, the bar says "网络不佳",
// and the photographer tries again. When the list cannot be read before the
// create either (a poor link fails both), nothing is sent: a lost answer
// could not be told from a project made before. Each project is created by
// one request.

#include "fake_projects.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "ui_home_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QLineEdit>
#include <QTest>

using namespace Journey;

namespace {

const QString kSearch = QStringLiteral("/project/list/search");
const QString kCreate = QStringLiteral("/project/create");
// What the drafts pane of a project without photos shows.
const QString kEmptyDrafts = QStringLiteral("点击导入或拖入待客户挑选的照片（JPG）");
constexpr qint64 kOlderId = 31;

enum class Answer
{
    Normal,
    HangUp,      // the connection closes once the service acted
    HeldPastWait // the answer comes after the window stopped waiting
};

// The signed-in window over a service that keeps its projects: the search,
// the names, a project's record, its drafts (one for the older project, none
// for a new one), and the create.
struct CreateWindow
{
    HomeFixture home;
    QList<QJsonObject> projects;
    bool acts = true;
    bool listDown = false;
    Answer answer = Answer::Normal;
    qint64 nextId = 700;

    CreateWindow()
    {
        FakeService &s = home.service;
        s.on("GET", QStringLiteral("/plan/info/project"), FakeService::ok());
        s.on("GET", QStringLiteral("/project/users"), FakeService::ok(QJsonArray()));
        s.setHandler([this](const FakeService::Recorded &r) { return answerTo(r); });
    }

    std::optional<FakeService::Reply> answerTo(const FakeService::Recorded &r)
    {
        if (r.path == kSearch) {
            if (listDown)
                return FakeService::status(500);
            QList<QJsonObject> hits;
            for (const QJsonObject &p : std::as_const(projects)) {
                if (p.value(QStringLiteral("title")).toString().contains(r.queryValue(QStringLiteral("keyword"))))
                    hits.append(p);
            }
            return FakeService::ok(FakeProjects::page(hits, r));
        }
        if (r.path == QStringLiteral("/project/names")) {
            QJsonArray names;
            for (const QJsonObject &p : std::as_const(projects))
                names.append(p.value(QStringLiteral("title")));
            return FakeService::ok(names);
        }
        if (r.path == QStringLiteral("/project/info")) {
            for (const QJsonObject &p : std::as_const(projects)) {
                if (QString::number(p.value(QStringLiteral("id")).toInteger()) == r.queryValue(QStringLiteral("id")))
                    return FakeService::ok(p);
            }
            return FakeService::envelope(QStringLiteral("0101"), QStringLiteral("项目不存在"));
        }
        if (r.path == QStringLiteral("/photo/draft/list/all")) {
            const bool older = r.queryValue(QStringLiteral("pid")) == QString::number(kOlderId);
            return FakeService::ok(older && r.queryValue(QStringLiteral("offset")) == QStringLiteral("0")
                                       ? QJsonArray{SampleJson::draft()}
                                       : QJsonArray());
        }
        if (r.path != kCreate)
            return std::nullopt;
        QJsonObject made;
        if (acts) {
            made = FakeProjects::project(nextId++, r.json().value(QStringLiteral("title")).toString(),
                                         QDate(2024, 6, 1), 1);
            projects.prepend(made);
        }
        if (answer == Answer::HangUp)
            return FakeService::hangUp();
        if (answer == Answer::HeldPastWait)
            return FakeService::held(FakeService::ok(made));
        return FakeService::ok(made);
    }

    [[nodiscard]] QWidget *window() const { return home.app.window.get(); }
    [[nodiscard]] int creates() const { return home.service.count(kCreate); }
    [[nodiscard]] int projectsTitled(const QString &title) const
    {
        int n = 0;
        for (const QJsonObject &p : projects)
            n += p.value(QStringLiteral("title")).toString() == title;
        return n;
    }

    // "新建项目", the title typed, Enter; or, the dialog still open with the
    // title typed before, Enter again.
    bool create(const QString &title)
    {
        if (!shows(QStringLiteral("创建新的项目"), window(), 0)) {
            if (!clickText(QStringLiteral("新建项目")) || !shows(QStringLiteral("创建新的项目")) ||
                !typeInto(QStringLiteral("输入项目名称"), title))
                return false;
            press(Qt::Key_Return);
            return true;
        }
        // Still open with the title typed: 确定 again.
        return dialogHolds(title) && clickText(QStringLiteral("确定"));
    }

    // The dialog is still open with the title as typed.
    [[nodiscard]] bool dialogHolds(const QString &title) const
    {
        const auto *box = qobject_cast<QLineEdit *>(field(QStringLiteral("输入项目名称"), 0));
        return box && User::isOnScreen(box) && box->text() == title;
    }

    // What the window comes to as time passes: the new project's page (its
    // drafts pane empty, unlike the older one's), or a bar saying why not
    // (its words kept in `bars`).
    bool projectOpens(Bars &bars)
    {
        // The window waits for a held answer on its clock; time passes on
        // its own only while nothing is on the wire.
        if (answer == Answer::HeldPastWait && spinUntil([this] { return home.service.heldCount() > 0; }))
            home.advance(HttpClient::kTimeout + std::chrono::milliseconds(1));
        bool barred = false;
        waitWhileTimePasses(home.app, [&] {
            barred = bars.waitFor(QStringLiteral("失败："), 0);
            return barred || shows(kEmptyDrafts, window(), 0);
        });
        home.settle();
        while (home.service.release()) // an answer held past the wait arrives now
            ;
        home.settle();
        return !barred && shows(kEmptyDrafts, window(), 0);
    }

    // The cards of the projects' list that read `title`.
    [[nodiscard]] int cardsReading(const QString &title) const
    {
        int n = 0;
        for (QWidget *w : window()->findChildren<QWidget *>()) {
            if (User::isOnScreen(w) && User::textOf(w) == title && !qobject_cast<QLineEdit *>(w))
                ++n;
        }
        return n;
    }
};

} // namespace

class TestJourneyCreateOnce : public QObject
{
    Q_OBJECT

private slots:
    void aLostAnswerStillOpensTheProject_data()
    {
        QTest::addColumn<bool>("acts");
        QTest::addColumn<int>("answer");
        // The list cannot be read from the create on (1), or from before it
        // (2), until the photographer tries again.
        QTest::addColumn<int>("listDown");
        QTest::addColumn<bool>("opensAtOnce");
        QTest::addColumn<int>("creates"); // the service received, the retry included

        const int lost = int(Answer::HangUp);
        QTest::newRow("made, answer lost") << true << lost << 0 << true << 1;
        QTest::newRow("made, answer after the wait") << true << int(Answer::HeldPastWait) << 0 << true << 1;
        QTest::newRow("not made, answer lost") << false << lost << 0 << false << 2;
        QTest::newRow("made, answer lost, list unreadable") << true << lost << 1 << false << 1;
        QTest::newRow("list unreadable before the create, answer lost") << true << lost << 2 << false << 1;
    }

    void aLostAnswerStillOpensTheProject()
    {
        QFETCH(bool, acts);
        QFETCH(int, answer);
        QFETCH(int, listDown);
        QFETCH(bool, opensAtOnce);
        QFETCH(int, creates);

        CreateWindow w;
        // Another project of the same name was made before: it is not the new one.
        const QString title = QStringLiteral("海边婚纱");
        w.projects << FakeProjects::project(kOlderId, title, QDate(2024, 5, 1), 2);
        QVERIFY(w.home.start());
        QVERIFY(settleAtHome(w.home.app));
        QVERIFY(openPaneEntry(QStringLiteral("在线选片")));
        QVERIFY(shows(title));

        w.acts = acts;
        w.answer = Answer(answer);
        w.listDown = listDown == 2;
        connect(&w.home.service, &FakeService::requestArrived, &w.home.service, [&w, listDown](const QString &path) {
            if (listDown == 1 && path == kCreate)
                w.listDown = true;
        });
        QVERIFY(w.create(title));
        if (listDown != 2)
            QVERIFY(w.home.service.waitForRequests(kCreate, 1));
        Bars bars(w.home.app);
        QCOMPARE(w.projectOpens(bars), opensAtOnce);
        // Nothing went out while the list could not be read.
        if (listDown == 2)
            QCOMPARE(w.creates(), 0);
        if (!opensAtOnce) {
            QVERIFY2(bars.seen().contains(QStringLiteral("网络不佳")), qPrintable(bars.seen().values().join(u',')));
            // The service answers again; the photographer tries once more.
            disconnect(&w.home.service, &FakeService::requestArrived, &w.home.service, nullptr);
            w.listDown = false;
            w.acts = true;
            w.answer = Answer::Normal;
            // The dialog stayed with the title typed.
            QVERIFY(w.dialogHolds(title));
            QVERIFY(waitWhileTimePasses(w.home.app, [&] { return w.home.bars().isEmpty(); }));
            Bars again(w.home.app);
            QVERIFY(w.create(title));
            // A create that went out unseen may still land: within its span
            // nothing goes out, and the window says so; after it, it is made.
            if (listDown != 2 && !acts) {
                QVERIFY(!w.projectOpens(again));
                QVERIFY2(again.seen().contains(QStringLiteral("上一次的创建请求结果尚未确定，请稍后再试")),
                         qPrintable(again.seen().values().join(u',')));
                QVERIFY(w.dialogHolds(title));
                QCOMPARE(w.creates(), 1);
                w.home.advance(std::chrono::minutes(2));
                QVERIFY(waitWhileTimePasses(w.home.app, [&] { return w.home.bars().isEmpty(); }));
                Bars last(w.home.app);
                QVERIFY(w.create(title));
                QVERIFY(w.projectOpens(last));
            } else {
                QVERIFY(w.projectOpens(again));
            }
            QVERIFY(goneFromScreen(QStringLiteral("创建新的项目")));
        }

        // The page is the new project's, and the list holds it once beside
        // the older namesake.
        QCOMPARE(w.projectsTitled(title), 2);
        QCOMPARE(w.creates(), creates);
        QVERIFY(clickText(QStringLiteral("主页")));
        QVERIFY(spinUntil([&] { return w.cardsReading(title) == 2; }));
        QCOMPARE(w.creates(), creates);
    }

    // "/project/create" held by the service before it acts: "网络不佳" once
    // the window stops waiting, the dialog still open with the title; 确定
    // again at 11 s sends nothing and says the earlier request's outcome is
    // not known yet. The held create lands at 30 s; 确定 then finds it and
    // opens it. One create, one project.
    void aCreateHeldThirtySecondsIsMadeOnce()
    {
        CreateWindow w;
        const QString title = QStringLiteral("海边婚纱");
        QVERIFY(w.home.start());
        QVERIFY(settleAtHome(w.home.app));
        QVERIFY(openPaneEntry(QStringLiteral("在线选片")));
        w.acts = false; // it acts when it lands
        w.answer = Answer::HeldPastWait;
        const qint64 start = w.home.app.clock.nowMs();
        Bars bars(w.home.app);
        QVERIFY(w.create(title));
        QVERIFY(w.home.service.waitForRequests(kCreate, 1));
        QVERIFY(spinUntil([&] { return w.home.service.heldCount() > 0; }));
        w.home.advance(HttpClient::kTimeout + std::chrono::milliseconds(1));
        QVERIFY(bars.waitFor(QStringLiteral("失败：")));
        QVERIFY(bars.seen().contains(QStringLiteral("网络不佳")));
        QVERIFY(w.dialogHolds(title));

        w.home.advance(std::chrono::milliseconds(start + 11'000 - w.home.app.clock.nowMs()));
        QVERIFY(waitWhileTimePasses(w.home.app, [&] { return w.home.bars().isEmpty(); }));
        Bars early(w.home.app);
        QVERIFY(w.create(title));
        QVERIFY(early.waitFor(QStringLiteral("失败：")));
        QVERIFY(early.seen().contains(QStringLiteral("上一次的创建请求结果尚未确定，请稍后再试")));
        QVERIFY(w.home.settle());
        QCOMPARE(w.creates(), 1);
        QVERIFY(w.dialogHolds(title));
        QVERIFY(!saveScreenshot(w.window(), QStringLiteral("project-create-earlier-unknown")).isEmpty());

        // At 30 s the held create reaches the service; its answer, nobody.
        w.home.advance(std::chrono::milliseconds(start + 30'000 - w.home.app.clock.nowMs()));
        w.projects.prepend(FakeProjects::project(w.nextId++, title, QDate(2024, 6, 1), 1));
        while (w.home.service.release())
            ;
        w.answer = Answer::Normal;
        w.acts = true;
        QVERIFY(waitWhileTimePasses(w.home.app, [&] { return w.home.bars().isEmpty(); }));
        Bars found(w.home.app);
        QVERIFY(w.create(title));
        QVERIFY(w.projectOpens(found));
        QCOMPARE(w.creates(), 1);
        QCOMPARE(w.projectsTitled(title), 1);
    }
};

QTEST_MAIN(TestJourneyCreateOnce)
#include "tst_journey_create_once.moc"
