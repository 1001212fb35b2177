/*
 * Follows a project's settings from the stored record into the form, through validation and the
 * paid checks, and out again as the map that a save posts. The rule tests call static functions of
 * ProjectSettingController on a bare form and need no service. The flow tests build a
 * ProjectFixture, open the detail and settings controllers for one project, wait until the record
 * and the songs are in, and then save, refresh or upload. An edit marks both controllers as
 * changed, and that flag decides whether a refresh may overwrite the form.
 */
#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "event_bus.h"
#include "event_log.h"
#include "fake_cloud_store.h"
#include "image_fixtures.h"
#include "recording_shell.h"
#include "ui_project_support.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// A ProjectFixture built without an id must use this same number, since the save test compares its
// events with it.
constexpr qint64 kId = 7;
// A link that the form reads as drive type 1 and that validation accepts for that type.
const QString kBaidu = QStringLiteral("https://pan.baidu.com/s/1AbC");

// A settings form whose every switch is off: each row turns on what it tests.
struct Blank
{
    ProjectSettingForm c;
    // An empty result means the form is accepted; otherwise it holds the text of the first
    // refusal.
    [[nodiscard]] std::optional<QString> validate() const { return ProjectSettingController::validate(c); }
    [[nodiscard]] QJsonObject saveMap() const { return ProjectSettingController::saveMap(kId, c); }
};

// Copies a table row's map into the form. A missing key reads as false, 0 or empty text, so a row
// names only what it needs, with "disk" as the one exception.
void apply(ProjectSettingForm &c, const QVariantMap &s)
{
    c.addSettingOpen = s.value(QStringLiteral("add")).toBool();
    c.priceController = s.value(QStringLiteral("price")).toString();
    // The number says how many copies of one fixed package to add; the rows only need to tell none
    // from some.
    for (int i = 0; i < s.value(QStringLiteral("packages")).toInt(); ++i)
        c.packages.append({10, 2, 990});
    c.musicCheck = s.value(QStringLiteral("music")).toBool();
    if (s.value(QStringLiteral("song")).toBool())
        c.selectedMusic = BackMusic{1, QStringLiteral("夏日微风"), QStringLiteral("https://cdn.test/music/1.mp3")};
    c.downEnable = s.value(QStringLiteral("down")).toBool();
    c.negativePriceController = s.value(QStringLiteral("negPrice")).toString();
    c.negativeDnUrlController = s.value(QStringLiteral("link")).toString();
    // Falls back to 1, not 0, so rows that don't name a drive are checked under the rules for the
    // cloud drive.
    c.netdiskType = s.value(QStringLiteral("disk"), 1).toInt();
    c.negativePwdController = s.value(QStringLiteral("code")).toString();
    c.finalCheck = s.value(QStringLiteral("final")).toBool();
    c.finalPriceController = s.value(QStringLiteral("finalPrice")).toString();
}

} // namespace

class TestProjectSettingController : public QObject
{
    Q_OBJECT

    // The page's controller and the settings over a fixture's project.
    static std::pair<ProjectDetailController *, ProjectSettingController *> openSettings(ProjectFixture &f)
    {
        auto &registry = ControllerRegistry::instance();
        Project p;
        p.id = f.projectId;
        QWidget *view = f.app.nav().currentPage();
        // Both controllers go in under the same tag; their types keep them apart in the registry.
        auto *detail = registry.put(std::make_unique<ProjectDetailController>(view, p), idTag(f.projectId));
        auto *settings =
            registry.put(std::make_unique<ProjectSettingController>(view, f.projectId), idTag(f.projectId));
        // The form takes the record once it is in, and the songs once they are.
        spinUntil([settings] { return settings->isReady() && !settings->musicList().isEmpty(); });
        // Other requests may still be running when the form is ready. Waiting here keeps them from
        // using up replies that a test sets next or from adding to its counts.
        waitForQuiet();
        return {detail, settings};
    }

private slots:
    // The registry outlives a test, so it is emptied after each one and the next can register the
    // same id again.
    void cleanup() { ControllerRegistry::instance().clear(); }

