// The schedule's rules without views: the slots a day is booked in (checks,
// overlaps, the list edits, where a plan lands and what the time picker
// offers), open weekdays, prices typed in yuan, and the plan menu's entries.

#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/plan_rules.h"
#include "utils/picker_ranges.h"

#include <QTest>

namespace {

// The minute defaults to 0, so a full hour is written as t(9). Slot values go through slotTime,
// while plan times come from on() below, which names a real calendar day.
qint64 t(int hour, int minute = 0)
{
    return OpenTimeRules::slotTime(hour, minute);
}

// The default limit of 2 equals the one the rules give a fresh slot. Cases about limits therefore
// pass another number, such as 5 or 7, to tell a copied limit from a default one.
OpenTime slot(int h1, int m1, int h2, int m2, qint64 limit = 2)
{
    return {t(h1, m1), t(h2, m2), limit};
}

// A missing list reads "none" and an empty one reads as empty text, so the two stay distinct.
// Joining keeps the list's order, so comparing this text also checks sorting.
QString text(const std::optional<QList<OpenTime>> &list)
{
    if (!list)
        return QStringLiteral("none");
    QStringList out;
    for (const OpenTime &s : *list)
        out << OpenTimeRules::rangeText(s);
    return out.join(QStringLiteral(", "));
}

// Fixed, because the copied plan text is compared with this date written out, and because a plan
// from another day is made by shifting it.
const QDate kDay(2024, 3, 13);

// Built in local time, so the number depends on the machine's time zone. Expected values must come
// from here too and not be written as plain milliseconds.
qint64 on(int hour, int minute = 0, QDate day = kDay)
{
    return QDateTime(day, QTime(hour, minute)).toMSecsSinceEpoch();
}

// Only the time is set, since a plan's time is what the landing cases vary.
Plan planAt(qint64 time)
{
    Plan p;
    p.time = time;
    return p;
}

} // namespace

// Each function ending in _data fills a table for the function of the same name, which runs once
// per row. QFETCH and QTEST find columns by their text, so renaming a column means changing both
// functions.
class TestScheduleRules : public QObject
{
    Q_OBJECT
private slots:
    // An empty refusal means the slot is accepted. Half an hour is the shortest length allowed: 30
    // minutes pass and 29 do not.
    void slotChecks_data()
    {
        QTest::addColumn<OpenTime>("slot");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("half an hour") << slot(9, 0, 9, 30) << QString();
        QTest::newRow("29 minutes") << slot(9, 0, 9, 29) << "时间段不能小于半小时";
        // A slot without length is also shorter than half an hour, yet the message about the order
        // of start and end is expected, so that check has to come first.
        QTest::newRow("no length") << slot(10, 0, 10, 0) << "结束时间需大于开始时间";
        QTest::newRow("backwards") << slot(11, 0, 10, 0) << "结束时间需大于开始时间";
        // An end of 00:00 counts as the start of the same day, not as midnight after it, so it
        // lies before 23:30.
        QTest::newRow("after 23:30 the offered end") << slot(23, 30, 0, 0) << "结束时间需大于开始时间";
        QTest::newRow("10:45 to the full hour") << slot(10, 45, 11, 0) << "时间段不能小于半小时";
    }
    void slotChecks()
    {
        QFETCH(OpenTime, slot);
        QTEST(OpenTimeRules::refusal(slot.startTime, slot.endTime), "refusal");
    }

