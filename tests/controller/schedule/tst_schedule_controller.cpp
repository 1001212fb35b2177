// The schedule's state: which days are open and take one more plan, the
// month it follows, answers of an older month that come late, the
// notifications that reload the pending count, and the spreadsheets.

#include "controller/controller_registry.h"
#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/model/calendar_configuration.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "event_bus.h"
#include "recording_shell.h"
#include "schedule_fixture.h"
#include "service/http_client.h"
#include "ui_file_dialogs.h"
#include "xlsx_read.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kToday(2024, 3, 13); // a Wednesday
const QString kPlans = QStringLiteral("/plan/list");
const QString kDays = QStringLiteral("/schedule/day/list");
const QString kGlobal = QStringLiteral("/schedule/setting/info");
const QString kCount = QStringLiteral("/reservation/count");

// The clock stands at 10:00 on kToday. Plans, days and settings go into the schedule before
// start(), because the controller sends its first requests as soon as it is created.
struct Fixture : ScheduleFixture
{
    // Not owned: the registry holds the controller. It is null until start() sets it, and
    // showMonth() needs it, so a test that registers the controller itself has to set it by hand.
    ScheduleController *c = nullptr;

    Fixture()
        : ScheduleFixture(FakeSchedule::at(kToday, 10))
    {}

    // Registers the controller and waits for its first loads.
    ScheduleController *start()
    {
        c = ControllerRegistry::instance().put(std::make_unique<ScheduleController>());
        // isLoading() alone does not prove that the plans and the count were asked for, so both
        // are checked as well. quiet() comes last so that tests take their request counts from a
        // settled state.
        spinUntil([&] { return !c->isLoading() && service.count(kPlans) > 0 && service.count(kCount) > 0; });
        quiet();
        return c;
    }
    // What the calendar's pager tells its listeners when it shows another month.
    void showMonth(int year, int month) const
    {
        // A copy of the listeners, so one that adds or removes entries while being called does not
        // disturb the loop.
        const auto listeners = c->calendarController()->calendarConfiguration()->monthChangeListeners;
        for (const auto &entry : listeners)
            entry.second(year, month);
    }
    // Plans start at 09:00 and lie an hour apart: three from id 5 are 5, 6 and 7 at 09:00, 10:00
    // and 11:00. More than 15 would run past the day's last hour. Calls within one test need
    // different first ids to be told apart.
    void addPlans(QDate day, int n, qint64 firstId = 1)
    {
        for (int i = 0; i < n; ++i)
            schedule.plans << FakeSchedule::plan(firstId + i, FakeSchedule::at(day, 9 + i));
    }
};

// Keeps the order of the list, so comparing the result checks the order as well as the ids.
QList<qint64> planIds(const QList<Plan> &plans)
{
    QList<qint64> out;
    for (const Plan &p : plans)
        out << p.id;
    return out;
}

} // namespace