    // Each row overrides a few fields of the fixture's record, and the rest keeps its defaults.
    // That is why rows which don't touch the add-service fields still expect 9.90 and one package.
    void readsTheProject_data()
    {
        QTest::addColumn<QJsonObject>("project");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("packages");
        QTest::addColumn<QString>("negativePrice");
        QTest::addColumn<int>("netdisk");
        QTest::addColumn<QString>("finalPrice");
        // The text is split at the comma into two packages. With type 2 there is no leading single
        // price, so the price box stays empty.
        QTest::newRow("type 2: two packages, no single price")
            << QJsonObject{{"addServiceType", 2}, {"addServicePrice", "10-2-990,20-5-1800"}} << "" << 2 << "" << 1
            << "";
        // With type 3 the first item is the single price in fen: 990.0 / 100 gives "9.90". The
        // item after it is a package.
        QTest::newRow("type 3: 990.0 and a package")
            << QJsonObject{{"addServiceType", 3}, {"addServicePrice", "990.0,10-2-990"}} << "9.90" << 1 << "" << 1
            << "";
        // The drive type is not stored in these fields but follows from the link: this address
        // gives 1, the one in the next row gives 2.
        QTest::newRow("negatives on the cloud drive") << QJsonObject{{"downEnable", 1},
                                                                     {"negativeDnUrl", kBaidu},
                                                                     {"negativePrice", 1999},
                                                                     {"negativePwd", "ab12"}}
                                                      << "9.90" << 1 << "19.99" << 1 << "";
        // Negatives that are on without a stored price are free and show "0.00". An empty box
        // would read as a missing fee when the form is validated.
        QTest::newRow("negatives elsewhere, free")
            << QJsonObject{{"downEnable", 1}, {"negativeDnUrl", "https://www.aliyundrive.com/s/x"}} << "9.90" << 1
            << "0.00" << 2 << "";
        // No switch is stored for the finals here: a final price alone turns finalCheck on.
        QTest::newRow("paid finals") << QJsonObject{{"finalPrice", 1999}} << "9.90" << 1 << "" << 1 << "19.99";
    }
    void readsTheProject()
    {
        QFETCH(QJsonObject, project);
        QFETCH(QString, price);
        QFETCH(int, packages);
        QFETCH(QString, negativePrice);
        QFETCH(int, netdisk);
        QFETCH(QString, finalPrice);
        ProjectFixture f(kId, project);
        auto [detail, s] = openSettings(f);
        QVERIFY(s->form().addSettingOpen);
        QCOMPARE(s->form().priceController, price);
        QCOMPARE(s->form().packages.size(), packages);
        QCOMPARE(s->form().negativePriceController, negativePrice);
        // The price column doubles as the expected switch: an empty text stands for negatives that
        // are off.
        QCOMPARE(s->form().downEnable, !negativePrice.isEmpty());
        QCOMPARE(s->form().netdiskType, netdisk);
        QCOMPARE(s->form().finalPriceController, finalPrice);
        QCOMPARE(s->form().finalCheck, !finalPrice.isEmpty());
        QCOMPARE(s->form().tags, (QStringList{QStringLiteral("瘦脸"), QStringLiteral("美白")}));
        QVERIFY(s->form().remarkCheck);
        // Filling the form from the record must not count as an edit, or the next refresh would
        // refuse to update it.
        QVERIFY(!s->isSettingChanged());
    }

