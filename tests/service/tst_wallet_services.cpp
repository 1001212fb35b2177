/*
 * Checks the requests and replies of the project order, storage pack and footprint services
 * against a fake service that is started for a row and stopped after it. The request tables pair a
 * deferred call with its expected verb, path and parameters, the data to reply with and the rule
 * for reading it, and runRow plays the current row. Order lists get further checks, because a page
 * is handed on as plain JSON and its orders are read in a second step: ordersOfAPage covers that
 * step, and static assertions fix the type it may yield.
 */
#include "business_samples.h"
#include "service/project_order_service.h"
#include "service/storage_pack_service.h"
#include "service/user_footprint_service.h"
#include "service_case.h"

#include <QTest>

using ServiceCase::call;
namespace Rule = ServiceCase::Rule;
using namespace Samples;

namespace {
// The text form of a page without orders. It is what the order list is expected to give when a
// read fails and when the reply has no data, so both cases are held to one value.
const QString kEmptyPage = ServiceCase::summary(QJsonObject{{"total", 0}, {"list", QJsonArray()}});
const QString kPayCode = QStringLiteral("weixin://wxpay/bizpayurl?pr=abc123");

// A list is read with the count of what could not be read; the plain list,
// which would drop it, cannot be asked for.
template <class T>
concept ReadsAs = requires(const QJsonValue &v)
{
    // Only asks whether the conversion can be written for T; nothing is run. Giving the plain list
    // a conversion therefore stops the build at the second assertion, before a test could run.
    JsonConvert<T>::from(v);
};
static_assert(ReadsAs<RecordList<ProjectOrder>>);
static_assert(!ReadsAs<QList<ProjectOrder>>);
} // namespace

class TestWalletServices : public QObject
{
    Q_OBJECT
    ServiceCase::Fixture fx;

private slots:
    void init() { QVERIFY(fx.start()); }
    void cleanup() { fx.stop(); }

    void projectOrderService_data()
    {
        ServiceCase::addColumns();
        // The total is 3 while the list holds one order, as on a page of a longer list. The page
        // must come through as it is, with the total not recounted.
        const QJsonObject page{{"total", 3}, {"list", QJsonArray{projectOrder()}}};
        const QString pageText = ServiceCase::summary(page);
        // The rule takes two texts, for data that was read and for a failure. The page number is
        // sent as given, with no offset worked out from it.
        QTest::newRow("getList page 2") << call([] { return ProjectOrderService::getList(2, 20); })
                                        << QByteArray("POST") << "/project/order/list"
                                        << OrderedParams{{"pageNum", 2}, {"size", 20}} << QJsonValue(page)
                                        << Rule::data(pageText, kEmptyPage);
        // All the filters at once. The size of 99999 has to arrive unchanged, not cut down to some
        // page limit.
        QTest::newRow("getList filtered")
            << call([] { return ProjectOrderService::getList(1, 99999, 1, 1700000000000LL, 1702592000000LL); })
            << QByteArray("POST") << "/project/order/list"
            << OrderedParams{{"pageNum", 1},
                             {"size", 99999},
                             {"statusWithdraw", 1},
                             {"startTime", 1700000000000LL},
                             {"endTime", 1702592000000LL}}
            << QJsonValue(page) << Rule::data(pageText, kEmptyPage);
        // A filter that is not given leaves its key out, and a start needs no end: of the three
        // filters only startTime is sent, even with a value as small as 5.
        QTest::newRow("getList only a start")
            << call([] { return ProjectOrderService::getList(1, 20, std::nullopt, 5, std::nullopt); })
            << QByteArray("POST") << "/project/order/list"
            << OrderedParams{{"pageNum", 1}, {"size", 20}, {"startTime", 5}} << QJsonValue(page)
            << Rule::data(pageText, kEmptyPage);
        // One way to pay out is open and the other is closed with a message, so the reply covers
        // an entry with "msg" and one without.
        const QJsonObject pre{{"wx", QJsonObject{{"able", true}}},
                              {"ali", QJsonObject{{"able", false}, {"msg", "未绑定"}}}};
        const QString preText = ServiceCase::summary(pre);
        // A failed read is expected as "none", unlike the order list, where a failure reads as an
        // empty page. The order id travels as text.
        QTest::newRow("preWithdraw") << call([] { return ProjectOrderService::preWithdraw("202312130001"); })
                                     << QByteArray("GET") << "/project/order/withdraw/pre"
                                     << OrderedParams{{"orderId", "202312130001"}} << QJsonValue(pre)
                                     << Rule::data(preText, "none");
        QTest::newRow("withdraw") << call([] { return ProjectOrderService::withdraw("202312130001", 2); })
                                  << QByteArray("POST") << "/project/order/withdraw"
                                  << OrderedParams{{"orderId", "202312130001"}, {"payWay", 2}} << QJsonValue(true)
                                  << Rule::envelope;
    }
    void projectOrderService() { ServiceCase::runRow(*fx.service); }

