// The plan dialog's values: where a new, an edited or a reservation's plan
// sits among the day's slots, the body it saves, and a plan that failed to
// load never overwriting the stored one.

#include "controller/controller_registry.h"
#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/plan_edit_controller.h"
#include "controller/schedule/schedule_controller.h"
#include "schedule_fixture.h"
#include "service/http_client.h"
#include "service/schedule_service.h"

#include <QTest>

namespace {

// Three days after the fixture's clock (10 March, 16:20), so a time that fell back to "now" cannot
// pass for one on this day. It is a Wednesday, which matters to a setting that opens days by
// weekday.
const QDate kDay(2024, 3, 13);

struct Fixture : ScheduleFixture
{
    Fixture()
        : ScheduleFixture(FakeSchedule::at(QDate(2024, 3, 10), 16, 20))
    {
        // The answer is plan 99 at 09:00 whatever was sent, so a test of saving has to read the
        // recorded request, not the returned plan.
        service.on("POST", "/plan/save", FakeService::ok(FakeSchedule::plan(99, FakeSchedule::at(kDay, 9))));
    }
    // The day booked in 09:00-12:00 (one plan) and 13:00-17:00 (two).
    void slotDay(QDate day = kDay)
    {
        // Appends rather than replaces, so it can be called again for a second day. The last
        // number of a slot is how many plans it takes: one in the morning, two in the afternoon.
        schedule.days << FakeSchedule::day(
            day, 1, 3, 2, QJsonArray{FakeSchedule::slot(9, 0, 12, 0, 1), FakeSchedule::slot(13, 0, 17, 0, 2)});
    }
    // Fill the fake schedule before calling this: init() has finished when it returns, and the
    // tests look at slots and times right away.
    std::unique_ptr<PlanEditController> open(PlanEditController::Input input)
    {
        auto c = std::make_unique<PlanEditController>(std::move(input));
        await(c->init());
        return c;
    }
};

// Gives an empty string when no slot is chosen, so a comparison fails with a readable difference
// instead of dereferencing nothing.
QString slotText(const PlanEditController &c)
{
    return c.slot() ? OpenTimeRules::rangeText(*c.slot()) : QString();
}

qint64 at(int hour, int minute = 0, QDate day = kDay)
{
    return FakeSchedule::at(day, hour, minute);
}

} // namespace

class TestPlanEditController : public QObject
{
    Q_OBJECT
private slots:
    // The plan at 10:30 lies in 09:00-12:00, which takes one, so that slot is full. 13:00-17:00
    // holds none of its two and is chosen, and the time becomes its start.
    void aNewPlanTakesTheFirstFreeSlot()
    {
        Fixture f;
        f.slotDay();
        f.schedule.plans << FakeSchedule::plan(5, at(10, 30));
        const auto c = f.open({.day = DateModel::fromDate(kDay)});
        QCOMPARE(c->slotList().size(), 2);
        QVERIFY(c->isBlocked(c->slotList().at(0)));
        QCOMPARE(slotText(*c), QStringLiteral("13:00 - 17:00"));
        QCOMPARE(c->time(), at(13));
        // A full slot is refused; the free one moves the time to its start.
        QCOMPARE(c->pickSlot(c->slotList().at(0)), QStringLiteral("当前场次已饱和"));
        QCOMPARE(c->time(), at(13));
    }

    // 10:00 fills the morning's single place; 13:00 and 16:59 fill both of the afternoon, the last
    // minute before the end still counting. 09:00 is also the morning slot's start, so only the
    // empty slot() shows that nothing was chosen.
    void everySlotFullLeavesNineOClock()
    {
        Fixture f;
        f.slotDay();
        f.schedule.plans << FakeSchedule::plan(5, at(10)) << FakeSchedule::plan(6, at(13))
                         << FakeSchedule::plan(7, at(16, 59));
        const auto c = f.open({.day = DateModel::fromDate(kDay)});
        QVERIFY(!c->slot());
        QCOMPARE(c->time(), at(9));
    }

    void anEditedPlanKeepsItsFullSlot()
    {
        Fixture f;
        f.slotDay();
        QJsonObject plan = FakeSchedule::plan(5, at(10, 30));
        plan.insert("price", 39900);
        f.schedule.plans << plan;
        // Only the id is given, so the date comes from the loaded plan. Plan 5 itself fills the
        // morning slot, but it must not block its own place, and its 10:30 is not moved to the
        // slot's start.
        const auto c = f.open({.id = 5});
        QVERIFY(c->isEditing());
        QCOMPARE(slotText(*c), QStringLiteral("09:00 - 12:00"));
        QVERIFY(!c->isBlocked(*c->slot()));
        QCOMPARE(c->time(), at(10, 30));
        QCOMPARE(c->price(), 39900);

        // On another day the slot holding its clock time is still its own.
        const QDate other = kDay.addDays(1);
        f.slotDay(other);
        f.schedule.plans << FakeSchedule::plan(8, at(9, 0, other));
        c->pickDate(other);
        QVERIFY(spinUntil([&] { return c->dayPlans().size() == 1; }));
        QCOMPARE(slotText(*c), QStringLiteral("09:00 - 12:00"));
        QVERIFY(!c->isBlocked(*c->slot()));
        QCOMPARE(c->time(), at(10, 30, other));
    }