    // Validation stops at the first fault, so rows with two faults fix the order: add-service,
    // then music, then negatives. The finals rows set nothing else.
    void validatesInOrder_data()
    {
        QTest::addColumn<QVariantMap>("state");
        QTest::addColumn<QString>("refusal");
        // Stands for a form that passes. A null and an empty QString compare equal, so it matches
        // the fallback used in the test below.
        const QString nothing;
        QTest::newRow("add-service with neither price nor package, music wrong too")
            << QVariantMap{{"add", true}, {"music", true}} << "开启加片后，单张价格与优惠套餐至少填写一项";
        QTest::newRow("0.05 is too low") << QVariantMap{{"add", true}, {"price", "0.05"}} << "单张价格不能小于0.1元";
        // The limit itself is allowed: 0.1 passes, while 0.05 in the row above does not.
        QTest::newRow("0.1 passes") << QVariantMap{{"add", true}, {"price", "0.1"}} << nothing;
        // Text that is no number gets its own message rather than being read as 0 and refused as
        // too low.
        QTest::newRow("a price that is no number")
            << QVariantMap{{"add", true}, {"price", "1.2.3"}} << "单张价格格式不正确";
        QTest::newRow("packages alone pass") << QVariantMap{{"add", true}, {"packages", 1}} << nothing;
        QTest::newRow("music before the negatives")
            << QVariantMap{{"music", true}, {"down", true}} << "背景音乐已开启，但未选择任何歌曲";
        // Link and code are filled in, so only the missing fee can cause the refusal.
        QTest::newRow("negatives without fee")
            << QVariantMap{{"down", true}, {"link", kBaidu}, {"code", "a"}} << "未填写底片付费金额";
        // "0" counts as a fee that was filled in: free negatives are allowed, the 0.1 minimum does
        // not apply, and the check moves on to the link.
        QTest::newRow("negatives without link")
            << QVariantMap{{"down", true}, {"negPrice", "0"}} << "未填写底片下载地址";
        // No "disk" key, so type 1 applies and a well-formed web address on another host is not
        // enough.
        QTest::newRow("a web address that is not a cloud-drive link")
            << QVariantMap{{"down", true}, {"negPrice", "0"}, {"link", "https://example.com/s/1"}, {"code", "a"}}
            << "无效百度网盘分享链接";
        // The code is required for type 1 only; the next row passes without one under type 2.
        QTest::newRow("cloud drive without code")
            << QVariantMap{{"down", true}, {"negPrice", "5"}, {"link", kBaidu}} << "选择百度网盘时,需填写网盘提取码";
        QTest::newRow("other drive: any text holding a web address")
            << QVariantMap{{"down", true}, {"negPrice", "5"}, {"link", "链接 https://a.cn/x 提取"}, {"disk", 2}}
            << nothing;
        // Only the scheme is wrong here: for the other drives an ftp address does not count as a
        // web address.
        QTest::newRow("other drive: no web address")
            << QVariantMap{{"down", true}, {"negPrice", "5"}, {"link", "ftp://a.cn/x"}, {"disk", 2}} << "无效的链接";
        QTest::newRow("finals without fee") << QVariantMap{{"final", true}} << "未填写精修片付费金额";
        QTest::newRow("finals below 0.1")
            << QVariantMap{{"final", true}, {"finalPrice", "0.09"}} << "精修片付费金额不能小于0.1元";
        // A lone point is text, so the fee is not missing, but it is no number either.
        QTest::newRow("finals fee that is no number")
            << QVariantMap{{"final", true}, {"finalPrice", "."}} << "精修片付费金额格式不正确";
    }
    void validatesInOrder()
    {
        QFETCH(QVariantMap, state);
        QFETCH(QString, refusal);
        Blank b;
        apply(b.c, state);
        QCOMPARE(b.validate().value_or(QString()), refusal);
    }

