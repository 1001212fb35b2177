/*
 * Tests the portfolio, portfolio category and portfolio photo services, and the forms that build
 * their setting bodies. In the service tables a row holds a deferred call, the expected method,
 * path and parameters, the reply data and the expected outcome; runRow plays it against the fake
 * service that init() started. A separate table feeds in records that cannot be read and checks
 * what is left of the result. The setting body table needs no service: it compares the JSON a form
 * produces with the JSON expected.
 */
#include "business_samples.h"
#include "service/catalog_service.h"
#include "service/item_photo_service.h"
#include "service/portfolio_service.h"
#include "service_case.h"

#include <QJsonArray>
#include <QTest>

using ServiceCase::call;
namespace Rule = ServiceCase::Rule;
using namespace Samples;

namespace {
// Used both as the argument and as the expected parameters, so the body has to pass through the
// service unchanged. It sits at namespace scope because the row lambdas capture nothing and could
// not reach a local variable.
const QJsonObject kSettingBody{{"id", 11}, {"watermarkCheck", 0}};
// The mini code rows send this text as reply data and expect the same text back, with the "text:"
// mark that Rule::data is given in front.
const QString kCode = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
} // namespace

// Qt Test pairs a slot with the _data slot of the same name. The table is built once, before
// init(), while init() and cleanup() run around each row, so replies registered for one row do not
// have to be undone by hand.
class TestPortfolioServices : public QObject
{
    Q_OBJECT
    ServiceCase::Fixture fx;

private slots:
    void init()
    {
        // The start must come first, since the replies below are registered on the service the
        // fixture holds.
        QVERIFY(fx.start());
        // A create goes out only once the list it is settled by was read:
        // here an empty one. A row that reads the list answers for itself.
        fx.service->on("GET", QStringLiteral("/portfolio/list"), FakeService::ok(QJsonArray()));
        // Categories have a list of their own, so creating one needs this second empty answer.
        fx.service->on("GET", QStringLiteral("/portfolio/category/list"), FakeService::ok(QJsonArray()));
    }
    void cleanup() { fx.stop(); }

