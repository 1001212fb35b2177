/*
 * Checks the requests that the schedule, plan and reservation services send, and how their replies
 * are taken, against a fake service run by the fixture. The request tests are tables: a _data
 * function lists deferred calls with the verb, path, parameters, reply data and reading rule that
 * go with them, and the function it belongs to hands the current row to ServiceCase::runRow. The
 * planBody and settingBodies tables need no reply: their bodies are built while the rows are made
 * and then compared with literal ones. Qt Test runs init before a row and cleanup after it, so a
 * row begins on a newly started fixture.
 */
#include "business_samples.h"
#include "service/plan_service.h"
#include "service/reservation_service.h"
#include "service/schedule_service.h"
#include "service_case.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using ServiceCase::call;
namespace Rule = ServiceCase::Rule;
using namespace Samples;

namespace {
// Both times are midnights in milliseconds, twelve days apart, so a month query and a day query
// cannot pass with each other's value.
const qint64 kMonth = 1701360000000LL; // 2023-12-01 00:00 in Shanghai
const qint64 kDay = 1702396800000LL;   // 2023-12-13 00:00
// Serves twice: as what savePlan is given and should send, and as what PlanForm::toBody must build
// for a new plan. A key added here changes both tests.
const QJsonObject kPlanBody{{"name", "李女士"}, {"mobile", "13800138000"}, {"time", kDay}, {"payStatus", 0}};

// Dereferences the optional without a check, so the sample for this hour and limit must be one
// that OpenTime::fromJson reads.
OpenTime slot(qint64 hour, qint64 limit)
{
    return *OpenTime::fromJson(Samples::openTime(hour, limit));
}

// The slots sit in the body as a string, so they are parsed a second time. Text that does not
// parse gives an empty array, which shows up as a wrong count wherever slots are expected.
QJsonArray slotsIn(const QJsonObject &body)
{
    return QJsonDocument::fromJson(body.value("openTimes").toString().toUtf8()).array();
}
} // namespace

class TestScheduleServices : public QObject
{
    Q_OBJECT
    ServiceCase::Fixture fx;

private slots:
    void init()
    {
        // QVERIFY leaves only init when the start fails; Qt Test then skips the test function for
        // that row, so nothing runs against a service that is not there.
        QVERIFY(fx.start());
        // A create goes out only once the list it is settled by was read:
        // here an empty one. A row that reads the list answers for itself.
        fx.service->on("GET", QStringLiteral("/plan/list/day"), FakeService::ok(QJsonArray()));
    }
    // Runs after a failed row too, since a failing QVERIFY or QCOMPARE only returns from the test
    // function.
    void cleanup() { fx.stop(); }

    // Qt Test fills this table before init has run, when the fixture is not started yet. The calls
    // are therefore wrapped in lambdas and made later; calling a service directly here would send
    // its request too early.
    void scheduleService_data()
    {
        ServiceCase::addColumns();
        // The two ids differ, and the 2 in Rule::list(2) is the number of plans in this reply.
        // Change both together.
        const QJsonArray plans = pair(plan(31), plan(32));
        QTest::newRow("getPlanList") << call([] { return ScheduleService::getPlanList(kMonth); }) << QByteArray("GET")
                                     << "/plan/list" << OrderedParams{{"startTime", kMonth}} << QJsonValue(plans)
                                     << Rule::list(2);
        QTest::newRow("getPlanListByDay")
            << call([] { return ScheduleService::getPlanListByDay(kDay); }) << QByteArray("GET") << "/plan/list/day"
            << OrderedParams{{"dayTime", kDay}} << QJsonValue(plans) << Rule::list(2);
        // The same object is passed in and expected out, so a key that savePlan dropped, added or
        // renamed would show.
        QTest::newRow("savePlan") << call([] { return ScheduleService::savePlan(kPlanBody); }) << QByteArray("POST")
                                  << "/plan/save" << OrderedParams(kPlanBody) << QJsonValue(plan()) << Rule::envelope;
        // The second argument travels as "action", not as "status" as in the two rows below.
        QTest::newRow("deletePlan") << call([] { return ScheduleService::deletePlan(31, 2); }) << QByteArray("POST")
                                    << "/plan/delete" << OrderedParams{{"id", 31}, {"action", 2}} << QJsonValue(true)
                                    << Rule::flag;
        QTest::newRow("changePlanStatus")
            << call([] { return ScheduleService::changePlanStatus(31, 2); }) << QByteArray("POST")
            << "/plan/status/change" << OrderedParams{{"id", 31}, {"status", 2}} << QJsonValue(true) << Rule::envelope;
        // Takes the same keys as changePlanStatus, so only the path tells the two requests apart.
        // The values differ as well, 1 here and 2 there.
        QTest::newRow("changePlanPayStatus")
            << call([] { return ScheduleService::changePlanPayStatus(31, 1); }) << QByteArray("POST")
            << "/plan/status/pay/change" << OrderedParams{{"id", 31}, {"status", 1}} << QJsonValue(true)
            << Rule::envelope;
        QTest::newRow("getDaySettingList")
            << call([] { return ScheduleService::getDaySettingList(kMonth); }) << QByteArray("GET")
            << "/schedule/day/list" << OrderedParams{{"startTime", kMonth}}
            << QJsonValue(pair(scheduleDay(), scheduleDay())) << Rule::list(2);
        // Here the day goes out as "time", while getPlanListByDay sends the same value as
        // "dayTime". The names belong to the endpoints and cannot be shared.
        QTest::newRow("getDaySetting") << call([] { return ScheduleService::getDaySetting(kDay); }) << QByteArray("GET")
                                       << "/schedule/day/info" << OrderedParams{{"time", kDay}}
                                       << QJsonValue(scheduleDay()) << Rule::record;
        // The body comes from dayOpenBody, so this row covers that helper too: false becomes the
        // number 0, and only the switch and the day are sent, with no limit or slots.
        QTest::newRow("updateDaySetting")
            << call([] { return ScheduleService::updateDaySetting(ScheduleService::dayOpenBody(kDay, false)); })
            << QByteArray("POST") << "/schedule/day/save/v2" << OrderedParams{{"isOpen", 0}, {"time", kDay}}
            << QJsonValue(scheduleDay()) << Rule::record;
        // Deleting a day's setting is a GET on the service's side.
        QTest::newRow("deleteSettingByDay")
            << call([] { return ScheduleService::deleteSettingByDay(kDay); }) << QByteArray("GET")
            << "/schedule/day/delete" << OrderedParams{{"time", kDay}} << QJsonValue(true) << Rule::flag;
        // No parameters are expected at all, as the setting is not asked for by day or id.
        QTest::newRow("getGlobalSetting")
            << call([] { return ScheduleService::getGlobalSetting(); }) << QByteArray("GET") << "/schedule/setting/info"
            << OrderedParams{} << QJsonValue(scheduleSetting()) << Rule::record;
        // A body with one key must leave with one key: the other settings are not filled in on the
        // way.
        QTest::newRow("updateGlobalSetting") << call([] {
            return ScheduleService::updateGlobalSetting(QJsonObject{{"reservable", 1}});
        }) << QByteArray("POST") << "/schedule/setting/save/v2"
                                             << OrderedParams{{"reservable", 1}} << QJsonValue(scheduleSetting())
                                             << Rule::record;
    }
    void scheduleService() { ServiceCase::runRow(*fx.service); }

