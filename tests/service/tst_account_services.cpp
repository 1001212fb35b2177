/*
 * Checks the account-side services call by call through the table in service_table.h. Each _data
 * function adds rows that pair a deferred call with the request it must send, a readable and an
 * unreadable reply, and the outcomes of a reduction rule. The test function of the same name hands
 * the current row to checkRow, which plays four replies against the fixture's fake service. The
 * last test stands outside the table because it also checks the message, which the table's short
 * texts leave out.
 */
#include "fake_service.h"
#include "sample_json.h"
#include "service/festivity_service.h"
#include "service/login_service.h"
#include "service/notification_service.h"
#include "service/photog_home_service.h"
#include "service/photog_mp_service.h"
#include "service/photog_service.h"
#include "service/version_service.h"
#include "service_fixture.h"
#include "service_table.h"
#include "test_env.h"

#include <QTest>

using namespace ServiceTable;

namespace {

// For a GET this means an empty query: sameParams compares the key lists, so one unexpected
// parameter fails the row.
const QJsonObject kNoParams;
const QString kCodePicture = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");

// Only the nickname is given. The row expects a body with that single key, and bodies are compared
// whole, so an unset field sent as null or an empty text would fail.
PhotogService::InfoUpdate nicknameOnly()
{
    return {QStringLiteral("小青"), {}, {}, {}, {}, {}, {}};
}

// The values are filled in by position. Reordering the fields of InfoUpdate would put them under
// other keys, which the row's expected body would show.
PhotogService::InfoUpdate everything()
{
    return {QStringLiteral("小青"),     QStringLiteral("image/avatar/1.jpg"), QStringLiteral("杭州市"),          2,
            QStringLiteral("人像摄影"), QStringLiteral("0571-1234"),          QStringLiteral("image/wxqr/1.jpg")};
}

} // namespace

class TestAccountServices : public QObject
{
    Q_OBJECT

    ServiceFixture fx;

private slots:
    // QtTest runs init before each row but after the _data function has built them all. That is
    // why a row holds its call as a lambda: the service it talks to starts only here.
    void init() { QVERIFY(fx.start()); }
    void cleanup() { fx.stop(); }

    void photogService_data()
    {
        addColumns();
        // A photographer without a wallet does not convert, so the fourth reply must give "none"
        // although its code is "0000".
        QJsonObject noWallet = SampleJson::photog();
        noWallet.remove(QStringLiteral("wallet"));
        addRow("getInfo", SERVICE_CALL(PhotogService::getInfo()), "GET", "/photog/info", kNoParams,
               SampleJson::photog(), noWallet, Rule::record());
        // The unreadable data is the text "yes": it is not a JSON true, so the flag rule expects
        // false.
        addRow("updateInfo nickname only", SERVICE_CALL(PhotogService::updateInfo(nicknameOnly())), "POST",
               "/photog/info/update", {{"nickname", "小青"}}, true, "yes", Rule::flag());
        addRow("updateInfo everything", SERVICE_CALL(PhotogService::updateInfo(everything())), "POST",
               "/photog/info/update",
               {{"nickname", "小青"},
                {"avatar", "image/avatar/1.jpg"},
                {"city", "杭州市"},
                {"type", 2},
                {"intro", "人像摄影"},
                {"contactNum", "0571-1234"},
                {"wxQrCode", "image/wxqr/1.jpg"}},
               true, "yes", Rule::flag());
        // The switches travel as the numbers 0 and 1. JSON false is not equal to 0, so a body with
        // booleans would fail, as would an infoCover key when no card was given.
        addRow("updateInfoSetting both off", SERVICE_CALL(PhotogService::updateInfoSetting(false, false)), "POST",
               "/photog/info/update", {{"showContactNum", 0}, {"showWxQrCode", 0}}, true, "yes", Rule::flag());
        addRow("updateInfoSetting new card",
               SERVICE_CALL(PhotogService::updateInfoSetting(true, false, QStringLiteral("image/card/1.jpg"))), "POST",
               "/photog/info/update", {{"showContactNum", 1}, {"showWxQrCode", 0}, {"infoCover", "image/card/1.jpg"}},
               true, "yes", Rule::flag());
        // The data rule ignores the code: a "0102" reply still gives the picture here, while
        // getCodeToBind below follows the record rule and gives "none" for the same reply.
        addRow("getMiniCode", SERVICE_CALL(PhotogService::getMiniCode()), "POST", "/photog/mini/code", {{"width", 375}},
               kCodePicture, 5, Rule::data());
        addRow("getCodeToBind", SERVICE_CALL(PhotogService::getCodeToBind()), "GET", "/photog/account/bind/code",
               kNoParams, kCodePicture, 5, Rule::record());
        addRow("bindAlipayCount", SERVICE_CALL(PhotogService::bindAlipayCount("a@b.cn", "林小满")), "POST",
               "/photog/account/bind/alipay", {{"account", "a@b.cn"}, {"name", "林小满"}}, true, "yes", Rule::flag());
    }
    void photogService() { checkRow(*fx.service); }

