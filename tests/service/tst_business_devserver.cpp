// The portfolio, package, schedule, wallet, storage and visitor services
// against the local stand-in service: every read gives records the program
// accepts, and the simple writes are applied.
#include "dev_server_process.h"
#include "service/catalog_service.h"
#include "service/combo_service.h"
#include "service/item_photo_service.h"
#include "service/plan_service.h"
#include "service/portfolio_service.h"
#include "service/project_order_service.h"
#include "service/reservation_service.h"
#include "service/schedule_service.h"
#include "service/storage_pack_service.h"
#include "service/user_footprint_service.h"
#include "test_env.h"
#include "utils/common_util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

// Number the single sign-in in initTestCase is made with; the cases below all run in that one
// session.
const QString kMobile = QStringLiteral("13800138000");

// Midnight of the first of the current month in local time, as milliseconds since the epoch: on 15
// March it gives 1 March 00:00. The schedule calls below take their month in this form.
qint64 monthStart()
{
    const QDate today = QDate::currentDate();
    return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)).toMSecsSinceEpoch();
}

} // namespace

// One server process and one environment serve the whole class, so what a slot writes is still
// there for the next. Qt Test runs the slots in the order they are declared, and the write cases
// delete the portfolio, combo, day setting and plan they make.
class TestBusinessDevServer : public QObject
{
    Q_OBJECT

    DevServerProcess server;
    // Held by pointer because it is built only after the server is up, and dropped in
    // cleanupTestCase while the server member still exists.
    std::unique_ptr<TestEnv> env;

private slots:
    // The order matters: origin() is asked for once the server has started, and the settings point
    // at it before any service call goes out. A failed QVERIFY here makes Qt Test skip all the
    // cases.
    void initTestCase()
    {
        QVERIFY(server.start());
        env = std::make_unique<TestEnv>();
        // A copy is changed and handed over whole, so the settings other than apiBaseUrl keep
        // their current values.
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(server.origin());
        env->setSettings(s);
        env->writeVersionKeys();
        QVERIFY(server.signIn(kMobile));
    }

    void cleanupTestCase() { env.reset(); }

    void portfolioReads()
    {
        const QList<Portfolio> list = await(PortfolioService::getList(0, 0));
        QCOMPARE(list.size(), 10);
        // Only a lower bound, so it also holds when the list is one page of a longer one.
        QVERIFY(await(PortfolioService::getCount()) >= list.size());
        const auto work = await(PortfolioService::getInfo(2001));
        // QVERIFY leaves the function when it fails, so work is dereferenced below only when a
        // record came back.
        QVERIFY(work && work->category);
        QVERIFY(work->cover.contains(QLatin1String("/img/photo/port/")));
        const QList<PortfolioCategory> cats = await(PortfolioCategoryService::getList());
        QVERIFY(cats.size() >= 2);
        const QList<Portfolio> inCategory = await(PortfolioService::getList(cats[0].id, 0));
        // The count a category carries has to agree with the number of portfolios listed under it.
        QCOMPARE(inCategory.size(), cats[0].count);
        const QList<PhotoPort> photos = await(PhotoPortService::getList(2001, 0));
        QCOMPARE(photos.size(), work->photoCount);
        // A photo's address must be a full one that starts with the configured base, while the
        // cover above is only checked for its path.
        QVERIFY(photos[0].url.startsWith(AppSettings::instance().apiBaseUrl.toString() +
                                         QStringLiteral("/img/photo/port/")));
        QVERIFY(await(PortfolioService::getGlobalSetting()).has_value());
        // value_or turns a missing answer into an empty string, which then fails the prefix check
        // instead of being dereferenced.
        QVERIFY(await(PortfolioService::getMiniCode(2001))
                    .value_or(QString())
                    .startsWith(QLatin1String("data:image/png;base64,")));
    }