class TestScheduleController : public QObject
{
    Q_OBJECT
private slots:
    void openAbleAndLimit_data()
    {
        // The settings are JSON values so that a row can leave one out: a null value means that
        // the setting is never put into the schedule.
        QTest::addColumn<QJsonValue>("global");
        QTest::addColumn<QJsonValue>("own"); // the day's own setting: {"isOpen", "planLimit"}
        QTest::addColumn<int>("plans");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("able");
        QTest::addColumn<int>("limit");
        const QDate wed = kToday;
        const QDate sat(2024, 3, 16);
        const QDate sun(2024, 3, 17);
        const auto global = [](const QString &days, qint64 limit) {
            return QJsonValue(FakeSchedule::globalSetting(days, limit));
        };
        const auto own = [](qint64 isOpen, qint64 limit) {
            return QJsonValue(QJsonObject{{"isOpen", isOpen}, {"planLimit", limit}});
        };
        const QJsonValue none;
        // Having no setting differs from having a limit of 0. Both report 0, but here five plans
        // still leave the day able, while the row with a global limit of 0 refuses the first plan.
        QTest::newRow("no setting: open, able, limit 0") << none << none << 5 << wed << true << true << 0;
        QTest::newRow("no setting: a day closed on its own stays closed")
            << none << own(0, 3) << 0 << wed << false << true << 3;
        QTest::newRow("no setting: the day's own limit holds") << none << own(1, 2) << 2 << wed << true << false << 2;
        // Open and able are separate answers: a closed Saturday without plans is still below its
        // limit of 3, so it is able.
        QTest::newRow("1-5: Saturday closed") << global("1,2,3,4,5", 3) << none << 0 << sat << false << true << 3;
        QTest::newRow("1-5: Saturday opened on its own")
            << global("1,2,3,4,5", 3) << own(1, 4) << 0 << sat << true << true << 4;
        QTest::newRow("1-5: Wednesday closed on its own")
            << global("1,2,3,4,5", 3) << own(0, 3) << 0 << wed << false << true << 3;
        QTest::newRow("0,6: Sunday open") << global("0,6", 2) << none << 0 << sun << true << true << 2;
        QTest::newRow("0,6: Wednesday closed") << global("0,6", 2) << none << 0 << wed << false << true << 2;
        QTest::newRow("Sunday is 0, never 7") << global("1,2,3,4,5,6,7", 2) << none << 0 << sun << false << true << 2;
        // Splitting at the comma gives "1" and " 3", and Wednesday's "3" does not equal the
        // second.
        QTest::newRow("blanks are not trimmed") << global("1, 3", 2) << none << 0 << wed << false << true << 2;
        QTest::newRow("three plans fill a limit of 3") << global("3", 3) << none << 3 << wed << true << false << 3;
        QTest::newRow("two plans leave room under 3") << global("3", 3) << none << 2 << wed << true << true << 3;
        QTest::newRow("a limit of 0 takes none") << global("3", 0) << none << 0 << wed << true << false << 0;
        // Two plans are over the global limit of 1 but under the day's own 5, so the day is able
        // only if its own limit wins.
        QTest::newRow("the day's limit over the global one")
            << global("3", 1) << own(1, 5) << 2 << wed << true << true << 5;
    }
    void openAbleAndLimit()
    {
        QFETCH(QJsonValue, global);
        QFETCH(QJsonValue, own);
        QFETCH(int, plans);
        QFETCH(QDate, day);
        Fixture f;
        if (global.isObject())
            f.schedule.setting = global.toObject();
        if (own.isObject()) {
            const QJsonObject o = own.toObject();
            f.schedule.days << FakeSchedule::day(day, o.value("isOpen").toInteger(), o.value("planLimit").toInteger());
        }
        f.addPlans(day, plans);
        ScheduleController *c = f.start();
        const DateModel d = DateModel::fromDate(day);
        // getCurrentPlanLimit() takes no date and answers for the selected day, so the day has to
        // be selected first.
        c->select(d);
        QTEST(c->isOpen(d), "open");
        QTEST(c->isAble(d), "able");
        // The cast matches the column's type: QTEST compares only values of the same type as the
        // fetched one.
        QTEST(int(c->getCurrentPlanLimit()), "limit");
        QCOMPARE(c->hasDaySetting(d), own.isObject());
    }