    void photogMpService_data()
    {
        addColumns();
        addRow("getInfo", SERVICE_CALL(PhotogMpService::getInfo()), "GET", "/mp/info", kNoParams,
               SampleJson::photogMp(), QJsonObject{{"msgOpen", true}}, Rule::record());
        addRow("openMsg", SERVICE_CALL(PhotogMpService::openMsg()), "GET", "/mp/msg/open", kNoParams, true, "yes",
               Rule::flag());
        addRow("closeMsg", SERVICE_CALL(PhotogMpService::closeMsg()), "GET", "/mp/msg/close", kNoParams, true, "yes",
               Rule::flag());
        addRow("getQrCode", SERVICE_CALL(PhotogMpService::getQrCode()), "GET", "/mp/qr/bind", kNoParams,
               "https://mp.test/bind?t=1", 5, Rule::record());
    }
    void photogMpService() { checkRow(*fx.service); }

    void photogHomeService_data()
    {
        addColumns();
        QJsonObject badTabs = SampleJson::photogHome();
        // The tab has a title and no other key. One such entry spoils the whole record, unlike a
        // list reply, where an unreadable entry is dropped by itself.
        badTabs.insert(QStringLiteral("tabs"), QJsonArray{QJsonObject{{"title", "首页"}}});
        addRow("getInfo", SERVICE_CALL(PhotogHomeService::getInfo()), "GET", "/photog/home/info", kNoParams,
               SampleJson::photogHome(), badTabs, Rule::record());
        addRow("save reservable", SERVICE_CALL(PhotogHomeService::save({{"reservable", 0}})), "POST",
               "/photog/home/save", {{"reservable", 0}}, SampleJson::photogHome(), badTabs, Rule::record());
        // The tabs go out as a JSON text inside the body, not as an array. The text is compared
        // exactly, so spaces or another key order would fail.
        addRow("save tabs",
               SERVICE_CALL(PhotogHomeService::save({{"tabs", PhotogHome::tabsText({HomeTab{"首页", 1}})}})), "POST",
               "/photog/home/save", {{"tabs", "[{\"action\":1,\"title\":\"首页\"}]"}}, SampleJson::photogHome(),
               badTabs, Rule::record());
    }
    void photogHomeService() { checkRow(*fx.service); }

    void otherServices_data()
    {
        addColumns();
        QJsonObject numericTarget = SampleJson::noti();
        // A number where the target's id should be a text makes the entry unreadable. It is the
        // only entry of its list, so that reply gives "list:0".
        numericTarget.insert(QStringLiteral("targetId"), 7);
        addRow("NotificationService.getList", SERVICE_CALL(NotificationService::getList()), "GET", "/notification/list",
               kNoParams, QJsonArray{SampleJson::noti(900), SampleJson::noti(901)}, QJsonArray{numericTarget},
               Rule::list(2));
        QJsonObject noCover = SampleJson::festivity();
        noCover.remove(QStringLiteral("cover"));
        addRow("FestivityService.getCurrent", SERVICE_CALL(FestivityService::getCurrent()), "GET", "/festivity/current",
               kNoParams, SampleJson::festivity(), noCover, Rule::record());
        QJsonObject noDownUrl = SampleJson::version();
        noDownUrl.remove(QStringLiteral("downUrl"));
        // Under the data rule a version sent with code "0102" is still handed on; only a failed
        // request or unreadable data gives "none".
        addRow("VersionService.getLastVersion", SERVICE_CALL(VersionService::getLastVersion()), "GET", "/version/last",
               kNoParams, SampleJson::version(), noDownUrl, Rule::data());
    }
    void otherServices() { checkRow(*fx.service); }

    void loginService_data()
    {
        addColumns();
        QJsonObject noId = SampleJson::photog();
        noId.remove(QStringLiteral("id"));
        // This reply's data is not converted, so even the text "anything" counts and the fourth
        // outcome is "0000+data".
        addRow("getCode", SERVICE_CALL(LoginService::getCode("13800138000")), "POST", "/login/code/get",
               {{"mobileNum", "13800138000"}}, true, "anything", Rule::envelopeAnyData());
        // The code starts with a zero and must stay a text in the body. Sign-in data without an id
        // leaves a "0000" result with no record, so a caller has to test the data as well as the
        // code.
        addRow("loginByCode", SERVICE_CALL(LoginService::loginByCode("13800138000", "012345")), "POST", "/login/code",
               {{"mobileNum", "13800138000"}, {"code", "012345"}}, SampleJson::photog(), noId, Rule::envelope());
    }
    void loginService() { checkRow(*fx.service); }

    // The closed test's refusal reaches the sign-in form with its code.
    void closedTestCodeReachesTheCaller()
    {
        fx.service->on("POST", QStringLiteral("/login/code/get"),
                       FakeService::envelope(QStringLiteral("0007"), QStringLiteral("内测中")));
        // A refusal comes back as a normal result: the code and the server's message both pass
        // through unchanged.
        const PlainResult r = await(LoginService::getCode(QStringLiteral("17012345678")));
        QCOMPARE(r.code, QStringLiteral("0007"));
        QCOMPARE(r.message, QStringLiteral("内测中"));
    }
};

QTEST_GUILESS_MAIN(TestAccountServices)
#include "tst_account_services.moc"
