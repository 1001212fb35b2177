/*
 * Pins how plans, bookings, opening days and the global schedule setting are read from JSON, and
 * how days and their slots are compared, hashed and written back. A table covers which missing or
 * mistyped keys make a read fail; the tests after it unwrap successful reads and check their
 * values. The equality and round-trip tests start from records that went through the readers, then
 * alter single fields. A recurring theme is the difference between an absent slot list and an
 * empty one: reading a day merges them, while comparing days keeps them apart.
 */
#include "business_samples.h"
#include "model/plan.h"
#include "model/reservation.h"
#include "model/schedule.h"
#include "record_case.h"

#include <QSet>
#include <QTest>

using namespace Samples;
using RecordCase::addRow;
using RecordCase::reader;

namespace {

// Unwraps with value(), which throws on an empty optional, so an unreadable sample stops the test
// instead of passing on a default day.
ScheduleDay dayOf(const QJsonObject &json)
{
    return ScheduleDay::fromJson(json).value();
}

// Builds a slot through the reader, so slot(9, 2) is the record form of openTime(9, 2);
// dayRoundTrip checks that it writes back to the same JSON.
OpenTime slot(qint64 hour, qint64 limit)
{
    return OpenTime::fromJson(openTime(hour, limit)).value();
}

} // namespace

class TestScheduleRecords : public QObject
{
    Q_OBJECT

private slots:
    // Undefined stands for a key taken out of the sample and Null for a key kept without a value.
    // The last argument of a row is whether the read should succeed.
    void readable_data()
    {
        RecordCase::addColumns();
        const auto plans = reader<Plan>();
        RecordCase::addRequiredRows("Plan", plans, plan(), {"id", "name", "mobile", "time", "status", "payStatus"});
        // These keys may be missing from a plan; the list above holds those whose absence fails
        // the read.
        for (const char *key : {"price", "address", "remark", "combo", "project"})
            addRow(QStringLiteral("Plan without ") + key, plans, with(plan(), key, QJsonValue::Undefined), true);
        addRow("Plan time as digits", plans, with(plan(), "time", "1702450800000"), true);
        // Text that is no number still reads, and planValues shows the time then becomes 0. A flag
        // is neither number nor text and fails.
        addRow("Plan time text that is no number", plans, with(plan(), "time", "明天"), true);
        addRow("Plan time a flag", plans, with(plan(), "time", true), false);
        // A plan may come without a project, but one that is present has to be readable; a bad one
        // is not dropped silently. The package below follows the same rule.
        addRow("Plan unreadable project", plans,
               with(plan(), "project", with(projectSimple(), "statusRemoved", QJsonValue::Undefined)), false);
        addRow("Plan unreadable package", plans, with(plan(), "combo", with(comboSimple(), "price", "1")), false);

        const auto project = reader<ProjectSimple>();
        RecordCase::addRequiredRows("ProjectSimple", project, projectSimple(),
                                    {"id", "title", "cover", "statusRemoved"});
        // The status may be missing here although a plan's own status may not; planStatus shows
        // what such a project displays.
        addRow("ProjectSimple without status", project, with(projectSimple(), "status", QJsonValue::Undefined), true);

        RecordCase::addRequiredRows("OpenTime", reader<OpenTime>(), openTime(), {"startTime", "endTime", "planLimit"});

        const auto day = reader<ScheduleDay>();
        RecordCase::addRequiredRows("ScheduleDay", day, scheduleDay(),
                                    {"photogId", "planLimit", "time", "openType", "isOpen"});
        addRow("ScheduleDay without slots", day, with(scheduleDay(), "openTimes", QJsonValue::Undefined), true);
        addRow("ScheduleDay null slots", day, with(scheduleDay(), "openTimes", QJsonValue::Null), true);
        // One bad slot, here with its limit as text, fails the whole day; it is not skipped while
        // the others are kept.
        addRow("ScheduleDay unreadable slot", day,
               with(scheduleDay(), "openTimes", QJsonArray{with(openTime(), "planLimit", "2")}), false);
        addRow("ScheduleDay slots not a list", day, with(scheduleDay(), "openTimes", "[]"), false);
        // The day's time is digit text, strictly.
        addRow("ScheduleDay time a number", day, with(scheduleDay(), "time", 1702396800000LL), false);
        // QString::toLongLong would accept both this sign and the blank in the next row, so a
        // reader relying on it alone would fail these rows.
        addRow("ScheduleDay time signed", day, with(scheduleDay(), "time", "-1702396800000"), false);
        addRow("ScheduleDay time with blanks", day, with(scheduleDay(), "time", " 1702396800000"), false);
        addRow("ScheduleDay time empty", day, with(scheduleDay(), "time", ""), false);

        const auto setting = reader<ScheduleSetting>();
        RecordCase::addRequiredRows("ScheduleSetting", setting, scheduleSetting(),
                                    {"photogId", "reservable", "planLimit", "openDays", "openType"});
        // Takes out both optional keys at once, so the row also covers their combination.
        addRow("ScheduleSetting without slots or reminder", setting,
               with(with(scheduleSetting(), "openTimes", QJsonValue::Undefined), "remindTime", QJsonValue::Undefined),
               true);
        addRow("ScheduleSetting openDays a number", setting, with(scheduleSetting(), "openDays", 1), false);

        const auto booking = reader<Reservation>();
        RecordCase::addRequiredRows("Reservation", booking, reservation(),
                                    {"id", "userId", "name", "mobile", "status", "createTime"});
        for (const char *key : {"openTime", "time", "remark", "combo", "planId"})
            addRow(QStringLiteral("Reservation without ") + key, booking,
                   with(reservation(), key, QJsonValue::Undefined), true);
        // The booking's time is as strict as a day's: a number or "12:00" fails the read, where a
        // plan would take both. Its createTime, two rows down, may be a number.
        addRow("Reservation time a number", booking, with(reservation(), "time", 1702450800000LL), false);
        addRow("Reservation time not digits", booking, with(reservation(), "time", "12:00"), false);
        addRow("Reservation createTime a number", booking, with(reservation(), "createTime", 1702000000000LL), true);
    }
    void readable() { RecordCase::runRow(); }

