// Creates through the real window that fail or lose their answer, and what
// the window keeps meanwhile. A plan saved from the schedule whose answer is
// lost after the service made it: the day panel shows the new plan beside
// the day's others, as after a save answered. A portfolio or a package whose
// create fails (refused, lost before the service acted, or not sent while the
// list cannot be read): the dialog stays with what was typed, and "确定"
// again makes it once. A portfolio whose save fails keeps its dialog
// the same way. The fake counts the creates and saves it received.

#include "business_samples.h"
#include "fake_catalog.h"
#include "fake_schedule.h"
#include "page/pane/schedule/schedule_day_item.h"
#include "page/widget/catalog/item_card.h"
#include "service/http_client.h"
#include "ui_home_fixture.h"
#include "ui_journey.h"
#include "ui_user.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Journey;

namespace {

const QString kPlanSave = QStringLiteral("/plan/save");
const QString kPortfolioCreate = QStringLiteral("/portfolio/create");
const QString kPortfolioList = QStringLiteral("/portfolio/list");
const QString kPortfolioUpdate = QStringLiteral("/portfolio/update");

enum class Answer
{
    Normal,
    HangUp,       // the connection closes once the service acted
    HeldPastWait, // the answer comes after the window stopped waiting
    Refused,      // the service says no
    Down          // the list cannot be read: nothing is sent
};

// The names on the plan cards of the day panel, as a reader of the screen hears them.
QStringList planCardNames(QWidget *window)
{
    QStringList names;
    for (QWidget *card : window->findChildren<QWidget *>(QStringLiteral("planDetailItem"))) {
        if (User::isOnScreen(card))
            names << User::textOf(card);
    }
    names.sort();
    return names;
}

// What a failing service answers: a refusal with `why`, or no answer at all.
FakeService::Reply failedAnswer(Answer answer, const QString &why)
{
    return answer == Answer::Refused ? FakeService::envelope(QStringLiteral("0500"), why) : FakeService::hangUp();
}

// The name dialog on screen still holds what the photographer typed.
bool dialogHolds(const QString &name, const QString &intro)
{
    const auto *nameBox = qobject_cast<QLineEdit *>(field(QStringLiteral("输入作品名称"), 0));
    const auto *introBox = qobject_cast<QPlainTextEdit *>(field(QStringLiteral("作品简介，300字以内"), 0));
    return nameBox && introBox && nameBox->text() == name && introBox->toPlainText() == intro;
}

// The rows of a plan save: answered, its answer lost once the service made
// it, or its answer coming after the window stopped waiting.
void planAnswerRows()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("answered") << int(Answer::Normal);
    QTest::newRow("answer lost") << int(Answer::HangUp);
    QTest::newRow("answer after the wait") << int(Answer::HeldPastWait);
}

// The service saving a plan: made with the next id, listed by time as the
// service lists them, and answered as `answer` says.
FakeService::Reply savePlan(FakeSchedule &schedule, qint64 &nextId, const FakeService::Recorded &r, Answer answer)
{
    const QJsonObject sent = r.json();
    QJsonObject made = FakeSchedule::plan(nextId++, sent.value(QStringLiteral("time")).toInteger(),
                                          sent.value(QStringLiteral("name")).toString());
    made.insert(QStringLiteral("mobile"), sent.value(QStringLiteral("mobile")));
    schedule.plans << made;
    std::stable_sort(schedule.plans.begin(), schedule.plans.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("time")).toInteger() < b.value(QStringLiteral("time")).toInteger();
    });
    if (answer == Answer::HangUp)
        return FakeService::hangUp();
    if (answer == Answer::HeldPastWait)
        return FakeService::held(FakeService::ok(made));
    return FakeService::ok(made);
}

// "+  添加计划" on the day panel and the client's name and phone typed into
// its dialog; the window waits on "保存".
void fillNewPlan()
{
    QVERIFY(clickText(QStringLiteral("+  添加计划")));
    QVERIFY(shows(QStringLiteral("创建计划")));
    QVERIFY(typeInto(QStringLiteral("输入客户的姓名"), QStringLiteral("赵女士")));
    QVERIFY(typeInto(QStringLiteral("输入客户的联系电话"), QStringLiteral("13900139000")));
}