    void portfolioService_data()
    {
        // The columns must exist before the first newRow, and the values streamed into a row must
        // follow their order and types. That is why literals are wrapped in QByteArray or
        // QJsonValue: a bare literal would have another type.
        ServiceCase::addColumns();
        const QJsonArray two = pair(portfolio(11), portfolio(12));
        // Category and offset come from the caller, the page size of 20 from the service. Two
        // records in the reply must give a list of two.
        QTest::newRow("getList") << call([] { return PortfolioService::getList(3, 40); }) << QByteArray("GET")
                                 << "/portfolio/list" << OrderedParams{{"catId", 3}, {"offset", 40}, {"limit", 20}}
                                 << QJsonValue(two) << Rule::list(2);
        // Category 0 is sent as catId 0 and not left out, so the request always has the same three
        // parameters.
        QTest::newRow("getList every category")
            << call([] { return PortfolioService::getList(0, 0); }) << QByteArray("GET") << "/portfolio/list"
            << OrderedParams{{"catId", 0}, {"offset", 0}, {"limit", 20}} << QJsonValue(two) << Rule::list(2);
        // The reply data is a bare number, not an object with a count in it.
        QTest::newRow("getCount") << call([] { return PortfolioService::getCount(); }) << QByteArray("GET")
                                  << "/portfolio/count" << OrderedParams{} << QJsonValue(7) << Rule::count(7);
        QTest::newRow("getInfo") << call([] { return PortfolioService::getInfo(11); }) << QByteArray("GET")
                                 << "/portfolio/info/v2" << OrderedParams{{"id", 11}} << QJsonValue(portfolio())
                                 << Rule::record;
        // A catId of 0 is sent here too. The envelope rule applies because the caller gets the
        // reply code along with the record, not just the record.
        QTest::newRow("create") << call([] { return PortfolioService::create("西湖", "春日", 0); })
                                << QByteArray("POST") << "/portfolio/create"
                                << OrderedParams{{"title", "西湖"}, {"desc", "春日"}, {"catId", 0}}
                                << QJsonValue(portfolio()) << Rule::envelope;
        // An empty description stays in the request as an empty text. Dropping the key would make
        // clearing a description look the same as not touching it.
        QTest::newRow("update") << call([] { return PortfolioService::update(11, "西湖", ""); }) << QByteArray("POST")
                                << "/portfolio/update" << OrderedParams{{"id", 11}, {"title", "西湖"}, {"desc", ""}}
                                << QJsonValue(portfolio()) << Rule::record;
        // Both arguments are plain ids, so a swap would still compile; the differing values 11 and
        // 12 make it show up.
        QTest::newRow("reorder") << call([] { return PortfolioService::reorder(11, 12); }) << QByteArray("POST")
                                 << "/portfolio/reorder" << OrderedParams{{"oldId", 11}, {"newId", 12}}
                                 << QJsonValue(true) << Rule::flag;
        // The success rule ignores the data: a false flag still reads as done.
        QTest::newRow("setCover") << call([] { return PortfolioService::setCover(11, "http://img/a-1x1-.jpg"); })
                                  << QByteArray("POST") << "/portfolio/cover/set"
                                  << OrderedParams{{"pid", 11}, {"cover", "http://img/a-1x1-.jpg"}} << QJsonValue(false)
                                  << Rule::flag;
        // The caller receives an envelope here, while removing a category below gives just a flag.
        QTest::newRow("removeForever") << call([] { return PortfolioService::removeForever(11); }) << QByteArray("POST")
                                       << "/portfolio/remove/forever" << OrderedParams{{"id", 11}} << QJsonValue(true)
                                       << Rule::envelope;
        // The portfolio id travels inside the body and is not a separate argument.
        QTest::newRow("updateSetting") << call([] { return PortfolioService::updateSetting(kSettingBody); })
                                       << QByteArray("POST") << "/portfolio/setting/save" << OrderedParams(kSettingBody)
                                       << QJsonValue(portfolio()) << Rule::envelope;
        QTest::newRow("getGlobalSetting")
            << call([] { return PortfolioService::getGlobalSetting(); }) << QByteArray("GET")
            << "/portfolio/global/setting" << OrderedParams{} << QJsonValue(portfolioSetting()) << Rule::record;
        // The global setting belongs to no single portfolio, so its body has no id.
        QTest::newRow("updateGlobalSetting") << call([] {
            return PortfolioService::updateGlobalSetting(QJsonObject{{"watermarkCheck", 0}});
        }) << QByteArray("POST") << "/portfolio/global/setting/save"
                                             << OrderedParams{{"watermarkCheck", 0}} << QJsonValue(portfolioSetting())
                                             << Rule::envelope;
        // Codes are taken from the data whatever the reply's code.
        QTest::newRow("getMiniCode") << call([] { return PortfolioService::getMiniCode(11); }) << QByteArray("POST")
                                     << "/portfolio/mini/code" << OrderedParams{{"width", 375}, {"pid", 11}}
                                     << QJsonValue(kCode) << Rule::data("text:" + kCode);
        // Shares the fixed width of 375 with getMiniCode, but names the category as "tab" instead
        // of a portfolio as "pid".
        QTest::newRow("getListMiniCode") << call([] { return PortfolioService::getListMiniCode(3); })
                                         << QByteArray("POST") << "/portfolio/list/mini/code"
                                         << OrderedParams{{"width", 375}, {"tab", 3}} << QJsonValue(kCode)
                                         << Rule::data("text:" + kCode);
    }
    // Plays the current row only; Qt Test calls this slot again for the next one.
    void portfolioService() { ServiceCase::runRow(*fx.service); }

    void portfolioCategoryService_data()
    {
        ServiceCase::addColumns();
        // Categories are read in one go: no offset or limit is sent, unlike the portfolio list.
        QTest::newRow("getList") << call([] { return PortfolioCategoryService::getList(); }) << QByteArray("GET")
                                 << "/portfolio/category/list" << OrderedParams{}
                                 << QJsonValue(pair(portfolioCategory(3), portfolioCategory(4))) << Rule::list(2);
        // The spaces around the title must arrive as typed. The service does not trim, so a caller
        // that wants a trimmed title has to do it first.
        QTest::newRow("create") << call([] { return PortfolioCategoryService::create(" 婚纱 "); }) << QByteArray("POST")
                                << "/portfolio/category/create" << OrderedParams{{"title", " 婚纱 "}}
                                << QJsonValue(portfolioCategory()) << Rule::envelope;
        QTest::newRow("update") << call([] { return PortfolioCategoryService::update(3, "写真"); })
                                << QByteArray("POST") << "/portfolio/category/update"
                                << OrderedParams{{"id", 3}, {"title", "写真"}} << QJsonValue(portfolioCategory())
                                << Rule::record;
        // Takes a single id under "id", not the comma-joined "ids" used for photos.
        QTest::newRow("remove") << call([] { return PortfolioCategoryService::remove(3); }) << QByteArray("POST")
                                << "/portfolio/category/remove" << OrderedParams{{"id", 3}} << QJsonValue(true)
                                << Rule::flag;
        QTest::newRow("reorder") << call([] { return PortfolioCategoryService::reorder(3, 4); }) << QByteArray("POST")
                                 << "/portfolio/category/reorder" << OrderedParams{{"oldId", 3}, {"newId", 4}}
                                 << QJsonValue(true) << Rule::flag;
    }
    void portfolioCategoryService() { ServiceCase::runRow(*fx.service); }