    // Both calls are answered with a single plan and differ in what the number means: a plan's own
    // id, or the id of a project, sent under its own key to its own path.
    void planService_data()
    {
        ServiceCase::addColumns();
        QTest::newRow("getInfo") << call([] { return PlanService::getInfo(31); }) << QByteArray("GET") << "/plan/info"
                                 << OrderedParams{{"id", 31}} << QJsonValue(plan()) << Rule::record;
        QTest::newRow("findByProject") << call([] { return PlanService::findByProject(7); }) << QByteArray("GET")
                                       << "/plan/info/project" << OrderedParams{{"projectId", 7}} << QJsonValue(plan())
                                       << Rule::record;
    }
    void planService() { ServiceCase::runRow(*fx.service); }

    void reservationService_data()
    {
        ServiceCase::addColumns();
        // Called without arguments, yet a status of 0 is sent. The reply's data is a bare number,
        // not an object or a list.
        QTest::newRow("getCount") << call([] { return ReservationService::getCount(); }) << QByteArray("GET")
                                  << "/reservation/count" << OrderedParams{{"status", 0}} << QJsonValue(3)
                                  << Rule::count(3);
        // Two arguments make three parameters: 1 is the status, 20 the offset, and the limit of 20
        // is supplied by the service class.
        QTest::newRow("getList") << call([] { return ReservationService::getList(1, 20); }) << QByteArray("GET")
                                 << "/reservation/list" << OrderedParams{{"status", 1}, {"offset", 20}, {"limit", 20}}
                                 << QJsonValue(pair(reservation(41), reservation(42))) << Rule::list(2);
        QTest::newRow("getInfo") << call([] { return ReservationService::getInfo(41); }) << QByteArray("GET")
                                 << "/reservation/info" << OrderedParams{{"id", 41}} << QJsonValue(reservation())
                                 << Rule::record;
        QTest::newRow("handle") << call([] { return ReservationService::handle(41, 2); }) << QByteArray("POST")
                                << "/reservation/handle" << OrderedParams{{"id", 41}, {"status", 2}} << QJsonValue(true)
                                << Rule::envelope;
    }
    void reservationService() { ServiceCase::runRow(*fx.service); }