    // A new slot starts where the last one ends and runs to the next full hour: an end at 10:45
    // gives 10:45 to 11:00, and an end at 10:00 gives a whole hour to 11:00. Without a last slot
    // it is 08:00 to 09:00.
    void slotDialogOpensWith_data()
    {
        QTest::addColumn<std::optional<OpenTime>>("last");
        QTest::addColumn<std::optional<OpenTime>>("edited");
        QTest::addColumn<OpenTime>("expected");
        const std::optional<OpenTime> none;
        QTest::newRow("first slot") << none << none << slot(8, 0, 9, 0, 2);
        // The last slot's limit of 5 is not carried over. The proposed 15 minutes are too short
        // for refusal(), so a proposal still has to be checked before it is added.
        QTest::newRow("after 10:45") << std::optional(slot(9, 0, 10, 45, 5)) << none << slot(10, 45, 11, 0, 2);
        QTest::newRow("after 10:00") << std::optional(slot(9, 0, 10, 0, 5)) << none << slot(10, 0, 11, 0, 2);
        // The next full hour wraps round to 00:00, which slotChecks shows being refused as an end.
        QTest::newRow("after 23:30") << std::optional(slot(22, 0, 23, 30)) << none << slot(23, 30, 0, 0, 2);
        // The edited slot wins over the last one and keeps its limit of 7.
        QTest::newRow("an edited slot as it is")
            << std::optional(slot(9, 0, 10, 0)) << std::optional(slot(14, 15, 16, 0, 7)) << slot(14, 15, 16, 0, 7);
    }
    void slotDialogOpensWith()
    {
        QFETCH(std::optional<OpenTime>, last);
        QFETCH(std::optional<OpenTime>, edited);
        QTEST(OpenTimeRules::initialSlot(last, edited), "expected");
    }

    // Every row adds to a list holding just 09:00 to 12:00. A shared edge is no overlap, so a slot
    // may start at 12:00 or end at 09:00.
    void addingChecksOverlapsAndSorts_data()
    {
        QTest::addColumn<OpenTime>("added");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("list");
        // The message names the slot already in the list, not the one being added.
        const QString overlap = QStringLiteral("该时段与 09:00 - 12:00 重叠了");
        QTest::newRow("touching after") << slot(12, 0, 13, 0) << QString() << "09:00 - 12:00, 12:00 - 13:00";
        QTest::newRow("touching before") << slot(8, 0, 9, 0) << QString() << "08:00 - 09:00, 09:00 - 12:00";
        QTest::newRow("runs in from after") << slot(11, 0, 13, 0) << overlap << "09:00 - 12:00";
        QTest::newRow("runs in from before") << slot(8, 0, 9, 30) << overlap << "09:00 - 12:00";
        QTest::newRow("inside") << slot(10, 0, 11, 0) << overlap << "09:00 - 12:00";
        // Neither 08:00 nor 13:00 lies inside 09:00 to 12:00, so a check that only looked at the
        // new slot's two ends would miss this overlap.
        QTest::newRow("around") << slot(8, 0, 13, 0) << overlap << "09:00 - 12:00";
    }
    void addingChecksOverlapsAndSorts()
    {
        QFETCH(OpenTime, added);
        std::optional<QList<OpenTime>> list = QList<OpenTime>{slot(9, 0, 12, 0)};
        // add() changes the list in place, so it has to run before the list is compared. On a
        // refusal the second check shows the list untouched.
        QTEST(OpenTimeRules::add(list, added), "refusal");
        QTEST(text(list), "list");
    }