    // Takes one new portfolio through its whole life: created, given a photo, changed, moved and
    // deleted. Each step uses the id from the first, so a failed create ends the case at once.
    void portfolioWrites()
    {
        const auto created = await(PortfolioService::create(QStringLiteral("秋日森林"), QString(), 0)).data;
        QVERIFY(created);
        QCOMPARE(await(PortfolioService::getList(0, 0)).first().id, created->id); // newest on top
        const auto photo = await(PhotoPortService::create(
            created->id, QStringLiteral("photo/port/0123456789abcdef0123456789abcdef-800x600-.jpg"),
            QStringLiteral("a.jpg"), 2048, QStringLiteral("{}")));
        QVERIFY(photo.isOk() && photo.data);
        // photoCount is read from the portfolio afresh, not from the photo's answer, so it shows
        // the parent record following the photo: 1 after the create, 0 after the remove.
        QCOMPARE(await(PortfolioService::getInfo(created->id))->photoCount, 1);
        QVERIFY(await(PhotoPortService::remove(created->id, {photo.data->id})));
        QCOMPARE(await(PortfolioService::getInfo(created->id))->photoCount, 0);

        // The form holds switches as booleans and the record holds numbers: publicCheck false has
        // to come back as isPublic 0.
        PortfolioSettingForm form;
        form.id = created->id;
        form.publicCheck = false;
        form.watermarkCheck = true;
        form.watermarkType = 2;
        const auto saved = await(PortfolioService::updateSetting(form.toBody()));
        QVERIFY(saved.isOk() && saved.data);
        QCOMPARE(saved.data->isPublic, 0);
        QCOMPARE(saved.data->watermarkType, 2);
        QVERIFY(saved.data->watermark);

        QVERIFY(await(PortfolioService::reorder(created->id, 2005)));
        QVERIFY(await(PortfolioService::removeForever(created->id)).isOk());
        QVERIFY(!await(PortfolioService::getInfo(created->id)));
    }

    void comboReadsAndWrites()
    {
        QCOMPARE(await(ComboService::getList(0, 0, 20)).size(), 8);
        const QList<Combo> onSale = await(ComboService::getList(0, 0, 9999, 1));
        // With 8 combos in the full list, a result of 1 to 7 shows that the status filter let some
        // through and held some back. The limit of 9999 keeps paging from shortening it.
        QVERIFY(!onSale.isEmpty() && onSale.size() < 8);
        QVERIFY(await(ComboService::getInfo(3001)).has_value());
        QVERIFY(!await(ComboCategoryService::getList()).isEmpty());
        QVERIFY(!await(PhotoComboService::getList(3001, 0)).isEmpty());
        QVERIFY(await(ComboService::getGlobalSetting()).has_value());

        const auto created = await(ComboService::create(QStringLiteral("情侣写真"), 0)).data;
        QVERIFY(created);
        ComboSettingForm form;
        form.id = created->id;
        form.title = QStringLiteral("情侣写真·夏");
        form.price = 88800;
        form.status = 1;
        form.duration = QStringLiteral("3小时");
        // Given with a space on each side; the saved record is expected without them.
        form.tips = QStringLiteral(" 自备服装 ");
        const auto saved = await(ComboService::updateSetting(form.toBody()));
        QVERIFY(saved.isOk() && saved.data);
        QCOMPARE(saved.data->price, 88800);
        QCOMPARE(saved.data->tips, QStringLiteral("自备服装"));
        QVERIFY(await(ComboService::removeForever(created->id)).isOk());
    }

    void scheduleReadsAndWrites()
    {
        const QList<Plan> plans = await(ScheduleService::getPlanList(monthStart()));
        QVERIFY(plans.size() >= 6);
        // Looks the plan up from the project's side; the plan found must carry that same project,
        // not just any.
        const auto bound = await(PlanService::findByProject(1030));
        QVERIFY(bound && bound->project);
        QCOMPARE(bound->project->id, 1030);
        QVERIFY(!await(ScheduleService::getDaySettingList(monthStart())).isEmpty());
        const auto setting = await(ScheduleService::getGlobalSetting());
        QVERIFY(setting && setting->openTimes);

        const Plan first = plans.first();
        // The day query is given the day's midnight, so the plan's time of day is cut off first.
        QCOMPARE(await(ScheduleService::getPlanListByDay(dayStart(first.time))).isEmpty(), false);
        QVERIFY(await(ScheduleService::changePlanPayStatus(first.id, 2)).isOk());
        // The status is written through ScheduleService and read back through PlanService, so both
        // must see the same plan.
        QCOMPARE(await(PlanService::getInfo(first.id))->payStatus, 2);

        // A day's own setting: saved, read back equal, deleted.
        const qint64 day = monthStart() + 27LL * 24 * 3600 * 1000;
        // The day is 27 days after the first, the 28th, which every month has. The LL matters: 27
        // * 24 * 3600 * 1000 is 2,332,800,000, more than a 32-bit int holds.
        ScheduleDay d;
        d.time = day;
        d.openType = 2;
        d.isOpen = 1;
        d.openTimes = setting->openTimes;
        const auto saved = await(ScheduleService::updateDaySetting(ScheduleService::daySettingBody(d)));
        QVERIFY(saved);
        QCOMPARE(saved->openTimes, d.openTimes);
        QCOMPARE(await(ScheduleService::getDaySetting(day)), saved);
        QVERIFY(await(ScheduleService::deleteSettingByDay(day)));
        // Once deleted, the day reads as having no setting of its own; the global one is not
        // returned in its place.
        QVERIFY(!await(ScheduleService::getDaySetting(day)));

        PlanForm plan;
        plan.name = QStringLiteral("测试客户");
        plan.mobile = QStringLiteral("13700137000");
        // Ten hours after midnight, so the plan falls at 10:00 on the same day.
        plan.time = day + 10LL * 3600 * 1000;
        const auto made = await(ScheduleService::savePlan(plan.toBody()));
        QVERIFY(made.isOk() && made.data);
        QVERIFY(await(ScheduleService::deletePlan(made.data->id, 1)));
    }