    void planBody_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QJsonObject>("expected");
        // One form is changed from row to row. toBody runs as a row is added, so later assignments
        // do not reach the rows before them; moving an assignment changes what the following rows
        // test.
        PlanForm f;
        f.name = QStringLiteral("李女士");
        f.mobile = QStringLiteral("13800138000");
        f.time = kDay;
        // A remark of blanks counts as none and its key is left out. The fields not set yet, such
        // as id and price, are left out as well, while payStatus is sent as 0.
        f.remark = QStringLiteral("  ");
        QTest::newRow("new plan") << f.toBody() << kPlanBody;
        f.id = 31;
        f.reservationId = 41;
        f.comboId = 21;
        // A price of 0 is a price and must be sent; only an unset one is left out.
        f.price = 0;
        f.payStatus = 2;
        // A remark with text keeps its outer spaces: it is tested for being blank but not trimmed.
        f.remark = QStringLiteral(" 带两套衣服 ");
        f.address = QStringLiteral("西湖");
        QTest::newRow("everything") << f.toBody() << QJsonObject{{"name", "李女士"},
                                                                 {"mobile", "13800138000"},
                                                                 {"time", kDay},
                                                                 {"payStatus", 2},
                                                                 {"id", 31},
                                                                 {"reservationId", 41},
                                                                 {"comboId", 21},
                                                                 {"price", 0},
                                                                 {"remark", " 带两套衣服 "},
                                                                 {"address", "西湖"}};
    }
    void planBody()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QJsonObject, expected);
        // Objects compare by their whole set of keys, whatever their order, so a surplus key fails
        // just as a missing one does.
        QCOMPARE(body, expected);
    }

    // Slots travel as JSON text; with custom slots the limit is their sum.
    void settingBodies_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QJsonObject>("scalars"); // every key but "openTimes"
        QTest::addColumn<int>("slotCount");       // -1: no "openTimes" key

        ScheduleDay day;
        // Set so that a leak would show: no expected body below has a photogId.
        day.photogId = 10086;
        day.planLimit = 9;
        day.time = kDay;
        day.openType = 1;
        day.isOpen = 1;
        QTest::newRow("day without slots")
            << ScheduleService::daySettingBody(day)
            << QJsonObject{{"planLimit", 9}, {"isOpen", 1}, {"time", kDay}, {"openType", 1}} << -1;
        // With openType 1 the slots are sent but do not count: their sum is 2 + 3 = 5, and the
        // limit stays 9.
        day.openTimes = QList<OpenTime>{slot(9, 2), slot(14, 3)};
        QTest::newRow("day all open keeps its limit")
            << ScheduleService::daySettingBody(day)
            << QJsonObject{{"planLimit", 9}, {"isOpen", 1}, {"time", kDay}, {"openType", 1}} << 2;
        // The same day and slots with openType 2: now the limit is 2 + 3 = 5 and the 9 is dropped.
        day.openType = 2;
        QTest::newRow("day by slots sums them")
            << ScheduleService::daySettingBody(day)
            << QJsonObject{{"planLimit", 5}, {"isOpen", 1}, {"time", kDay}, {"openType", 2}} << 2;
        // An empty list is not the same as no list. The key is still sent, holding no slots, and
        // the sum over nothing makes the limit 0.
        day.openTimes = QList<OpenTime>{};
        QTest::newRow("day by empty slots")
            << ScheduleService::daySettingBody(day)
            << QJsonObject{{"planLimit", 0}, {"isOpen", 1}, {"time", kDay}, {"openType", 2}} << 0;

        ScheduleSetting s;
        s.reservable = 1;
        s.planLimit = 4;
        s.openDays = QStringLiteral("0,6");
        s.openType = 1;
        // remindTime is not set yet, so its key is missing from the body instead of going out as
        // 0.
        QTest::newRow("global without slots")
            << ScheduleService::globalSettingBody(s)
            << QJsonObject{{"reservable", 1}, {"planLimit", 4}, {"openDays", "0,6"}, {"openType", 1}} << -1;
        s.remindTime = 24;
        // The slots add up to 1 + 1 + 2 = 4, which is also the limit of the row above. Without the
        // change to 7, a limit that was merely kept would pass for a sum.
        s.planLimit = 7; // replaced by the slots' sum
        s.openType = 2;
        s.openTimes = QList<OpenTime>{slot(10, 1), slot(11, 1), slot(15, 2)};
        QTest::newRow("global by slots") << ScheduleService::globalSettingBody(s)
                                         << QJsonObject{{"reservable", 1},
                                                        {"planLimit", 4},
                                                        {"openDays", "0,6"},
                                                        {"openType", 2},
                                                        {"remindTime", 24}}
                                         << 3;
    }
    void settingBodies()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QJsonObject, scalars);
        QFETCH(int, slotCount);
        // The slots are taken out of a copy so that the rest can be compared exactly; the body
        // itself is still needed for the checks below.
        QJsonObject rest = body;
        rest.remove("openTimes");
        QCOMPARE(rest, scalars);
        // Returns early because a missing key would otherwise fail the string check that follows.
        if (slotCount < 0) {
            QVERIFY(!body.contains("openTimes"));
            return;
        }
        // Checked before parsing: toString gives an empty string for a real JSON array, and the
        // row with no slots would then pass by accident.
        QVERIFY(body.value("openTimes").isString());
        const QJsonArray list = slotsIn(body);
        QCOMPARE(list.size(), slotCount);
        for (const QJsonValue &v : list)
            QVERIFY(OpenTime::fromJson(v.toObject()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestScheduleServices)
#include "tst_schedule_services.moc"