    void newReservationsReloadTheCountOncePerBatch_data()
    {
        QTest::addColumn<QList<Noti>>("batch");
        QTest::addColumn<int>("reloads");
        // Only type 6 together with action 6 asks for a reload; the rows vary the pair and the
        // size of the batch.
        const auto noti = [](qint64 type, qint64 action) {
            Noti n;
            n.type = type;
            n.action = action;
            return n;
        };
        QTest::newRow("two new reservations") << QList<Noti>{noti(6, 6), noti(6, 6)} << 1;
        QTest::newRow("after another notice") << QList<Noti>{noti(1, 1), noti(6, 6)} << 1;
        QTest::newRow("type 6, another action") << QList<Noti>{noti(6, 5)} << 0;
        QTest::newRow("project notices only") << QList<Noti>{noti(1, 1), noti(3, 3)} << 0;
    }
    void newReservationsReloadTheCountOncePerBatch()
    {
        QFETCH(QList<Noti>, batch);
        QFETCH(int, reloads);
        Fixture f;
        f.start();
        const int before = f.service.count(kCount);
        bus().emit(Events::notificationCreated, QVariant::fromValue(batch));
        // A handled reservation reloads once more: the mark that the batch's reloads went out.
        bus().emit(Events::reservationHandled);
        // Two new reservations in one batch give before + 1 + 1. A batch that reloads nothing
        // gives before + 0 + 1, so even those rows have a request to wait for. The exact
        // comparison after quiet() then catches one reload too many.
        QVERIFY(f.service.waitForRequests(kCount, before + reloads + 1));
        QVERIFY(Fixture::quiet());
        QCOMPARE(f.service.count(kCount), before + reloads + 1);
    }

    void anotherMonthReloadsItsDaysAndPlansNotTheCount()
    {
        Fixture f;
        f.addPlans(QDate(2024, 4, 2), 2, 10);
        f.schedule.days << FakeSchedule::day(QDate(2024, 4, 6), 0, 3);
        ScheduleController *c = f.start();
        const int counts = f.service.count(kCount);
        f.showMonth(2024, 4);
        // Showing a month also moves the current day to its first.
        QCOMPARE(c->current(), DateModel::of(2024, 4, 1));
        // Index 1 holds the lunar month: 1 April 2024 falls in the second.
        QCOMPARE(c->current().lunarDate[1], 2); // with its lunar date
        QVERIFY(spinUntil([&] { return c->plans().size() == 2 && c->daySettings().size() == 1; }));
        const QString april = QString::number(FakeSchedule::at(QDate(2024, 4, 1)));
        QCOMPARE(f.service.requests(kPlans).last().queryValue("startTime"), april);
        QCOMPARE(f.service.requests(kDays).last().queryValue("startTime"), april);
        // That a request was not sent can be checked only once the traffic has stopped; earlier, a
        // late reload of the count would go unnoticed.
        QVERIFY(Fixture::quiet());
        QCOMPARE(f.service.count(kCount), counts);
    }

    void lateAnswersOfAnOlderMonthAreDropped()
    {
        Fixture f;
        f.addPlans(QDate(2024, 3, 20), 2, 1);
        f.addPlans(QDate(2024, 4, 20), 1, 9);
        f.schedule.days << FakeSchedule::day(QDate(2024, 3, 20), 0, 1);
        ScheduleController *c = f.start();
        const QString march = QString::number(FakeSchedule::at(QDate(2024, 3, 1)));
        // A reload of March that answers late, after April has been shown.
        f.schedule.hold = [&](const FakeService::Recorded &r) { return r.queryValue("startTime") == march; };
        bus().emit(Events::planUpdated);
        c->loadSetting();
        QVERIFY(spinUntil([&] { return f.service.heldCount() == 2; }));
        // Clearing the hold affects new requests only. The two held answers stay out until
        // release(), so April is answered before them.
        f.schedule.hold = {};
        f.showMonth(2024, 4);
        // April answered; only March's two late answers are still out.
        QVERIFY(spinUntil([&] { return c->plans().size() == 1 && HttpClient::openExchanges() == 2; }));
        // release() lets out a held answer and returns false when there is none left, which ends
        // the loop.
        while (f.service.release())
            ;
        QVERIFY(Fixture::quiet());
        QCOMPARE(planIds(c->plans()), QList<qint64>{9});
        // planMap() is keyed by the day of the month, and both months have plans on a 20th, so
        // March's answer would land on the same key. The ids tell them apart: 1 and 2 are March's,
        // 9 is April's.
        QCOMPARE(c->planMap().keys(), QList<int>{20});
        QVERIFY(c->daySettings().isEmpty());
        // 20 March is closed by its own setting; had that late answer been taken in, it could
        // close 20 April too.
        QVERIFY(c->isOpen(DateModel::of(2024, 4, 20)));
    }