    void storagePackService_data()
    {
        ServiceCase::addColumns();
        QTest::newRow("getList") << call([] { return StoragePackService::getList(); }) << QByteArray("GET")
                                 << "/storage/list" << OrderedParams{}
                                 << QJsonValue(pair(storagePack(1), storagePack(2))) << Rule::list(2);
        // Called without arguments, it still sends a range: the first 100 packs from offset 0.
        QTest::newRow("getMyList") << call([] { return StoragePackService::getMyList(); }) << QByteArray("GET")
                                   << "/storage/list/my" << OrderedParams{{"offset", 0}, {"limit", 100}}
                                   << QJsonValue(QJsonArray{myStoragePack()}) << Rule::list(1);
        QTest::newRow("getInfo") << call([] { return StoragePackService::getInfo(61); }) << QByteArray("GET")
                                 << "/storage/info/my" << OrderedParams{{"myPackId", 61}} << QJsonValue(myStoragePack())
                                 << Rule::data("record");
        // Buying sends the number as storageId, whereas renewing, in the next row, sends it as
        // myPackId. The reply's data is a bare string, and the code must come back unchanged.
        QTest::newRow("getPayCode") << call([] { return StoragePackService::getPayCode(2); }) << QByteArray("POST")
                                    << "/storage/pay" << OrderedParams{{"storageId", 2}} << QJsonValue(kPayCode)
                                    << Rule::text(kPayCode);
        QTest::newRow("getRenewalPayCode")
            << call([] { return StoragePackService::getRenewalPayCode(61); }) << QByteArray("POST")
            << "/storage/renewal/pay" << OrderedParams{{"myPackId", 61}} << QJsonValue(kPayCode)
            << Rule::text(kPayCode);
        // Uses myPackId like getInfo and the renewal, and is sent as a POST.
        QTest::newRow("remove") << call([] { return StoragePackService::remove(61); }) << QByteArray("POST")
                                << "/storage/my/remove" << OrderedParams{{"myPackId", 61}} << QJsonValue(true)
                                << Rule::flag;
    }
    void storagePackService() { ServiceCase::runRow(*fx.service); }

    void userFootprintService_data()
    {
        ServiceCase::addColumns();
        const QJsonArray two = pair(userFootprint(), userFootprint());
        // The argument is an offset in rows, not a page number: 40 with the limit of 20 skips two
        // pages.
        QTest::newRow("getList") << call([] { return UserFootprintService::getList(40); }) << QByteArray("GET")
                                 << "/footprint/list" << OrderedParams{{"offset", 40}, {"limit", 20}} << QJsonValue(two)
                                 << Rule::list(2);
        // The user comes first and the offset second; 501 and 0 would show at once if they were
        // swapped.
        QTest::newRow("getListByUser") << call([] { return UserFootprintService::getListByUser(501, 0); })
                                       << QByteArray("GET") << "/footprint/list/user"
                                       << OrderedParams{{"uid", 501}, {"offset", 0}, {"limit", 20}} << QJsonValue(two)
                                       << Rule::list(2);
    }
    void userFootprintService() { ServiceCase::runRow(*fx.service); }

    // The order page leaves reading the orders to the caller: those that
    // read, and how many do not.
    void ordersOfAPage_data()
    {
        QTest::addColumn<QJsonObject>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unreadable");
        // The total says 1 but the list holds two orders: the count comes from the list, not from
        // the total.
        QTest::newRow("two") << QJsonObject{{"total", 1}, {"list", pair(projectOrder("1"), projectOrder("2"))}} << 2
                             << 0;
        // The sample order with its payment time as a JSON number. It is not converted but counted
        // as unreadable, so the page gives no order and one unreadable.
        QTest::newRow("payTime as a number")
            << QJsonObject{{"list", QJsonArray{with(projectOrder(), "payTime", 1702450000000LL)}}} << 0 << 1;
        // Four entries: the first and third orders read, the second has no usable id and the 12 is
        // no object. That makes 2 read and 2 unreadable, and a bad entry does not stop the ones
        // after it.
        QTest::newRow("one of three, and a value that is no order")
            << QJsonObject{{"list", QJsonArray{projectOrder("1"), with(projectOrder("2"), "id", QJsonValue::Undefined),
                                               projectOrder("3"), 12}}}
            << 2 << 2;
        // A page without the key reads as an empty list, with nothing counted as unreadable.
        QTest::newRow("no list") << QJsonObject{{"total", 0}} << 0 << 0;
    }
    void ordersOfAPage()
    {
        QFETCH(QJsonObject, page);
        QFETCH(int, count);
        QFETCH(int, unreadable);
        // Works on the page alone, so no reply has to be set up for this test.
        const RecordList<ProjectOrder> orders = ProjectOrderService::orders(page);
        QCOMPARE(orders.size(), count);
        QCOMPARE(orders.unreadable, unreadable);
    }

    void orderPageWithoutDataIsEmpty()
    {
        // "0000" without data: the same empty page as a failure.
        fx.service->on("POST", "/project/order/list", FakeService::ok());
        // Compared as text, the form in which kEmptyPage is kept. The reply must be set before
        // this call, since await runs the request to its end.
        QCOMPARE(ServiceCase::summary(await(ProjectOrderService::getList(1, 20))), kEmptyPage);
    }
};

QTEST_GUILESS_MAIN(TestWalletServices)
#include "tst_wallet_services.moc"