    void planValues()
    {
        const auto p = Plan::fromJson(plan());
        QVERIFY(p);
        QCOMPARE(p->time, 1702450800000LL);
        QCOMPARE(p->combo->price, 128800);
        QCOMPARE(p->project->status, 4);
        QCOMPARE(Plan::fromJson(with(plan(), "time", "1702450800000"))->time, 1702450800000LL);
        // The fallback is 0, so a plan time of 0 can also mean text that could not be read.
        QCOMPARE(Plan::fromJson(with(plan(), "time", "明天"))->time, 0);
        // One key is removed and the other set to null; both have to leave their field empty
        // without failing the plan.
        const auto bare =
            Plan::fromJson(with(with(plan(), "project", QJsonValue::Undefined), "price", QJsonValue::Null));
        QVERIFY(bare && !bare->project && !bare->price);
    }

    // Own states 0 to 2 decide the label only while no project is bound. In the row "project 2"
    // the plan's own 0 would give "待拍摄", but the project's 2 wins and gives "待选片".
    void planStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("projectStatus"); // undefined: no bound project; null: one without status
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("color");
        // Undefined has to be spelled out, since a default QJsonValue is null, which in this table
        // means a project without a status.
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("to shoot") << 0 << none << "待拍摄" << 0xFFFF9676u;
        QTest::newRow("shot") << 1 << none << "已拍摄" << 0xFFFFE976u;
        QTest::newRow("ended") << 2 << none << "已结束" << 0xFF555555u;
        QTest::newRow("unknown own") << 3 << none << "" << 0x33FFFFFFu;
        QTest::newRow("project 1") << 1 << QJsonValue(1) << "待选片" << 0xFF00E64Bu;
        QTest::newRow("project 2") << 0 << QJsonValue(2) << "待选片" << 0xFF00E64Bu;
        QTest::newRow("project 3") << 1 << QJsonValue(3) << "已选片" << 0xFF52BEFFu;
        QTest::newRow("project 4") << 1 << QJsonValue(4) << "已分片" << 0xFFD69AFFu;
        QTest::newRow("project 5") << 1 << QJsonValue(5) << "已精修" << 0xFF555555u;
        QTest::newRow("project 6") << 2 << QJsonValue(6) << "已完成" << 0xFF555555u;
        // 7 and 0 fall outside the project states 1 to 6. The result is the fallback, not the
        // label for the plan's own 0.
        QTest::newRow("project 7") << 0 << QJsonValue(7) << "" << 0x33FFFFFFu;
        QTest::newRow("project 0") << 0 << QJsonValue(0) << "" << 0x33FFFFFFu;
        // A bound project without a status does not fall back to the plan's own.
        QTest::newRow("project without status") << 0 << QJsonValue(QJsonValue::Null) << "" << 0x33FFFFFFu;
    }
    void planStatus()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, projectStatus);
        QFETCH(QString, text);
        QFETCH(uint, color);
        QJsonObject json = with(plan(), "status", status);
        // Undefined is handed on as it is and takes the project out of the plan. Null goes one
        // level deeper instead, so the project stays and only its status is null.
        json = with(json, "project",
                    projectStatus.isUndefined() ? projectStatus : with(projectSimple(), "status", projectStatus));
        const auto p = Plan::fromJson(json);
        QVERIFY(p);
        QCOMPARE(p->statusDesc(), text);
        QCOMPARE(p->statusColor().rgba(), color);
        // A bound project has to report the same colour as its plan; rows without a project have
        // nothing to compare.
        if (p->project)
            QCOMPARE(p->project->statusColor().rgba(), color);
    }

    void planPayStatus_data()
    {
        QTest::addColumn<int>("payStatus");
        QTest::addColumn<QString>("text");
        QTest::newRow("unpaid") << 0 << "未付款";
        QTest::newRow("deposit") << 1 << "已付定金";
        QTest::newRow("in full") << 2 << "已付全款";
        // An unknown payment state still reads as a plan and gets an empty label.
        QTest::newRow("unknown") << 3 << "";
    }
    void planPayStatus()
    {
        QFETCH(int, payStatus);
        QFETCH(QString, text);
        const auto p = Plan::fromJson(with(plan(), "payStatus", payStatus));
        QVERIFY(p);
        QCOMPARE(p->payStatusDesc(), text);
    }

    void slotsOfADay()
    {
        // An empty list reads as none, equal to a day read without the key.
        const ScheduleDay empty = dayOf(with(scheduleDay(), "openTimes", QJsonArray()));
        const ScheduleDay missing = dayOf(with(scheduleDay(), "openTimes", QJsonValue::Undefined));
        QVERIFY(!empty.openTimes);
        // Comparing whole records shows that no other field depends on whether the list was empty
        // or missing.
        QCOMPARE(empty, missing);
        const ScheduleDay two = dayOf(scheduleDay());
        QCOMPARE(two.openTimes->size(), 2);
        QCOMPARE(two.time, 1702396800000LL);
        // The global setting keeps an empty list as a list.
        const auto setting = ScheduleSetting::fromJson(with(scheduleSetting(), "openTimes", QJsonArray()));
        // The middle check is for a list being there, the last for it having no entries; null, on
        // the next line, gives no list at all.
        QVERIFY(setting && setting->openTimes && setting->openTimes->isEmpty());
        QVERIFY(!ScheduleSetting::fromJson(with(scheduleSetting(), "openTimes", QJsonValue::Null))->openTimes);
        QCOMPARE(ScheduleSetting::fromJson(scheduleSetting())->remindTime, 24);
    }

    // Each unequal row starts from a fresh copy of the base and changes one thing, so a failure
    // points to the part the comparison ignores.
    void dayEquality_data()
    {
        QTest::addColumn<ScheduleDay>("a");
        QTest::addColumn<ScheduleDay>("b");
        QTest::addColumn<bool>("equal");
        const ScheduleDay base = dayOf(scheduleDay());
        QTest::newRow("same") << base << dayOf(scheduleDay()) << true;
        ScheduleDay other = base;
        (*other.openTimes)[1].planLimit = 2;
        QTest::newRow("one slot's limit") << base << other << false;
        other = base;
        other.openTimes->removeLast();
        QTest::newRow("fewer slots") << base << other << false;
        other = base;
        // Same slots, other order: the lists are compared position by position, not as sets.
        std::swap((*other.openTimes)[0], (*other.openTimes)[1]);
        QTest::newRow("slot order") << base << other << false;
        ScheduleDay noSlots = base;
        noSlots.openTimes.reset();
        ScheduleDay emptySlots = base;
        emptySlots.openTimes = QList<OpenTime>{};
        // Set by hand, because reading a day turns an empty list into none and could not produce
        // this pair.
        QTest::newRow("absent and empty lists") << noSlots << emptySlots << false;
        // The braced list needs one common member type, so a field of another type needs a row of
        // its own. isOpen is part of it and is raised by 1 like the numbers.
        for (auto field : {&ScheduleDay::photogId, &ScheduleDay::planLimit, &ScheduleDay::time, &ScheduleDay::openType,
                           &ScheduleDay::isOpen}) {
            other = base;
            other.*field += 1;
            QTest::newRow("a scalar field") << base << other << false;
        }
    }
    void dayEquality()
    {
        QFETCH(ScheduleDay, a);
        QFETCH(ScheduleDay, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Comparing both ways round guards the symmetry of the operator.
        QCOMPARE(b == a, equal);
        // Equal days must hash alike for hashed containers to work. Unequal ones may collide, so
        // their hashes are not compared.
        if (equal)
            QCOMPARE(qHash(a), qHash(b));
    }

    void slotEquality()
    {
        QCOMPARE(slot(9, 2), slot(9, 2));
        QCOMPARE(qHash(slot(9, 2)), qHash(slot(9, 2)));
        QVERIFY(!(slot(9, 2) == slot(9, 3)));
        QVERIFY(!(slot(9, 2) == slot(10, 2)));
        // Three values go in and two remain: the repeated slot(9, 2) is found through its hash and
        // then equality, while slot(10, 2) stays separate.
        const QSet<OpenTime> set{slot(9, 2), slot(9, 2), slot(10, 2)};
        QCOMPARE(set.size(), 2);
    }

    void dayRoundTrip_data()
    {
        QTest::addColumn<ScheduleDay>("day");
        QTest::newRow("with slots") << dayOf(scheduleDay());
        QTest::newRow("without slots") << dayOf(with(scheduleDay(), "openTimes", QJsonValue::Undefined));
        // Zero is a valid time and has to survive the trip; it must not be taken for a missing
        // value.
        QTest::newRow("time 0") << dayOf(with(scheduleDay(), "time", "0"));
    }
    void dayRoundTrip()
    {
        QFETCH(ScheduleDay, day);
        const QJsonObject json = day.toJson();
        // The time has to be written as text: the day reader refuses a number, so a numeric time
        // would make the result unreadable.
        QCOMPARE(json.value("time"), QJsonValue(QString::number(day.time)));
        // The five required keys plus openTimes, which is also written for a day without slots.
        QCOMPARE(json.keys().size(), 6);
        const auto back = ScheduleDay::fromJson(json);
        QVERIFY(back);
        QCOMPARE(*back, day);
        const QJsonObject slotJson = slot(9, 2).toJson();
        QCOMPARE(slotJson, openTime(9, 2));
    }

    void emptySlotsBecomeNoneOnCopy()
    {
        // What the day dialog does with a day derived from an empty global list:
        // the copy through JSON has no list, so the two differ and the day is saved.
        ScheduleDay derived = dayOf(scheduleDay());
        derived.openTimes = QList<OpenTime>{};
        // isNull() is false for a missing key, so this also shows that openTimes is written as an
        // explicit null.
        QVERIFY(derived.toJson().value("openTimes").isNull());
        const ScheduleDay copy = ScheduleDay::fromJson(derived.toJson()).value();
        QVERIFY(!copy.openTimes);
        QVERIFY(!(copy == derived));
    }

    void reservationValues()
    {
        const auto r = Reservation::fromJson(reservation());
        QVERIFY(r);
        QCOMPARE(r->time, 1702450800000LL);
        QCOMPARE(r->createTime, 1702000000000LL);
        QCOMPARE(r->openTime, slot(9, 2));
        QCOMPARE(r->planId, 31);
        const auto bare = Reservation::fromJson(with(reservation(), "time", QJsonValue::Undefined));
        QVERIFY(bare && !bare->time);
        // A plain number is taken over unchanged, here 5.
        QCOMPARE(Reservation::fromJson(with(reservation(), "createTime", 5))->createTime, 5);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestScheduleRecords)
#include "tst_schedule_records.moc"