    void slotListEdits()
    {
        // Starts as no list at all, so the first add() has to create one. The later slot goes in
        // first to show that adding sorts by start.
        std::optional<QList<OpenTime>> list;
        QVERIFY(OpenTimeRules::add(list, slot(14, 0, 15, 0)).isEmpty());
        QVERIFY(OpenTimeRules::add(list, slot(10, 0, 11, 0)).isEmpty());
        QCOMPARE(text(list), QStringLiteral("10:00 - 11:00, 14:00 - 15:00"));

        // An edit skips its own old range and keeps its place.
        list = QList<OpenTime>{slot(9, 0, 12, 0), slot(13, 0, 14, 0)};
        QVERIFY(OpenTimeRules::edit(list, slot(9, 0, 12, 0), slot(9, 0, 11, 0)).isEmpty());
        QCOMPARE(text(list), QStringLiteral("09:00 - 11:00, 13:00 - 14:00"));
        // The new range runs 30 minutes into the neighbour that starts at 13:00. The refused edit
        // must leave the old range in place.
        QCOMPARE(OpenTimeRules::edit(list, slot(9, 0, 11, 0), slot(11, 0, 13, 30)),
                 QStringLiteral("该时段与 13:00 - 14:00 重叠了"));
        QCOMPARE(text(list), QStringLiteral("09:00 - 11:00, 13:00 - 14:00"));
        list = QList<OpenTime>{slot(9, 0, 10, 0), slot(11, 0, 12, 0)};
        // Unlike add(), edit() does not sort: the slot moved to 13:00 stays ahead of the one at
        // 11:00.
        QVERIFY(OpenTimeRules::edit(list, slot(9, 0, 10, 0), slot(13, 0, 14, 0)).isEmpty());
        QCOMPARE(text(list), QStringLiteral("13:00 - 14:00, 11:00 - 12:00"));

        // Deleting the only slot leaves an empty list, not none.
        list = QList<OpenTime>{slot(9, 0, 10, 0)};
        OpenTimeRules::remove(list, slot(9, 0, 10, 0));
        QVERIFY(list && list->isEmpty());
    }

    // The column "time" is the time the plan has now, and "saved" is the one it was stored with.
    // An empty slot text means that no slot is chosen.
    void wherePlansLand_data()
    {
        QTest::addColumn<QList<qint64>>("planTimes"); // the day's plans
        QTest::addColumn<std::optional<qint64>>("time");
        QTest::addColumn<std::optional<qint64>>("saved");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<std::optional<qint64>>("landsAt");
        const std::optional<qint64> none;
        // Slots 09:00-12:00 (limit 1) and 13:00-17:00 (limit 2).
        QTest::newRow("first free slot") << QList<qint64>{on(10, 30)} << none << none << "13:00 - 17:00"
                                         << std::optional(on(13));
        QTest::newRow("first slot free") << QList<qint64>{} << none << none << "09:00 - 12:00" << std::optional(on(9));
        // A slot includes its start but not its end, so a plan at 12:00 uses up none of the first
        // slot's single place.
        QTest::newRow("the end is outside the slot")
            << QList<qint64>{on(12, 0)} << none << none << "09:00 - 12:00" << std::optional(on(9));
        // The plan at 10:30 fills the limit of 1, but a plan keeps the slot it was saved in
        // instead of being moved to 13:00.
        QTest::newRow("a full original slot is kept")
            << QList<qint64>{on(10, 30)} << std::optional(on(10, 30)) << std::optional(on(10, 30)) << "09:00 - 12:00"
            << std::optional(on(10, 30));
        // The saved time is matched by its time of day. 11:15 a week earlier still belongs to
        // 09:00 to 12:00, so that full slot is kept, with the time on the new day.
        QTest::newRow("an original slot on another day")
            << QList<qint64>{on(10, 30)} << std::optional(on(11, 15)) << std::optional(on(11, 15, kDay.addDays(-7)))
            << "09:00 - 12:00" << std::optional(on(11, 15));
        // 18:00 lies after the last slot's end, so the time is replaced by the start of the first
        // slot with room.
        QTest::newRow("a time outside every slot moves to the first free")
            << QList<qint64>{} << std::optional(on(18)) << none << "09:00 - 12:00" << std::optional(on(9));
        // Three plans use up both limits: 09:00 takes the one place of the first slot, 13:00 and
        // 15:00 the two of the second.
        QTest::newRow("all full: nothing chosen, no time")
            << QList<qint64>{on(9), on(13), on(15)} << none << none << QString() << none;
        // With no slot to move to, a time already set is handed back as it was, even though it
        // lies outside both slots.
        QTest::newRow("all full keeps the time") << QList<qint64>{on(9), on(13), on(15)} << std::optional(on(18))
                                                 << none << QString() << std::optional(on(18));
    }
    void wherePlansLand()
    {
        QFETCH(QList<qint64>, planTimes);
        QFETCH(std::optional<qint64>, time);
        QFETCH(std::optional<qint64>, saved);
        QFETCH(QString, slot);
        QFETCH(std::optional<qint64>, landsAt);
        // The leading :: is needed because the fetched text named slot hides the helper function
        // of the same name.
        const QList<OpenTime> slotList{::slot(9, 0, 12, 0, 1), ::slot(13, 0, 17, 0, 2)};
        QList<Plan> plans;
        for (qint64 at : planTimes)
            plans << planAt(at);
        // The choice so far has a time but no slot. on(0) is midnight of the day being planned,
        // the day on which the chosen slot's start is placed.
        const OpenTimeRules::SlotChoice choice =
            OpenTimeRules::choose(slotList, plans, {std::nullopt, time}, on(0), saved);
        QCOMPARE(choice.slot ? OpenTimeRules::rangeText(*choice.slot) : QString(), slot);
        QCOMPARE(choice.time, landsAt);
    }