    void withoutSlotsTheTimeKeepsItsClock()
    {
        Fixture f;
        f.schedule.setting =
            FakeSchedule::globalSetting("1,2,3,4,5", 3, 1, QJsonArray{FakeSchedule::slot(9, 0, 12, 0, 1)});
        // The schedule controller is registered and has finished loading before the dialog opens,
        // so the global setting is there when init() runs.
        ControllerRegistry::instance().put(std::make_unique<ScheduleController>());
        auto *schedule = ControllerRegistry::instance().find<ScheduleController>();
        QVERIFY(spinUntil([&] { return !schedule->isLoading(); }));
        const auto c = f.open({.day = DateModel::fromDate(kDay)});
        QVERIFY(c->slotList().isEmpty()); // the global open type 1 books whole days
        // The 13th has no setting of its own here, so the 3 is the global limit.
        QCOMPARE(c->daySetting()->planLimit, 3);
        c->pickTime(QTime(15, 40));
        c->pickDate(kDay.addDays(2));
        QCOMPARE(c->time(), at(15, 40, kDay.addDays(2)));
    }

    void aReservationFillsThePlan_data()
    {
        QTest::addColumn<QJsonValue>("time");
        QTest::addColumn<bool>("withSlot");
        QTest::addColumn<qint64>("expected");
        // Midnight of the booked day in milliseconds. Without a slot it names only the day, and
        // the plan starts at 09:00; with one, 14 * 3600000 ms later is 14:00 and is kept.
        const qint64 booked = at(0);
        QTest::newRow("a day without a slot: 09:00") << QJsonValue(QString::number(booked)) << false << at(9);
        QTest::newRow("a booked slot: its own time")
            << QJsonValue(QString::number(booked + 14 * 3600000LL)) << true << at(14);
        QTest::newRow("no day: now") << QJsonValue() << false << FakeSchedule::at(QDate(2024, 3, 10), 16, 20);
    }
    void aReservationFillsThePlan()
    {
        QFETCH(QJsonValue, time);
        QFETCH(bool, withSlot);
        Fixture f;
        QJsonObject r = FakeSchedule::reservation(41);
        r.insert("time", time);
        // Inserting a null value leaves the key in the object, so it is removed to make a
        // reservation that has no time at all.
        if (time.isNull())
            r.remove("time");
        if (withSlot)
            r.insert("openTime", FakeSchedule::slot(14, 0, 18, 0, 2));
        r.insert("combo", FakeSchedule::combo(3, "婚纱照", 128000));
        r.insert("remark", "毕业照");
        f.schedule.reservations << r;
        const auto c = f.open({.reservationId = 41});
        QTEST(*c->time(), "expected");
        QCOMPARE(c->name(), QStringLiteral("客户41"));
        QCOMPARE(c->price(), 128000);
        QCOMPARE(c->remark(), QStringLiteral("毕业照"));
        QCOMPARE(c->form().toBody().value("reservationId").toInteger(), 41);
    }

    void theSavedBody()
    {
        Fixture f;
        const auto c = f.open({.day = DateModel::fromDate(kDay)});
        c->setName(QStringLiteral(" 李女士 "));
        c->setMobile(QStringLiteral("13800138000"));
        c->setRemark(QStringLiteral("   "));
        c->setAddress(QStringLiteral("西湖"));
        // The text "0" is refused with a message and leaves the form invalid, while "0.0" is
        // accepted and goes out as a price of 0.
        QCOMPARE(c->setPriceText(QStringLiteral("0")), QStringLiteral("拍摄价格不能0"));
        QVERIFY(!c->isValid());
        QVERIFY(c->setPriceText(QStringLiteral("0.0")).isEmpty());
        c->setPayStatus(2);
        QVERIFY(c->isValid());
        const Result<Plan> saved = await(c->savePlan());
        QVERIFY(saved.isOk());
        const QJsonObject body = f.service.requests("/plan/save").last().json();
        // The whole object is compared, so an extra key fails too: the name keeps its blanks, and
        // the remark of blanks alone is left out.
        QCOMPARE(body, (QJsonObject{{"name", " 李女士 "},
                                    {"mobile", "13800138000"},
                                    {"time", at(9)},
                                    {"payStatus", 2},
                                    {"price", 0},
                                    {"address", "西湖"}}));

        // A package replaces a typed price; an empty box sends none.
        Combo combo;
        combo.id = 7;
        combo.title = QStringLiteral("证件照");
        combo.price = 9900;
        c->setPriceText(QStringLiteral("55"));
        c->pickCombo(combo);
        QCOMPARE(c->price(), 9900);
        QCOMPARE(c->form().toBody().value("comboId").toInteger(), 7);
        c->setPriceText(QString());
        QVERIFY(!c->form().toBody().contains("price"));
    }

    void aPlanThatFailedToLoadIsNotOverwritten()
    {
        Fixture f;
        // The fake schedule has no plan 404, so init() ends with loadFailed() set. Typing a name
        // and a mobile afterwards must not make the form valid, as the stored values were never
        // read.
        const auto c = f.open({.id = 404});
        QVERIFY(c->loadFailed());
        QVERIFY(c->name().isEmpty());
        c->setName(QStringLiteral("李女士"));
        c->setMobile(QStringLiteral("13800138000"));
        QVERIFY(!c->isValid());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestPlanEditController)
#include "tst_plan_edit_controller.moc"
