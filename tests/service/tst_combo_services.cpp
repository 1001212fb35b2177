/*
 * Checks what the combo, combo category and combo photo services send, and what they make of the
 * answer, against a fake service. Each _data slot fills a table whose rows hold a call, the HTTP
 * method, path and parameters expected of it, the answer to give and a rule for the outcome; the
 * slot of the same name passes the fake service to ServiceCase::runRow for each row. The fixture
 * is started before and stopped after every row. The settingBody pair stands apart: it compares
 * the JSON built by ComboSettingForm and makes no service call.
 */
#include "business_samples.h"
#include "service/catalog_service.h"
#include "service/combo_service.h"
#include "service/item_photo_service.h"
#include "service_case.h"

#include <QJsonArray>
#include <QTest>

using ServiceCase::call;
namespace Rule = ServiceCase::Rule;
using namespace Samples;

namespace {
// Serves both as the body passed to updateSetting and as the parameters expected on the wire, so
// the service has to send it on unchanged.
const QJsonObject kSettingBody{{"id", 21}, {"title", "全家福"}};
// Serves as the answer of both mini code rows and, behind "text:", as the result expected from
// them.
const QString kCode = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
} // namespace

class TestComboServices : public QObject
{
    Q_OBJECT
    ServiceCase::Fixture fx;

private slots:
    // Qt Test calls this before each data row, not once per slot, so a row does not depend on the
    // ones run before it.
    void init()
    {
        QVERIFY(fx.start());
        // A create goes out only once the list it is settled by was read:
        // here an empty one. A row that reads the list answers for itself.
        fx.service->on("GET", QStringLiteral("/combo/list"), FakeService::ok(QJsonArray()));
        // Categories are created against a list of their own, so they need this answer besides the
        // one for combos.
        fx.service->on("GET", QStringLiteral("/combo/category/list"), FakeService::ok(QJsonArray()));
    }
    // Runs after a failed row too, so the fixture is stopped before the next start.
    void cleanup() { fx.stop(); }