    void photoPortService_data()
    {
        ServiceCase::addColumns();
        // Photos come in pages of 50, not 20 as portfolios do. A caller that steps its offset by
        // the wrong size would skip or repeat entries.
        QTest::newRow("getList") << call([] { return PhotoPortService::getList(11, 50); }) << QByteArray("GET")
                                 << "/photo/port/list" << OrderedParams{{"pid", 11}, {"offset", 50}, {"limit", 50}}
                                 << QJsonValue(pair(photoPort(1), photoPort(2))) << Rule::list(2);
        // The exif argument is already JSON text and is sent as given.
        QTest::newRow("create") << call([] {
            return PhotoPortService::create(11, "photo/port/k-10x20-.jpg", "a.jpg", 1234, "{}");
        }) << QByteArray("POST") << "/photo/port/create"
                                << OrderedParams{{"pid", 11},
                                                 {"key", "photo/port/k-10x20-.jpg"},
                                                 {"name", "a.jpg"},
                                                 {"size", 1234},
                                                 {"exif", "{}"}}
                                << QJsonValue(photoPort()) << Rule::envelope;
        // Ids are joined with commas into one text, here "3,7".
        QTest::newRow("remove two") << call([] {
            return PhotoPortService::remove(11, {3, 7});
        }) << QByteArray("POST") << "/photo/port/remove"
                                    << OrderedParams{{"pid", 11}, {"ids", "3,7"}} << QJsonValue(true) << Rule::flag;
        // A single id gives "3", with no comma before or after it.
        QTest::newRow("remove one") << call([] { return PhotoPortService::remove(11, {3}); }) << QByteArray("POST")
                                    << "/photo/port/remove" << OrderedParams{{"pid", 11}, {"ids", "3"}}
                                    << QJsonValue(true) << Rule::flag;
        // Besides the two photo ids the request names the portfolio they belong to, 11, which
        // comes first in the call.
        QTest::newRow("reorder") << call([] { return PhotoPortService::reorder(11, 3, 7); }) << QByteArray("POST")
                                 << "/photo/port/reorder" << OrderedParams{{"pid", 11}, {"oldId", 3}, {"newId", 7}}
                                 << QJsonValue(true) << Rule::flag;
        // Only the portfolio id is sent; no order or list of photos goes along.
        QTest::newRow("reorderByName") << call([] { return PhotoPortService::reorderByName(11); }) << QByteArray("POST")
                                       << "/photo/port/reorder/name" << OrderedParams{{"pid", 11}} << QJsonValue(true)
                                       << Rule::flag;
    }
    void photoPortService() { ServiceCase::runRow(*fx.service); }