// "保存" on the plan's dialog, the service's answer as `answer` says (one
// held past the wait, the window's wait ends first): the window says it
// saved and the dialog closes.
void savePlanDialog(HomeFixture &home, Answer answer)
{
    const int saves = home.service.count(kPlanSave);
    QVERIFY(clickText(QStringLiteral("保存")));
    QVERIFY(home.service.waitForRequests(kPlanSave, saves + 1));
    if (answer == Answer::HeldPastWait) {
        QVERIFY(spinUntil([&] { return home.service.heldCount() > 0; }));
        QVERIFY(HomeFixture::quiet(1));
        home.advance(HttpClient::kTimeout + std::chrono::milliseconds(1));
    }
    Bars bars(home.app);
    QVERIFY(bars.waitFor(QStringLiteral("已保存")));
    QVERIFY(goneFromScreen(QStringLiteral("创建计划")));
}

} // namespace

class TestJourneyCreateKept : public QObject
{
    Q_OBJECT

private slots:
    void aLostPlanSaveKeepsTheDaysPlans_data() { planAnswerRows(); }

    void aLostPlanSaveKeepsTheDaysPlans()
    {
        QFETCH(int, answer);
        HomeFixture home;
        FakeSchedule schedule;
        const QDate today = home.app.clock.now().date();
        schedule.plans << FakeSchedule::plan(801, FakeSchedule::at(today, 10), QStringLiteral("李女士"))
                       << FakeSchedule::plan(802, FakeSchedule::at(today, 15), QStringLiteral("王先生"));
        qint64 nextId = 900;
        home.service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kPlanSave)
                return schedule.answer(r);
            return savePlan(schedule, nextId, r, Answer(answer));
        });
        QVERIFY(home.start());
        QVERIFY(settleAtHome(home.app));
        QWidget *window = home.app.window.get();
        window->resize(1600, 900); // the day panel whole, its "添加计划" too
        QVERIFY(openPaneEntry(QStringLiteral("档期管理")));
        const QStringList before{QStringLiteral("李女士"), QStringLiteral("王先生")};
        QVERIFY2(spinUntil([&] { return planCardNames(window) == before; }, kPatience),
                 qPrintable(planCardNames(window).join(u',')));

        fillNewPlan();
        QVERIFY(!QTest::currentTestFailed());
        savePlanDialog(home, Answer(answer));
        QVERIFY(!QTest::currentTestFailed());
        while (home.service.release()) // an answer held past the wait arrives now
            ;
        QVERIFY(home.settle());

        // The day's plans as the service holds them, the new one among them.
        const QStringList after{QStringLiteral("李女士"), QStringLiteral("王先生"), QStringLiteral("赵女士")};
        QVERIFY2(spinUntil([&] { return planCardNames(window) == after; }, kPatience),
                 qPrintable(planCardNames(window).join(u',')));
        QVERIFY(shows(QStringLiteral("本日计划 3")));
        QCOMPARE(home.service.count(kPlanSave), 1);
        QCOMPARE(schedule.plans.size(), 3);
    }

    // Plans on three days of the month, then plans saved on two of them, the
    // answers as the row says; the month's plans read again after each save
    // are held until the dialog has closed and the calendar has been painted.
    // Every day's cell keeps showing its plans meanwhile, and after.
    void planSavesKeepEveryDaysPlans_data() { planAnswerRows(); }

    void planSavesKeepEveryDaysPlans()
    {
        QFETCH(int, answer);
        HomeFixture home;
        FakeSchedule schedule;
        const QDate today = home.app.clock.now().date();
        const QList<QDate> days{today, today.addDays(1), today.addDays(2)};
        if (days.last().month() != today.month())
            QSKIP("the days must share a month");
        QHash<QDate, int> shown;
        qint64 nextId = 800;
        for (int d = 0; d < days.size(); ++d) {
            for (int i = 0; i <= d; ++i)
                schedule.plans << FakeSchedule::plan(nextId++, FakeSchedule::at(days[d], 10 + i));
            shown[days[d]] = d + 1;
        }
        bool holdMonth = false;
        schedule.hold = [&holdMonth](const FakeService::Recorded &r) {
            return holdMonth && r.path == QStringLiteral("/plan/list");
        };
        home.service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kPlanSave) {
                std::optional<FakeService::Reply> reply = schedule.answer(r);
                if (reply && schedule.hold(r))
                    reply->hold = true;
                return reply;
            }
            return savePlan(schedule, nextId, r, Answer(answer));
        });
        QVERIFY(home.start());
        QVERIFY(settleAtHome(home.app));
        QWidget *window = home.app.window.get();
        window->resize(1600, 900);
        QVERIFY(openPaneEntry(QStringLiteral("档期管理")));
        const auto cellOf = [window](QDate day) -> ScheduleDayItem * {
            for (ScheduleDayItem *c : window->findChildren<ScheduleDayItem *>()) {
                if (User::isOnScreen(c) && c->dateModel().date() == day)
                    return c;
            }
            return nullptr;
        };
        const auto everyDayShown = [&] {
            return std::all_of(days.cbegin(), days.cend(), [&](QDate day) {
                const ScheduleDayItem *c = cellOf(day);
                return c && c->chipsShown() == shown.value(day);
            });
        };
        QVERIFY(spinUntil(everyDayShown, kPatience));

        for (const QDate day : {days[0], days[2]}) {
            QVERIFY(clickOn(cellOf(day)));
            fillNewPlan();
            QVERIFY(!QTest::currentTestFailed());
            holdMonth = true;
            savePlanDialog(home, Answer(answer));
            QVERIFY(!QTest::currentTestFailed());
            // The month is read again; the calendar, painted meanwhile, still
            // shows every day's plans.
            QVERIFY(spinUntil([&] { return home.service.heldCount() > (Answer(answer) == Answer::HeldPastWait); }));
            QVERIFY(home.settle());
            QVERIFY2(everyDayShown(), qPrintable(QStringLiteral("%1 %2 %3")
                                                     .arg(cellOf(days[0])->chipsShown())
                                                     .arg(cellOf(days[1])->chipsShown())
                                                     .arg(cellOf(days[2])->chipsShown())));
            holdMonth = false;
            while (home.service.release())
                ;
            QVERIFY(home.settle());
            ++shown[day];
            QVERIFY(spinUntil(everyDayShown, kPatience));
        }
        QCOMPARE(home.service.count(kPlanSave), 2);
    }

    // "创建作品" or "创建套系" whose create fails: refused, the answer lost
    // before the service acted, or not sent while the list cannot be read.
    // The dialog stays with what was typed (a portfolio's introduction too);
    // "确定" again makes it once the service answers, and its page opens.
    void aFailedCreateKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("kind"); // FakeCatalog's
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("creates"); // the service received, the last "确定" included
        for (const QString &kind : {QStringLiteral("portfolio"), QStringLiteral("combo")}) {
            const QByteArray tag = kind.toUtf8() + ": ";
            QTest::newRow(tag + "refused") << kind << int(Answer::Refused) << 2;
            QTest::newRow(tag + "answer lost, nothing made") << kind << int(Answer::HangUp) << 2;
            QTest::newRow(tag + "the list unreadable: nothing sent") << kind << int(Answer::Down) << 1;
        }
    }

    void aFailedCreateKeepsTheDialog()
    {
        QFETCH(QString, kind);
        QFETCH(int, answer);
        QFETCH(int, creates);
        HomeFixture home;
        FakeCatalog catalog(kind);
        catalog.fill(3);
        const bool combo = catalog.isCombo();
        const QString what = combo ? QStringLiteral("套系") : QStringLiteral("作品");
        const QString create = catalog.path(QStringLiteral("/create"));
        bool failing = false; // from the dialog on
        home.service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (failing && Answer(answer) == Answer::Down && r.path == catalog.path(QStringLiteral("/list")))
                return FakeService::status(500);
            if (failing && r.path == create)
                return failedAnswer(Answer(answer), what + QStringLiteral("数量已达上限"));
            if (r.path == (combo ? QStringLiteral("/photo/combo/list") : QStringLiteral("/photo/port/list")))
                return FakeService::ok(QJsonArray());
            std::optional<FakeService::Reply> reply = catalog.answer(r);
            // A made one joins the list, and its page reads it.
            if (reply && r.path == create) {
                const QJsonObject made = QJsonDocument::fromJson(reply->body).object().value("data").toObject();
                catalog.items.prepend(combo ? Samples::with(catalog.item(made.value("id").toInteger(), 1000), "title",
                                                            made.value("title"))
                                            : made);
            }
            return reply;
        });
        QVERIFY(home.start());
        QVERIFY(settleAtHome(home.app));
        QVERIFY(openPaneEntry(QStringLiteral("我的") + what));
        QVERIFY(clickText(QStringLiteral("创建") + what));
        const QString nameBox = QStringLiteral("输入%1名称").arg(what);
        QVERIFY(shows(nameBox));
        const QString name = QStringLiteral("海边日落");
        const QString intro = combo ? QString() : QStringLiteral("一组海边的日落，傍晚六点");
        QVERIFY(typeInto(nameBox, name));
        if (!combo)
            QVERIFY(typeInto(QStringLiteral("作品简介，300字以内"), intro));
        // The dialog is still there with what was typed.
        const auto holds = [&] {
            if (!combo)
                return dialogHolds(name, intro);
            const auto *box = qobject_cast<QLineEdit *>(field(nameBox, 0));
            return box && User::isOnScreen(box) && box->text() == name;
        };
        failing = true;
        Bars bars(home.app);
        QVERIFY(clickText(QStringLiteral("确定")));
        QVERIFY(bars.waitFor(Answer(answer) == Answer::Refused ? QStringLiteral("系统繁忙，请稍后再试")
                                                               : QStringLiteral("网络不佳")));
        QVERIFY(home.settle());
        QVERIFY(holds());
        QCOMPARE(home.service.count(create), Answer(answer) == Answer::Down ? 0 : 1);

        // The service answers again: "确定" makes it. A create that went out
        // unseen may still land: within its span nothing goes out and the
        // window says so; after it, it is made.
        failing = false;
        if (Answer(answer) == Answer::HangUp) {
            Bars early(home.app);
            QVERIFY(clickText(QStringLiteral("确定")));
            QVERIFY(early.waitFor(QStringLiteral("上一次的创建请求结果尚未确定，请稍后再试")));
            QVERIFY(home.settle());
            QVERIFY(holds());
            QCOMPARE(home.service.count(create), 1);
            home.advance(std::chrono::minutes(2));
        }
        QVERIFY(clickText(QStringLiteral("确定")));
        if (!combo)
            QVERIFY(shows(QStringLiteral("点击导入或拖入作品（JPG）")));
        QVERIFY(goneFromScreen(nameBox));
        QVERIFY(home.settle());
        QCOMPARE(home.service.count(create), creates);
    }

    // "编辑" on a portfolio's card: a save the service refuses, or whose
    // answer is lost, keeps the dialog with what was typed; "确定" again saves.
    void aFailedPortfolioSaveKeepsTheDialog_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("refused") << int(Answer::Refused);
        QTest::newRow("answer lost") << int(Answer::HangUp);
    }

    void aFailedPortfolioSaveKeepsTheDialog()
    {
        QFETCH(int, answer);
        HomeFixture home;
        FakeCatalog catalog;
        catalog.fill(3);
        bool failing = false;
        home.service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (failing && r.path == kPortfolioUpdate)
                return failedAnswer(Answer(answer), QStringLiteral("作品名称不可用"));
            return catalog.answer(r);
        });
        QVERIFY(home.start());
        QVERIFY(settleAtHome(home.app));
        QVERIFY(openPaneEntry(QStringLiteral("我的作品")));
        QWidget *window = home.app.window.get();
        ItemCard *card = nullptr;
        QVERIFY(spinUntil([&] {
            for (ItemCard *c : window->findChildren<ItemCard *>()) {
                if (!card && User::isOnScreen(c) && !c->look().title.isEmpty())
                    card = c;
            }
            return card != nullptr;
        }));
        // The photographer's right click on the card.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, card->rect().center(),
                                     card->mapToGlobal(card->rect().center()));
        QApplication::sendEvent(card, &rightClick);
        QVERIFY(User::chooseMenuEntry(QStringLiteral("编辑")));
        QVERIFY(shows(QStringLiteral("编辑作品")));
        const QString name = QStringLiteral("海边日落·改");
        const QString intro = QStringLiteral("改过的简介，傍晚七点");
        QVERIFY(typeInto(QStringLiteral("输入作品名称"), name));
        QVERIFY(typeInto(QStringLiteral("作品简介，300字以内"), intro));
        failing = true;
        Bars bars(home.app);
        QVERIFY(clickText(QStringLiteral("确定")));
        QVERIFY(bars.waitFor(QStringLiteral("修改失败，请稍后再试")));
        QVERIFY(home.settle());

        QVERIFY(dialogHolds(name, intro));
        QVERIFY(shows(QStringLiteral("编辑作品")));
        QCOMPARE(home.service.count(kPortfolioUpdate), 1);

        failing = false;
        QVERIFY(clickText(QStringLiteral("确定")));
        QVERIFY(bars.waitFor(QStringLiteral("修改成功")));
        QVERIFY(goneFromScreen(QStringLiteral("编辑作品")));
        QVERIFY(home.settle());
        QCOMPARE(home.service.count(kPortfolioUpdate), 2);
        const QJsonObject sent = home.service.requests(kPortfolioUpdate).last().json();
        QCOMPARE(sent.value(QStringLiteral("title")).toString(), name);
        QCOMPARE(sent.value(QStringLiteral("desc")).toString(), intro);
    }
};

QTEST_MAIN(TestJourneyCreateKept)
#include "tst_journey_create_kept.moc"