    // The values of a row must be streamed in the order addColumns declares: call, method, path,
    // parameters, answer, rule.
    void comboService_data()
    {
        ServiceCase::addColumns();
        const QJsonArray two = pair(combo(21), combo(22));
        // With no status given, the parameter must be absent altogether, not sent as 0; the next
        // row shows it sent as 1.
        QTest::newRow("getList without status")
            << call([] { return ComboService::getList(0, 20, 20); }) << QByteArray("GET") << "/combo/list"
            << OrderedParams{{"catId", 0}, {"offset", 20}, {"limit", 20}} << QJsonValue(two) << Rule::list(2);
        QTest::newRow("getList on sale") << call([] { return ComboService::getList(5, 0, 9999, 1); })
                                         << QByteArray("GET") << "/combo/list"
                                         << OrderedParams{{"catId", 5}, {"offset", 0}, {"limit", 9999}, {"status", 1}}
                                         << QJsonValue(two) << Rule::list(2);
        QTest::newRow("getCount") << call([] { return ComboService::getCount(); }) << QByteArray("GET")
                                  << "/combo/count" << OrderedParams{} << QJsonValue(4) << Rule::count(4);
        QTest::newRow("getInfo") << call([] { return ComboService::getInfo(21); }) << QByteArray("GET") << "/combo/info"
                                 << OrderedParams{{"id", 21}} << QJsonValue(combo()) << Rule::record;
        // Rule::envelope goes with calls that hand back the whole result, with its code and data,
        // as create does. Rule::record and Rule::flag go with those that give only the record or a
        // yes or no.
        QTest::newRow("create") << call([] { return ComboService::create("全家福", 5); }) << QByteArray("POST")
                                << "/combo/create" << OrderedParams{{"title", "全家福"}, {"catId", 5}}
                                << QJsonValue(comboSimple()) << Rule::envelope;
        QTest::newRow("update") << call([] { return ComboService::update(21, "亲子"); }) << QByteArray("POST")
                                << "/combo/update" << OrderedParams{{"id", 21}, {"title", "亲子"}}
                                << QJsonValue(combo()) << Rule::record;
        QTest::newRow("reorder") << call([] { return ComboService::reorder(21, 22); }) << QByteArray("POST")
                                 << "/combo/reorder" << OrderedParams{{"oldId", 21}, {"newId", 22}} << QJsonValue(true)
                                 << Rule::flag;
        QTest::newRow("removeForever") << call([] { return ComboService::removeForever(21); }) << QByteArray("POST")
                                       << "/combo/remove/forever" << OrderedParams{{"id", 21}} << QJsonValue(true)
                                       << Rule::envelope;
        // Answers false where the other flag rows answer true, so a refusal is covered as well.
        // The combo's id travels as pid here, not as id.
        QTest::newRow("uploadCover") << call([] { return ComboService::uploadCover(21, "photo/combo/c-1x1-.jpg"); })
                                     << QByteArray("POST") << "/combo/cover/upload"
                                     << OrderedParams{{"pid", 21}, {"key", "photo/combo/c-1x1-.jpg"}}
                                     << QJsonValue(false) << Rule::flag;
        QTest::newRow("updateSetting") << call([] { return ComboService::updateSetting(kSettingBody); })
                                       << QByteArray("POST") << "/combo/setting/save" << OrderedParams(kSettingBody)
                                       << QJsonValue(combo()) << Rule::envelope;
        QTest::newRow("getGlobalSetting")
            << call([] { return ComboService::getGlobalSetting(); }) << QByteArray("GET") << "/combo/global/setting"
            << OrderedParams{} << QJsonValue(comboSetting()) << Rule::record;
        QTest::newRow("updateGlobalSetting") << call([] {
            return ComboService::updateGlobalSetting(QJsonObject{{"watermarkCheck", 0}});
        }) << QByteArray("POST") << "/combo/global/setting/save"
                                             << OrderedParams{{"watermarkCheck", 0}} << QJsonValue(comboSetting())
                                             << Rule::envelope;
        // The caller gives only the id; the width of 375 is added by the service. The code is
        // asked for by POST although it reads like a query.
        QTest::newRow("getMiniCode") << call([] { return ComboService::getMiniCode(21); }) << QByteArray("POST")
                                     << "/combo/mini/code" << OrderedParams{{"width", 375}, {"pid", 21}}
                                     << QJsonValue(kCode) << Rule::data("text:" + kCode);
        // The same request for a whole list: the category id 5 goes out as tab, not as the catId
        // used by getList.
        QTest::newRow("getListMiniCode") << call([] { return ComboService::getListMiniCode(5); }) << QByteArray("POST")
                                         << "/combo/list/mini/code" << OrderedParams{{"width", 375}, {"tab", 5}}
                                         << QJsonValue(kCode) << Rule::data("text:" + kCode);
    }
    // Called once for each row above; runRow gets only the fake service and takes the rest from
    // the current row.
    void comboService() { ServiceCase::runRow(*fx.service); }

    // Same columns as the combo table. These calls take no paging, and the list is asked for
    // without parameters.
    void comboCategoryService_data()
    {
        ServiceCase::addColumns();
        QTest::newRow("getList") << call([] { return ComboCategoryService::getList(); }) << QByteArray("GET")
                                 << "/combo/category/list" << OrderedParams{}
                                 << QJsonValue(pair(comboCategory(5), comboCategory(6))) << Rule::list(2);
        QTest::newRow("create") << call([] { return ComboCategoryService::create("儿童"); }) << QByteArray("POST")
                                << "/combo/category/create" << OrderedParams{{"title", "儿童"}}
                                << QJsonValue(comboCategory()) << Rule::envelope;
        QTest::newRow("update") << call([] { return ComboCategoryService::update(5, "孕照"); }) << QByteArray("POST")
                                << "/combo/category/update" << OrderedParams{{"id", 5}, {"title", "孕照"}}
                                << QJsonValue(comboCategory()) << Rule::record;
        QTest::newRow("remove") << call([] { return ComboCategoryService::remove(5); }) << QByteArray("POST")
                                << "/combo/category/remove" << OrderedParams{{"id", 5}} << QJsonValue(true)
                                << Rule::flag;
        QTest::newRow("reorder") << call([] { return ComboCategoryService::reorder(5, 6); }) << QByteArray("POST")
                                 << "/combo/category/reorder" << OrderedParams{{"oldId", 5}, {"newId", 6}}
                                 << QJsonValue(true) << Rule::flag;
    }
    void comboCategoryService() { ServiceCase::runRow(*fx.service); }