    // A record the program cannot read is left out: a list keeps the others, a
    // record call gives nothing, an envelope keeps its code without the data.
    void unreadableData_data()
    {
        ServiceCase::addColumns();
        // Giving a QJsonObject key the value Undefined removes the key, so this portfolio has no
        // title at all, which is different from an empty or null one.
        const QJsonObject noTitle = with(portfolio(12), "title", QJsonValue::Undefined);
        // One readable record and one without a title go in, and a list of one comes out: a bad
        // entry does not spoil the whole page.
        QTest::newRow("one bad entry is left out")
            << call([] { return PortfolioService::getList(0, 0); }) << QByteArray("GET") << "/portfolio/list"
            << OrderedParams{{"catId", 0}, {"offset", 0}, {"limit", 20}} << QJsonValue(pair(portfolio(11), noTitle))
            << Rule::list(1);
        // With a single record there is nothing else to keep, so the result is empty even though
        // the request itself went through.
        QTest::newRow("record") << call([] { return PortfolioService::getInfo(12); }) << QByteArray("GET")
                                << "/portfolio/info/v2" << OrderedParams{{"id", 12}} << QJsonValue(noTitle)
                                << Rule::nothing;
        // The expectation is spelled out as bare codes, with no record beside them: the code must
        // reach the caller even when the record that came with it is dropped.
        QTest::newRow("envelope keeps its code")
            << call([] { return PortfolioService::updateSetting(kSettingBody); }) << QByteArray("POST")
            << "/portfolio/setting/save" << OrderedParams(kSettingBody) << QJsonValue(noTitle)
            << QStringList{"0000", "0002", "9999"};
        // The text "[1,2]" is valid JSON but an array. Parsing alone is therefore not enough; the
        // photo is dropped, and as the only entry it leaves an empty list.
        QTest::newRow("exif not an object")
            << call([] { return PhotoPortService::getList(11, 0); }) << QByteArray("GET") << "/photo/port/list"
            << OrderedParams{{"pid", 11}, {"offset", 0}, {"limit", 50}}
            << QJsonValue(QJsonArray{with(photoPort(), "exif", "[1,2]")}) << Rule::list(0);
        // A number must not be turned into the text "5"; it counts as no code.
        QTest::newRow("mini code not a text")
            << call([] { return PortfolioService::getMiniCode(11); }) << QByteArray("POST") << "/portfolio/mini/code"
            << OrderedParams{{"width", 375}, {"pid", 11}} << QJsonValue(5) << Rule::nothing;
    }
    void unreadableData() { ServiceCase::runRow(*fx.service); }

    void settingBodies_data()
    {
        // The forms are turned into bodies while the table is built, so these rows hold finished
        // JSON and no deferred call.
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QJsonObject>("expected");
        PortfolioSettingForm off;
        off.id = 11;
        // Booleans are sent as numbers: true here becomes 1, and the checks left alone become 0.
        off.publicCheck = true;
        off.displayMode = 2;
        off.watermark = QStringLiteral("image/watermark/1-2-10x10-.png"); // dropped while the watermark is off
        // With the watermark off its path, type and opacity are all absent, although the form
        // holds a path. The category key is missing too, as none was chosen.
        QTest::newRow("watermark off") << off.toBody()
                                       << QJsonObject{{"id", 11},         {"watermarkCheck", 0}, {"captureCheck", 0},
                                                      {"publicCheck", 1}, {"downEnable", 0},     {"displayMode", 2}};
        // The copy keeps the id, the public check, the display mode and the watermark path. The
        // path left out above must now appear, which shows that toBody() drops it from the body
        // and not from the form.
        PortfolioSettingForm on = off;
        on.watermarkCheck = true;
        on.captureCheck = true;
        // Choosing a category is what brings the categoryId key into the body; it does not depend
        // on the watermark.
        on.categoryId = 4;
        on.watermarkType = 2;
        on.watermarkOpacity = 55;
        QTest::newRow("watermark on, category") << on.toBody()
                                                << QJsonObject{{"id", 11},
                                                               {"watermarkCheck", 1},
                                                               {"captureCheck", 1},
                                                               {"publicCheck", 1},
                                                               {"downEnable", 0},
                                                               {"displayMode", 2},
                                                               {"categoryId", 4},
                                                               {"watermarkType", 2},
                                                               {"watermarkOpacity", 55},
                                                               {"watermark", "image/watermark/1-2-10x10-.png"}};
        // A preset has no id, and its body starts with just the two checks.
        WatermarkPresetForm preset;
        preset.captureCheck = 1;
        QTest::newRow("preset off") << preset.toBody() << QJsonObject{{"watermarkCheck", 0}, {"captureCheck", 1}};
        preset.watermarkCheck = true;
        // Turning the watermark on brings in both type and opacity. As neither was set they are
        // sent as null, while the row above leaves the keys out.
        QTest::newRow("preset on without values") << preset.toBody()
                                                  << QJsonObject{{"watermarkCheck", 1},
                                                                 {"captureCheck", 1},
                                                                 {"watermarkType", QJsonValue::Null},
                                                                 {"watermarkOpacity", QJsonValue::Null}};
    }
    void settingBodies()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QJsonObject, expected);
        // Whole objects are compared, so an unexpected extra key fails just like a missing or
        // wrong one. The order of keys plays no part.
        QCOMPARE(body, expected);
    }
};

// Makes this file a test program of its own, with an event loop but no GUI.
QTEST_GUILESS_MAIN(TestPortfolioServices)
#include "tst_portfolio_services.moc"