    // The rows differ in where the slot's ends fall within the hour, since the first and last
    // hours offer only some of their minutes. For 09:15 to 11:15 that is 15 to 59 at nine, all at
    // ten and 0 to 14 at eleven.
    void timePickerOffersExactlyTheSlot_data()
    {
        QTest::addColumn<OpenTime>("slot");
        QTest::newRow("whole hours") << slot(9, 0, 12, 0);
        QTest::newRow("a quarter past to a quarter past") << slot(9, 15, 11, 15);
        QTest::newRow("half past to a quarter past") << slot(9, 30, 11, 15);
        // Both ends cut the same hour here, leaving minutes 15 to 44.
        QTest::newRow("within one hour") << slot(10, 15, 10, 45);
        // The end itself is not offered, so 11:59 is the last time and the hour of twelve must add
        // no minute.
        QTest::newRow("to the full hour") << slot(9, 45, 12, 0);
        QTest::newRow("to 23:59") << slot(22, 10, 23, 59);
    }
    void timePickerOffersExactlyTheSlot()
    {
        QFETCH(OpenTime, slot);
        const auto [lower, upper] = OpenTimeRules::pickerBounds(slot, kDay);
        const PickerRanges::TimeBounds bounds = PickerRanges::TimeBounds::from(lower, upper);
        QSet<int> offered;
        // Each offered time becomes a minute of the day, with an hour of 24 folded to 0. Being
        // sets, the two sides are compared without regard to order or repeats.
        for (int hour : PickerRanges::hoursOffered(bounds)) {
            for (int minute : PickerRanges::minutesOffered(bounds, hour))
                offered.insert((hour % 24) * 60 + minute);
        }
        QSet<int> expected;
        const QTime start = QDateTime::fromMSecsSinceEpoch(slot.startTime).time();
        const QTime end = QDateTime::fromMSecsSinceEpoch(slot.endTime).time();
        // Counts from the start up to but not including the end: 09:00 to 12:00 gives minutes 540
        // to 719.
        for (int m = start.hour() * 60 + start.minute(); m < end.hour() * 60 + end.minute(); ++m)
            expected.insert(m);
        QCOMPARE(offered, expected);
    }

    // Open days are kept as one text of numbers joined by commas. Toggling a day takes it out if
    // present and adds it if not, and removing the last one leaves an empty text.
    void openDaysToggle()
    {
        QString days;
        days = OpenDays::toggle(days, 3);
        QCOMPARE(days, QStringLiteral("3"));
        days = OpenDays::toggle(days, 0);
        QCOMPARE(days, QStringLiteral("0,3"));
        days = OpenDays::toggle(days, 3);
        QCOMPARE(days, QStringLiteral("0"));
        QCOMPARE(OpenDays::toggle(days, 0), QString());
        // Unsorted entries stay so until an addition sorts them.
        QCOMPARE(OpenDays::toggle(QStringLiteral("5,1,3"), 3), QStringLiteral("5,1"));
        QCOMPARE(OpenDays::toggle(QStringLiteral("5,1"), 2), QStringLiteral("1,2,5"));
        // Splitting an empty text gives one empty part, which reads as the number 0, so day 0 is
        // the one that could wrongly seem open.
        QVERIFY(!OpenDays::contains(QString(), 0));
    }