    // Photos belong to a combo, so each of these calls carries the combo's id as pid, reorder
    // included.
    void photoComboService_data()
    {
        ServiceCase::addColumns();
        // The caller passes the combo and the offset; the page size of 50 comes from the service.
        QTest::newRow("getList") << call([] { return PhotoComboService::getList(21, 0); }) << QByteArray("GET")
                                 << "/photo/combo/list" << OrderedParams{{"pid", 21}, {"offset", 0}, {"limit", 50}}
                                 << QJsonValue(pair(photoCombo(1), photoCombo(2))) << Rule::list(2);
        // The five arguments map one to one onto pid, key, name, size and exif. The exif stays a
        // string holding JSON and is not unpacked into an object.
        QTest::newRow("create") << call([] {
            return PhotoComboService::create(21, "photo/combo/k-10x20-.jpg", "b.jpg", 99, "{}");
        }) << QByteArray("POST") << "/photo/combo/create"
                                << OrderedParams{{"pid", 21},
                                                 {"key", "photo/combo/k-10x20-.jpg"},
                                                 {"name", "b.jpg"},
                                                 {"size", 99},
                                                 {"exif", "{}"}}
                                << QJsonValue(photoCombo()) << Rule::envelope;
        // Several ids go out in one parameter joined by commas: 8, 9 and 10 become "8,9,10".
        QTest::newRow("remove") << call([] {
            return PhotoComboService::remove(21, {8, 9, 10});
        }) << QByteArray("POST") << "/photo/combo/remove"
                                << OrderedParams{{"pid", 21}, {"ids", "8,9,10"}} << QJsonValue(true) << Rule::flag;
        QTest::newRow("reorder") << call([] { return PhotoComboService::reorder(21, 8, 9); }) << QByteArray("POST")
                                 << "/photo/combo/reorder" << OrderedParams{{"pid", 21}, {"oldId", 8}, {"newId", 9}}
                                 << QJsonValue(true) << Rule::flag;
    }
    void photoComboService() { ServiceCase::runRow(*fx.service); }

    // Both rows are built from one form. toBody() is called as each row is added, so fields set
    // after the first row do not reach it.
    void settingBody_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QJsonObject>("expected");
        ComboSettingForm f;
        f.id = 21;
        f.title = QStringLiteral("全家福");
        f.isPublic = 1;
        f.categoryId = 0;
        f.price = 1999;
        f.duration = QStringLiteral("2小时");
        f.draftCount = 60;
        f.finalCount = 20;
        f.status = 1;
        f.address = QStringLiteral("   "); // blank: left out
        // The text is trimmed before it is sent: the spaces around it are gone in the expected
        // body.
        f.desc = QStringLiteral("  含妆造  ");
        // Number and switch fields left unset on the form still go out, such as draftFree 0 and
        // displayMode 1, and so does categoryId 0. The blank address and the unset clothingNum,
        // tips and watermark details are left out.
        const QJsonObject base{{"id", 21},         {"title", "全家福"},    {"watermarkCheck", 0}, {"captureCheck", 0},
                               {"isPublic", 1},    {"downEnable", 0},      {"displayMode", 1},    {"categoryId", 0},
                               {"price", 1999},    {"duration", "2小时"},  {"draftCount", 60},    {"draftFree", 0},
                               {"finalCount", 20}, {"isOfferClothing", 0}, {"isOfferMake", 0},    {"isOfferAlbum", 0},
                               {"status", 1},      {"desc", "含妆造"}};
        QTest::newRow("plain") << f.toBody() << base;

        f.clothingNum = 2; // sent even while clothing is not offered
        // With the watermark on, its type and opacity join the body; in the plain row, where it is
        // off, neither is there. The boolean goes out as 1.
        f.watermarkCheck = true;
        f.watermarkType = 2;
        f.watermarkOpacity = 70;
        f.tips = QStringLiteral("提前一天确认");
        // A copy, so base stays as the first row's expectation. Inserting watermarkCheck replaces
        // its 0, while the other four keys are new: 18 keys become 22.
        QJsonObject marked = base;
        marked.insert("watermarkCheck", 1);
        marked.insert("clothingNum", 2);
        marked.insert("watermarkType", 2);
        marked.insert("watermarkOpacity", 70);
        marked.insert("tips", "提前一天确认");
        // No picture was set on the form, so the expected body has no key for one.
        QTest::newRow("watermark without new picture") << f.toBody() << marked;
    }
    // Whole objects are compared, so a key too many fails just as a missing one does, while the
    // order of keys does not matter.
    void settingBody()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QJsonObject, expected);
        QCOMPARE(body, expected);
    }
};

// Runs the class under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestComboServices)
#include "tst_combo_services.moc"