    void saveMap()
    {
        Blank b;
        // Spaces around the number are cut before sending, and it still goes out as text, not as a
        // JSON number.
        b.c.basicNumController = QStringLiteral(" 30 ");
        b.c.addSettingOpen = true;
        // Packages without a single price: the list then starts with the package itself, with no
        // empty item or comma before it. The type is 3 all the same.
        b.c.packages = {{10, 2, 990}};
        b.c.tags = {QStringLiteral("瘦脸"), QStringLiteral("美白")};
        QJsonObject map = b.saveMap();
        QCOMPARE(map.value(QStringLiteral("addServiceType")).toInt(), 3);
        QCOMPARE(map.value(QStringLiteral("addServicePrice")).toString(), QStringLiteral("10-2-990"));
        QCOMPARE(map.value(QStringLiteral("basicServiceNum")), QJsonValue(QStringLiteral("30")));
        QCOMPARE(map.value(QStringLiteral("tags")).toString(), QStringLiteral("瘦脸,美白"));
        QCOMPARE(map.value(QStringLiteral("id")).toInteger(), kId);
        // Switches that are off are sent as 0, not left out.
        for (const char *key : {"watermarkCheck", "musicCheck", "downEnable", "finalCheck", "captureCheck"})
            QCOMPARE(map.value(QLatin1String(key)), QJsonValue(0));
        // What belongs to a switch that is off is left out altogether, not sent empty.
        for (const char *key : {"watermark", "music", "negativePrice", "finalPrice", "watermarkType"})
            QVERIFY2(!map.contains(QLatin1String(key)), key);

        // Prices in yuan go out as exact whole fen.
        for (const auto &[typed, sent] : {std::pair{"9.90", "990.0,10-2-990"}, std::pair{"19.99", "1999.0,10-2-990"},
                                          std::pair{"1.1", "110.0,10-2-990"}}) {
            // The single price goes out in fen with one decimal. In binary floating point 19.99 *
            // 100 comes out just below 1999 and 1.1 * 100 just above 110, so the product has to be
            // rounded before it is written.
            b.c.priceController = QString::fromLatin1(typed);
            QCOMPARE(b.saveMap().value(QStringLiteral("addServicePrice")).toString(), QString::fromLatin1(sent));
        }
        // Goes on with the same form, now with negatives, finals and watermark on, so the keys
        // that were absent above must appear.
        b.c.downEnable = true;
        b.c.negativePriceController = QStringLiteral("19.99");
        b.c.negativeDnUrlController = QStringLiteral(" ") + kBaidu + QStringLiteral(" ");
        b.c.negativePwdController = QStringLiteral(" ab12 ");
        b.c.finalCheck = true;
        b.c.finalPriceController = QStringLiteral("0.29");
        b.c.markCheck = true;
        b.c.watermark = QStringLiteral("image/watermark/7-1-40x20-.png");
        map = b.saveMap();
        // This price is a whole JSON number of fen, unlike the text in addServicePrice.
        QCOMPARE(map.value(QStringLiteral("negativePrice")).toInteger(), qint64(1999));
        // 0.29 * 100 is slightly less than 29 in a double; cutting off the fraction would send 28.
        QCOMPARE(map.value(QStringLiteral("finalPrice")).toInteger(), qint64(29));
        QCOMPARE(map.value(QStringLiteral("negativeDnUrl")).toString(), kBaidu);
        QCOMPARE(map.value(QStringLiteral("negativePwd")).toString(), QStringLiteral("ab12"));
        QCOMPARE(map.value(QStringLiteral("watermark")).toString(), QStringLiteral("image/watermark/7-1-40x20-.png"));
        // The test sets neither the type nor the opacity, so 1 and 30 are what a watermark gets by
        // default.
        QCOMPARE(map.value(QStringLiteral("watermarkType")).toInt(), 1);
        QCOMPARE(map.value(QStringLiteral("watermarkOpacity")).toInt(), 30);
    }