    // Prices are held in fen, 100 to the yuan. A blank input gives neither price nor error, while
    // a refused one gives no price and a message, so callers need both fields.
    void prices_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<qint64>>("fen");
        QTest::addColumn<QString>("error");
        const std::optional<qint64> none;
        QTest::newRow("blank: no price") << "  " << none << QString();
        QTest::newRow("0 refused") << "0" << none << "拍摄价格不能0";
        // "0" is refused but "0.0" gives a price of 0 fen, so the refusal depends on the text
        // typed and not on the amount.
        QTest::newRow("0.0 is a price of 0") << "0.0" << std::optional<qint64>(0) << QString();
        QTest::newRow("exact fen") << "19.99" << std::optional<qint64>(1999) << QString();
        // As a double, 0.29 times 100 falls just below 29, so cutting off the fraction would give
        // 28 fen.
        QTest::newRow("0.1 + 0.2 kind of value") << "0.29" << std::optional<qint64>(29) << QString();
        QTest::newRow("whole yuan") << "12000" << std::optional<qint64>(1200000) << QString();
        QTest::newRow("a point at the end") << "5." << std::optional<qint64>(500) << QString();
        // A failed number conversion yields 0 in Qt, so the failure has to be noticed or this
        // input would turn into a price of 0.
        QTest::newRow("two points refused, not 0") << "1.2.3" << none << "请输入正确的拍摄价格";
        QTest::newRow("a third decimal refused") << "1.234" << none << "请输入正确的拍摄价格";
        QTest::newRow("a point alone refused") << "." << none << "请输入正确的拍摄价格";
        QTest::newRow("above the box's five digits") << "100000" << none << "拍摄价格不能超过99999.99";
        QTest::newRow("the largest price") << "99999.99" << std::optional<qint64>(9999999) << QString();
    }
    void prices()
    {
        QFETCH(QString, typed);
        const PlanRules::PriceInput input = PlanRules::parsePrice(typed);
        QTEST(input.fen, "fen");
        QTEST(input.error, "error");
    }

    // Zeros at the end of the decimals are dropped, 1990 fen giving 19.9, but those of whole yuan
    // must stay, 10000 fen giving 100.
    void pricesShowExactly()
    {
        QCOMPARE(PlanRules::yuanText(1990), QStringLiteral("19.9"));
        QCOMPARE(PlanRules::yuanText(10000), QStringLiteral("100"));
        QCOMPARE(PlanRules::yuanText(1), QStringLiteral("0.01"));
        QCOMPARE(PlanRules::yuanText(1999), QStringLiteral("19.99"));
    }

    // Entries that cannot be chosen stay in the menu and carry their reason. The payment menu
    // leaves out the state the plan already has.
    void planMenus_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<qint64>("payStatus");
        QTest::addColumn<std::optional<qint64>>("project"); // the bound project's status; none: no project
        QTest::addColumn<QStringList>("statusEntries");     // text, or text:refusal
        QTest::addColumn<QStringList>("payEntries");
        const std::optional<qint64> none;
        const QString bound = QStringLiteral("待拍摄:变更失败，该计划已绑定选片项目");
        const QString synced = QStringLiteral("已拍摄:变更失败，计划绑定项目后，状态与项目同步");
        const QString unfinished = QStringLiteral("已结束:变更失败，该计划已绑定的项目尚未精修完成");
        // An ended plan still lists 已结束, whereas the rows with status 0 or 1 leave out the plan's
        // own status.
        QTest::newRow("ended, no project")
            << 2LL << 0LL << none << QStringList{"待拍摄", "已拍摄", "已结束"} << QStringList{"已付定金", "已付全款"};
        QTest::newRow("shot, deposit") << 1LL << 1LL << none << QStringList{"待拍摄", "已结束"}
                                       << QStringList{"未付款", "已付全款"};
        // Below project status 5 the plan cannot be ended. Marking it as shot is refused too,
        // because a bound plan follows its project.
        QTest::newRow("bound project at 4") << 0LL << 2LL << std::optional<qint64>(4) << QStringList{synced, unfinished}
                                            << QStringList{"未付款", "已付定金"};
        // From project status 5 ending is allowed, but going back to 待拍摄 stays refused while a
        // project is bound.
        QTest::newRow("bound project at 5") << 1LL << 0LL << std::optional<qint64>(5) << QStringList{bound, "已结束"}
                                            << QStringList{"已付定金", "已付全款"};
        // 7 matches none of the three payment states, so nothing is left out and all three are
        // offered.
        QTest::newRow("a payment state out of range")
            << 0LL << 7LL << none << QStringList{"已拍摄", "已结束"} << QStringList{"未付款", "已付定金", "已付全款"};
    }
    void planMenus()
    {
        QFETCH(qint64, status);
        QFETCH(qint64, payStatus);
        QFETCH(std::optional<qint64>, project);
        Plan plan;
        plan.status = status;
        plan.payStatus = payStatus;
        if (project) {
            plan.project = ProjectSimple{};
            plan.project->status = *project;
        }
        const auto texts = [](const QList<PlanRules::Choice> &choices) {
            QStringList out;
            for (const PlanRules::Choice &c : choices)
                out << (c.refusal.isEmpty() ? c.text : c.text + QLatin1Char(':') + c.refusal);
            return out;
        };
        QTEST(texts(PlanRules::statusChoices(plan)), "statusEntries");
        QTEST(texts(PlanRules::payChoices(plan)), "payEntries");
    }

    // The same answer, 2, deletes just the plan when no project is bound but takes the project
    // along when one is. The answer therefore means nothing without the plan it was given for.
    void deletingTakesTheProjectOnlyWhenChosen()
    {
        Plan alone;
        Plan bound;
        bound.project = ProjectSimple{};
        QCOMPARE(PlanRules::deleteAction(alone, 2), PlanRules::kDeletePlanOnly); // "确定" on a plan alone
        QCOMPARE(PlanRules::deleteAction(bound, 1), PlanRules::kDeletePlanOnly);
        QCOMPARE(PlanRules::deleteAction(bound, 2), PlanRules::kDeleteWithProject);
    }

    void copiedPlanText()
    {
        Plan p;
        p.name = QStringLiteral("李女士");
        p.mobile = QStringLiteral("13800138000");
        p.time = on(9, 5);
        // Fields without a value keep their label and line, so the text has seven lines however
        // little is filled in.
        QCOMPARE(PlanRules::copyText(p), QStringLiteral("客户姓名：李女士\n联系电话：13800138000\n套系：\n拍摄价格：\n"
                                                        "拍摄时间：2024年03月13日  09:05\n拍摄地点：\n备注："));
        p.price = 12050;
        p.combo = ComboSimple{};
        p.combo->title = QStringLiteral("婚纱照");
        p.address = QStringLiteral("西湖");
        p.remark = QStringLiteral("两套衣服");
        // Takes the third and fourth lines, combo and price. 12050 fen appear as 120.5, without
        // the closing zero.
        QCOMPARE(PlanRules::copyText(p).split(QLatin1Char('\n')).mid(2, 2),
                 (QStringList{"套系：婚纱照", "拍摄价格：￥120.5"}));
        QVERIFY(PlanRules::copyText(p).endsWith(QStringLiteral("拍摄地点：西湖\n备注：两套衣服")));
    }
};

QTEST_MAIN(TestScheduleRules)
#include "tst_schedule_rules.moc"