    // The count covers only reservations still waiting, so handling one lowers it by one: 3 would
    // become 2. Handling it again with another verdict is refused with code 0005.
    void reservations()
    {
        const qint64 waiting = await(ReservationService::getCount());
        QVERIFY(waiting > 0);
        const QList<Reservation> list = await(ReservationService::getList(0, 0));
        QCOMPARE(list.size(), waiting);
        QVERIFY(await(ReservationService::getInfo(list[0].id)).has_value());
        QVERIFY(await(ReservationService::handle(list[0].id, 2)).isOk());
        QCOMPARE(await(ReservationService::getCount()), waiting - 1);
        QCOMPARE(await(ReservationService::handle(list[0].id, 1)).code, QStringLiteral("0005"));
    }

    void walletStorageAndVisitors()
    {
        const QJsonObject page = await(ProjectOrderService::getList(1, 20));
        const QList<ProjectOrder> orders = ProjectOrderService::orders(page);
        // Compares the parsed orders with the raw rows, so a row the parser dropped would show
        // here.
        QCOMPARE(orders.size(), page.value(QStringLiteral("list")).toArray().size());
        QCOMPARE(orders.size(), 20);
        QCOMPARE(page.value(QStringLiteral("total")).toInt(), 2); // pages

        // An order paid out now shows as paid out.
        const auto open =
            std::find_if(orders.begin() + 3, orders.end(), [](const ProjectOrder &o) { return o.statusWithdraw == 0; });
        // Starting at begin() + 3 stays within the list because its size was compared with 20
        // above. Reaching end() would mean no order left to pay out, and open is dereferenced from
        // here on.
        QVERIFY(open != orders.end());
        const auto pre = await(ProjectOrderService::preWithdraw(open->id));
        QVERIFY(pre && pre->value(QStringLiteral("wx")).toObject().value(QStringLiteral("able")).toBool());
        const auto paid = await(ProjectOrderService::withdraw(open->id, 1));
        // An accepted request is not enough: the answer's own value must be true, and a missing
        // one counts as false.
        QVERIFY(paid.isOk() && paid.data.value_or(false));
        // The large limit brings the matching orders in one page, so the order just paid out
        // cannot be missed on a later one.
        const QList<ProjectOrder> after = ProjectOrderService::orders(await(ProjectOrderService::getList(1, 99999, 1)));
        QVERIFY(std::any_of(after.begin(), after.end(), [&](const ProjectOrder &o) { return o.id == open->id; }));

        QCOMPARE(await(StoragePackService::getList()).size(), 4);
        const QList<MyStoragePack> held = await(StoragePackService::getMyList());
        QCOMPARE(held.size(), 2);
        // A held pack has two ids. Its own id serves for its details and the renewal code, while
        // pack.id names the pack on offer and serves for the purchase code.
        QCOMPARE(await(StoragePackService::getInfo(held[0].id))->pack.id, held[0].pack.id);
        QVERIFY(!await(StoragePackService::getPayCode(held[0].pack.id)).value_or(QString()).isEmpty());
        QVERIFY(!await(StoragePackService::getRenewalPayCode(held[0].id)).value_or(QString()).isEmpty());

        const QList<UserFootprint> visits = await(UserFootprintService::getList(0));
        QCOMPARE(visits.size(), 20);
        const QList<UserFootprint> ofOne = await(UserFootprintService::getListByUser(visits[0].user.id, 0));
        // Checked before the loop, since a loop over an empty list would pass without comparing
        // anything.
        QVERIFY(!ofOne.isEmpty());
        for (const UserFootprint &f : ofOne)
            QCOMPARE(f.user.id, visits[0].user.id);
    }

private:
    // Cuts a time down to local midnight of its day, so 14:30 becomes 00:00 of the same date. It
    // sits outside the private slots, so Qt Test does not run it as a case.
    static qint64 dayStart(qint64 ms)
    {
        return QDateTime(QDateTime::fromMSecsSinceEpoch(ms).date(), QTime(0, 0)).toMSecsSinceEpoch();
    }
};

QTEST_GUILESS_MAIN(TestBusinessDevServer)
#include "tst_business_devserver.moc"