    // What a client has paid for cannot be switched off or repriced.
    void paidChecks_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QVariantMap>("state");
        QTest::addColumn<QString>("refusal");
        // statusNegative and statusFinal set to 1 mark the record as paid; the stored prices are
        // in fen.
        const QJsonObject negPaid = QJsonObject{{"statusNegative", 1}, {"downEnable", 1}, {"negativePrice", 1999}};
        const QJsonObject finalPaid = QJsonObject{{"statusFinal", 1}, {"finalPrice", 1999}};
        // A complete, valid form for negatives whose 19.99 equals the stored 1999 fen. The
        // repriced row below changes the fee alone.
        const QVariantMap negOn{{"down", true}, {"negPrice", "19.99"}, {"link", kBaidu}, {"code", "a"}};
        QTest::newRow("negatives switched off")
            << negPaid << QVariantMap{} << "客户已支付底片费用，不能关闭底片下载开关";
        // The typed yuan must be turned into whole fen before the comparison. An unrounded 19.99 *
        // 100 would differ from 1999 and refuse a price nobody changed.
        QTest::newRow("negatives unchanged at 19.99") << negPaid << negOn << "";
        QVariantMap repriced = negOn;
        // 20 yuan is 2000 fen against the stored 1999, so one fen of difference is enough to
        // refuse.
        repriced.insert(QStringLiteral("negPrice"), QStringLiteral("20"));
        QTest::newRow("negatives repriced") << negPaid << repriced << "客户已支付底片费用，不能修改底片付费金额";
        QTest::newRow("finals switched off")
            << finalPaid << QVariantMap{} << "客户已支付精修片费用，不能关闭精修片付费下载开关";
        QTest::newRow("finals unchanged at 19.99")
            << finalPaid << QVariantMap{{"final", true}, {"finalPrice", "19.99"}} << "";
        QTest::newRow("finals repriced") << finalPaid << QVariantMap{{"final", true}, {"finalPrice", "29.99"}}
                                         << "客户已支付精修片费用，不能修改精修片付费金额";
        // The overrides set no paid status, so switching off both negatives and finals is
        // accepted.
        QTest::newRow("nothing paid: anything goes")
            << QJsonObject{{"downEnable", 1}, {"finalPrice", 1999}} << QVariantMap{} << "";
    }
    void paidChecks()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QVariantMap, state);
        QFETCH(QString, refusal);
        const auto project = Project::fromJson(ProjectFixture::project(kId, stored));
        // Parsing can fail and give an empty result, so this check has to come before the
        // dereference below.
        QVERIFY(project);
        Blank b;
        apply(b.c, state);
        // The form must pass ordinary validation first; a refusal below then comes from the paid
        // check alone.
        QVERIFY(!b.validate());
        QCOMPARE(ProjectSettingController::checkPaid(b.c, *project).value_or(QString()), refusal);
    }

    void saveRefusesWithoutTheStoredRecord()
    {
        ProjectFixture f;
        auto [detail, s] = openSettings(f);
        // Sets the flag without an edit, so the end of the test can show that a failed save keeps
        // it on both controllers.
        s->switchIsSettingChanged(true);
        // Changed only after the settings are open: the first load succeeds, and the read that
        // save() makes of the stored record is the one refused.
        f.service.on("GET", QStringLiteral("/project/info"),
                     FakeService::envelope(QStringLiteral("0101"), QStringLiteral("项目不存在")));
        QVERIFY(!await(s->save(f.app.nav().currentPage())));
        // Without the stored record there is nothing to compare paid fees with, so nothing may be
        // posted.
        QCOMPARE(f.service.count(QStringLiteral("/project/setting/save")), 0);
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("项目不存在")));
        QVERIFY(s->isSettingChanged());
        QVERIFY(detail->isSettingChanged());
    }

    void aFailedSaveShowsWhy()
    {
        ProjectFixture f;
        auto [detail, s] = openSettings(f);
        s->switchIsSettingChanged(true);
        // The record can still be read here; it is the post itself that the service refuses, and
        // its message has to reach the user.
        f.service.on("POST", QStringLiteral("/project/setting/save"),
                     FakeService::envelope(QStringLiteral("0301"), QStringLiteral("客户已提交选片，无法修改设置")));
        QVERIFY(!await(s->save(f.app.nav().currentPage())));
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("客户已提交选片，无法修改设置")));
        // The edits are still unsaved, so the flag has to stay on; otherwise the next refresh
        // would overwrite them.
        QVERIFY(s->isSettingChanged());
    }

    void aSaveClearsTheFlagAndAnnouncesIt()
    {
        ProjectFixture f;
        auto [detail, s] = openSettings(f);
        // A real edit through the settings controller, which must also reach the flag on the
        // detail controller.
        s->setPrice(QStringLiteral("19.99"));
        QVERIFY(detail->isSettingChanged());
        f.service.on("POST", QStringLiteral("/project/setting/save"), FakeService::ok(ProjectFixture::project(kId)));
        // Both logs start before the save, so each comparison below also proves that its event
        // went out exactly once.
        EventLog settingUpdated(Events::projectSettingUpdated);
        EventLog updated(Events::projectUpdated);
        QVERIFY(await(s->save(f.app.nav().currentPage())));
        QVERIFY(!s->isSettingChanged());
        QVERIFY(!detail->isSettingChanged());
        const QJsonObject body = f.service.requests(QStringLiteral("/project/setting/save")).first().json();
        // The typed 19.99 becomes 1999.0 and the package from the fixture's record is carried
        // along unchanged.
        QCOMPARE(body.value(QStringLiteral("addServicePrice")).toString(), QStringLiteral("1999.0,10-2-8800"));
        QCOMPARE(body.value(QStringLiteral("mode")).toInteger(), qint64(1));
        QCOMPARE(settingUpdated.args, QVariantList{Events::valueArg(kId)});
        QCOMPARE(updated.args, QVariantList{Events::valueArg(kId)});
    }

    // A refresh resets the settings to the project's only while nothing is unsaved.
    void refreshKeepsUnsavedEdits()
    {
        ProjectFixture f;
        auto [detail, s] = openSettings(f);
        // QJsonValue() is an explicit null. The add-service and watermark fields are emptied this
        // way, so a refresh has something to clear and not only something to fill.
        const QJsonObject bare = QJsonObject{{"addServiceType", QJsonValue()},
                                             {"addServicePrice", QJsonValue()},
                                             {"tags", "精修"},
                                             {"statusRemark", 0},
                                             {"watermark", QJsonValue()}};
        // Changes what later loads receive; the form still holds the first record until a refresh.
        f.serveProject(bare);

        s->setPrice(QStringLiteral("5.00"));
        await(detail->refreshData());
        QCOMPARE(s->form().priceController, QStringLiteral("5.00"));
        QVERIFY(s->form().addSettingOpen);
        // The new record has one tag, so two tags show that the refresh left the form alone.
        QCOMPARE(s->form().tags.size(), 2);

        // Drops the flag without saving, which leaves the typed 5.00 unprotected: the same refresh
        // now replaces it.
        s->switchIsSettingChanged(false);
        await(detail->refreshData());
        QVERIFY(!s->form().addSettingOpen); // switches go off too
        QVERIFY(s->form().priceController.isEmpty());
        QVERIFY(s->form().packages.isEmpty());
        QCOMPARE(s->form().tags, QStringList{QStringLiteral("精修")}); // replaced, not appended
        QVERIFY(!s->form().remarkCheck);
    }

    void uploadsTheWatermark()
    {
        ProjectFixture f;
        FakeCloudStore store;
        QVERIFY(store.start());
        // Has to come before the upload, which would otherwise not reach the fake store.
        store.install();
        f.service.on("GET", QStringLiteral("/qiniu/token"), FakeService::ok(QStringLiteral("tok")));
        auto [detail, s] = openSettings(f);
        // The sides differ, so swapped width and height in the key would show: 40x20, not 20x40.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString file = f.app.env.path(QStringLiteral("mark.png"));
        QVERIFY(ImageFixtures::writeFile(file, ImageFixtures::png(image)));
        await(s->uploadWatermark(file));
        QCOMPARE(store.uploadCount(), 1);
        const QString key = store.uploads().first().key;
        // The key is made of the project id, the time in ms and the picture's size. %1 takes the
        // clock's reading after the upload, so the match relies on that clock standing still
        // meanwhile.
        QVERIFY2(QRegularExpression(QStringLiteral("^image/watermark/7-%1-40x20-\\.png$").arg(f.app.clock.nowMs()))
                     .match(key)
                     .hasMatch(),
                 qPrintable(key));
        QCOMPARE(store.uploads().first().token, QStringLiteral("tok"));
        QCOMPARE(s->form().watermark.value_or(QString()), key);
        // The form keeps the local path next to the uploaded key: the path is for the preview, the
        // key is what a save sends.
        QCOMPARE(s->form().watermarkFile, file);
        QVERIFY(s->isSettingChanged());
    }

    // A picture that cannot be stored leaves nothing behind: no picture in the
    // preview, no key to send, no unsaved change, and no loading ring.
    void aFailedWatermarkLeavesNothing_data()
    {
        // Names the stage that breaks: getting the token, reading the picture or storing it. The
        // other stages work as usual.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("why");
        QTest::newRow("token refused") << "token"
                                       << "无法获取上传凭证";
        QTest::newRow("not a picture") << "decode"
                                       << "无法读取图片";
        // The empty text means that no particular reason is expected; only the title of the notice
        // is checked for this row.
        QTest::newRow("store refused") << "upload"
                                       << "";
    }
    void aFailedWatermarkLeavesNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, why);
        ProjectFixture f;
        FakeCloudStore store;
        QVERIFY(store.start());
        store.install();
        // Set before the upload starts; in the other rows the store would accept the picture if it
        // were reached.
        if (failure == QStringLiteral("upload"))
            store.failWith(500, "{\"error\":\"no\"}");
        f.service.on("GET", QStringLiteral("/qiniu/token"),
                     failure == QStringLiteral("token") ? FakeService::envelope(QStringLiteral("9999"))
                                                        : FakeService::ok(QStringLiteral("tok")));
        auto [detail, s] = openSettings(f);
        const QString file = f.app.env.path(QStringLiteral("mark.png"));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The name ends in .png in every row, so the fault in the "decode" row can be seen only
        // from the file's content.
        QVERIFY(ImageFixtures::writeFile(file, failure == QStringLiteral("decode") ? QByteArray("not a picture")
                                                                                   : ImageFixtures::png(image)));
        // Created after the settings are open, so it records only what the upload shows.
        RecordingShell shell;
        await(s->uploadWatermark(file));
        QCOMPARE(shell.loadingShown, 1);
        // One ring was shown and none is open: every failing path has to close it, or the page
        // would stay covered.
        QCOMPARE(shell.loadingsOpen(), 0);
        QCOMPARE(shell.titles(), QStringList{QStringLiteral("水印上传失败")});
        if (!why.isEmpty())
            QCOMPARE(shell.notices.first().content, why);
        QVERIFY(s->form().watermarkFile.isEmpty());
        // No key may stay in the form, since a later save would send it for a picture that was
        // never stored.
        QVERIFY(!s->form().watermark);
        QVERIFY(!s->isSettingChanged());
        // Only the "upload" row gets as far as the store, which counts the refused attempt as
        // well. A missing token or an unreadable picture stops the work before anything is sent.
        QCOMPARE(store.uploadCount(), failure == QStringLiteral("upload") ? 1 : 0);
    }
};

// The pages and info bars are widgets and need a QApplication, which QTEST_MAIN creates when the
// target uses Qt Widgets.
QTEST_MAIN(TestProjectSettingController)
#include "tst_project_setting_controller.moc"