    // A save reloads the month's plans: while that read is out, and when it
    // fails, every day keeps the plans it shows (a cell painted meanwhile, a
    // dialog closing over it, shows them); the answer replaces them.
    void otherDaysKeepTheirPlansWhileTheMonthIsReadAgain_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answered late") << false;
        QTest::newRow("the read fails") << true;
    }
    void otherDaysKeepTheirPlansWhileTheMonthIsReadAgain()
    {
        QFETCH(bool, fails);
        Fixture f;
        f.addPlans(QDate(2024, 3, 13), 1, 1);
        f.addPlans(QDate(2024, 3, 18), 3, 5);
        ScheduleController *c = f.start();
        QCOMPARE(c->plansOf(DateModel::of(2024, 3, 18)).size(), 3);

        // A plan saved on the 13th; the month's read again is held.
        f.addPlans(QDate(2024, 3, 13), 1, 20);
        // Only the reads of plans are held; other requests are answered as usual.
        f.schedule.hold = [](const FakeService::Recorded &r) { return r.path == kPlans; };
        if (fails) {
            // The error is held too, so both rows pass through the same waiting state with exactly
            // one answer out. Other paths get no reply from this handler.
            f.service.setHandler([](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
                return r.path == kPlans ? std::optional(FakeService::held(FakeService::status(500))) : std::nullopt;
            });
        }
        bus().emit(Events::planUpdated);
        QVERIFY(spinUntil([&] { return f.service.heldCount() == 1; }));
        QCOMPARE(planIds(c->plansOf(DateModel::of(2024, 3, 18))), (QList<qint64>{5, 6, 7}));
        // Plan 20 is already stored on the server's side but not shown yet, which proves that the
        // old list is still in use.
        QCOMPARE(planIds(c->plansOf(DateModel::of(2024, 3, 13))), QList<qint64>{1});
        f.schedule.hold = {};
        QVERIFY(f.service.release());
        QVERIFY(Fixture::quiet());
        QCOMPARE(planIds(c->plansOf(DateModel::of(2024, 3, 18))), (QList<qint64>{5, 6, 7}));
        // The 13th gains plan 20 only from an answer that succeeded; after a 500 it still shows
        // plan 1 alone.
        QCOMPARE(planIds(c->plansOf(DateModel::of(2024, 3, 13))), fails ? QList<qint64>{1} : (QList<qint64>{1, 20}));
    }

    void refreshIsSequentialWhereTheStartIsSideBySide()
    {
        Fixture f;
        // Set before the controller exists, as its constructor already starts loading. With every
        // answer held, the three requests can all be out only if none of them waits for another.
        f.schedule.hold = [](const FakeService::Recorded &) { return true; };
        ScheduleController *c = ControllerRegistry::instance().put(std::make_unique<ScheduleController>());
        f.c = c;
        // The start: the global setting, the plans and the count at once.
        QVERIFY(f.service.waitForRequests(3));
        QCOMPARE(f.service.count(kGlobal) + f.service.count(kPlans) + f.service.count(kCount), 3);
        f.schedule.hold = {};
        while (f.service.release())
            ;
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        QVERIFY(Fixture::quiet());

        f.schedule.hold = [](const FakeService::Recorded &) { return true; };
        f.service.clearRequests();
        // Started without waiting for its end: await() here would never return, because the
        // refresh needs answers that the loop below has yet to release.
        const auto refreshed = launch(c->refreshData());
        QStringList order;
        while (!refreshed->has_value()) {
            // The wait ends on a held request or on the end of the refresh, so the held count is
            // checked again before anything is released.
            if (!spinUntil([&] { return f.service.heldCount() > 0 || refreshed->has_value(); }))
                QFAIL("refresh stalled");
            if (f.service.heldCount() > 0) {
                QCOMPARE(f.service.heldCount(), 1); // one request at a time
                // With one request out, the last recorded one is the held one. Its path is read
                // before release(), since the answer lets the refresh send the next.
                order << f.service.requests().last().path;
                f.service.release();
            }
        }
        QCOMPARE(order, (QStringList{kGlobal, kDays, kPlans, kCount}));
    }

    void openingAndClosingADaySendsOnlyItsStateAndTime()
    {
        Fixture f;
        f.schedule.setting = FakeSchedule::globalSetting("1,2,3,4,5", 3);
        f.service.on("POST", "/schedule/day/save/v2", FakeService::ok(FakeSchedule::day(kToday, 0, 3)));
        f.service.on("GET", "/schedule/day/delete", FakeService::ok(true));
        ScheduleController *c = f.start();
        const int loads = f.service.count(kDays);
        await(c->setDayOpen(DateModel::fromDate(kToday), false));
        const QJsonObject body = f.service.requests("/schedule/day/save/v2").last().json();
        // Compared as a whole object: although the global limit is 3, no planLimit is sent along
        // with the state.
        QCOMPARE(body, (QJsonObject{{"isOpen", 0}, {"time", FakeSchedule::at(kToday)}}));
        // When setDayOpen() is done, the reload of the days has already been sent, so the count
        // can be compared at once.
        QCOMPARE(f.service.count(kDays), loads + 1);

        QVERIFY(await(c->deleteSettingByDay(DateModel::fromDate(kToday))));
        QCOMPARE(f.service.requests("/schedule/day/delete").last().queryValue("time"),
                 QString::number(FakeSchedule::at(kToday)));
        // The deletion's reload may go out after its result is returned, so this one is waited
        // for. It is the second since the start, after the one for closing the day.
        QVERIFY(f.service.waitForRequests(kDays, loads + 2));
    }

    void spreadsheetsOfTheMonthAndTheDay()
    {
        Fixture f;
        QJsonObject full = FakeSchedule::plan(1, FakeSchedule::at(kToday, 9, 5), QStringLiteral("李女士"));
        full.insert("price", 150);
        full.insert("combo", FakeSchedule::combo(3, "婚纱照", 99900));
        full.insert("address", "西湖");
        // Begins with "=", so a writer that guessed types would store a formula; the sheet must
        // hold it as plain text.
        full.insert("remark", "=HYPERLINK(\"x\")");
        // Has no price, combo, address or remark, to show what the sheet does with fields that are
        // missing.
        QJsonObject bare = FakeSchedule::plan(2, FakeSchedule::at(QDate(2024, 3, 20), 14), QStringLiteral("张先生"));
        f.schedule.plans << full << bare;
        ScheduleController *c = f.start();
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;

        const QString monthPath = dir.filePath("month.xlsx");
        dialogs.answer(monthPath);
        await(c->exportExcel());
        // The name ends in the fixture clock's milliseconds, which makes it predictable here.
        QCOMPARE(dialogs.requests().last().suggestedName,
                 QStringLiteral("2024年3月档期安排-%1.xlsx").arg(f.clock.nowMs()));
        QVERIFY(dialogs.requests().last().filter.extensions.isEmpty());
        const std::optional<XlsxContent> month = readXlsx(monthPath);
        QVERIFY(month);
        QStringList header;
        for (const QString col : {"A1", "B1", "C1", "D1", "E1", "F1", "G1"})
            header << month->text(col);
        QCOMPARE(header, (QStringList{"时间", "姓名", "联系电话", "套系", "金额", "拍摄地点", "备注"}));
        QCOMPARE(month->lastRow, 3);
        QCOMPARE(month->text("A2"), QStringLiteral("2024-03-13 09:05"));
        QCOMPARE(month->text("B2"), QStringLiteral("李女士"));
        QCOMPARE(month->text("D2"), QStringLiteral("婚纱照"));
        // Prices are stored in hundredths and written without trailing zeros: 150 becomes 1.5. The
        // amount is the plan's own price, not the 99900 of its combo.
        QCOMPARE(month->text("E2"), QStringLiteral("1.5"));
        QCOMPARE(month->text("G2"), QStringLiteral("=HYPERLINK(\"x\")"));
        QCOMPARE(month->text("B3"), QStringLiteral("张先生"));
        // A missing value leaves no cell at all, rather than a cell with an empty string.
        for (const QString empty : {"D3", "E3", "F3", "G3"})
            QVERIFY2(!month->cells.contains(empty), qPrintable(empty));
        // Times and amounts are text cells too, not numbers or dates.
        for (auto it = month->cells.cbegin(); it != month->cells.cend(); ++it)
            QVERIFY2(it->isText(), qPrintable(it.key()));

        // The day's plans under the day's name; a cancelled question writes nothing.
        const QString dayPath = dir.filePath("day.xlsx");
        dialogs.answer(dayPath);
        // The suggested name takes its date from the selected day, while the rows come from the
        // list passed in, so the day is selected before both are used.
        c->select(DateModel::fromDate(kToday));
        await(c->exportExcelByDay(c->plansOf(c->current())));
        QCOMPARE(dialogs.requests().last().suggestedName,
                 QStringLiteral("2024年3月13日档期安排-%1.xlsx").arg(f.clock.nowMs()));
        const std::optional<XlsxContent> day = readXlsx(dayPath);
        QVERIFY(day);
        QCOMPARE(day->lastRow, 2);
        // No answer is scripted for this question, so it counts as cancelled. The dialog is still
        // asked a third time, even for an empty list, and the folder keeps its two files.
        await(c->exportExcelByDay({}));
        QCOMPARE(dialogs.requests().size(), 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void aMonthWithoutPlansGivesTheHeaderAlone()
    {
        Fixture f;
        ScheduleController *c = f.start();
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;
        dialogs.answer(dir.filePath("empty.xlsx"));
        await(c->exportExcel());
        const std::optional<XlsxContent> xlsx = readXlsx(dir.filePath("empty.xlsx"));
        QVERIFY(xlsx);
        // Row 1 is the header, and G1 is its last column, so the header is complete even without
        // plans.
        QCOMPARE(xlsx->lastRow, 1);
        QCOMPARE(xlsx->text("G1"), QStringLiteral("备注"));
    }

    // A written file says nothing; one that could not be written says why,
    // over the schedule, and leaves nothing behind.
    void aFailedWriteSaysSo_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("a folder that takes no file") << false; // sysfs: not even root makes one
    }

    void aFailedWriteSaysSo()
    {
        QFETCH(bool, writable);
        Fixture f;
        ScheduleController *c = f.start();
        QObject pane;
        // The notice of a failed write is shown over this object, which the last check of the test
        // compares by identity.
        c->setContext(&pane);
        RecordingShell shell;
        QTemporaryDir dir;
        const QString path = (writable ? dir.path() : QStringLiteral("/sys/class")) + QStringLiteral("/month.xlsx");
        ScriptedFileDialogs dialogs;
        dialogs.answer(path);
        await(c->exportExcel());
        // Covers both rows: the file exists after a successful write, and a failed one leaves
        // none.
        QCOMPARE(QFileInfo::exists(path), writable);
        if (writable) {
            QCOMPARE(shell.texts(), QStringList());
            return;
        }
        QCOMPARE(shell.texts(), QStringList{QStringLiteral("导出失败|无法在所选位置创建文件")});
        // value(0) gives a null pointer when no notice was recorded, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(shell.noticeContexts.value(0), QPointer<QObject>(&pane));
    }
};

QTEST_MAIN(TestScheduleController)
#include "tst_schedule_controller.moc"
