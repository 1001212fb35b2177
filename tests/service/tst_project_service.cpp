/*
 * Tests the project and background music services through tables of calls, expected requests and
 * replies, which checkRow runs against a fake HTTP service. A row gives one reply that can be read
 * and usually one that cannot, and its rule says how either should reach the caller. The fixture
 * is started before a row and stopped after it, so rows share no replies. A last test, outside the
 * tables, checks that an error message arrives unchanged.
 */
#include "fake_service.h"
#include "sample_json.h"
#include "service/back_music_service.h"
#include "service/project_service.h"
#include "service_fixture.h"
#include "service_table.h"
#include "test_env.h"

#include <QJsonArray>
#include <QTest>

using namespace ServiceTable;

namespace {

const QJsonValue kNoData(QJsonValue::Undefined);
// Stands for a request that must carry no parameters at all.
const QJsonObject kNoParams;

// Both copies have the same id, and the rows using them still expect two entries: a list is not
// thinned out by id.
QJsonArray twice(const QJsonObject &o)
{
    return QJsonArray{o, o};
}

// The preset map as the global preset dialog builds it.
QJsonObject presetMap()
{
    // The updateGlobalSetting row uses this map as argument and as expected parameters, so the
    // keys must pass through as they are, including the null tags and the price written as text.
    return {{QStringLiteral("watermarkCheck"), 1},
            {QStringLiteral("captureCheck"), 0},
            {QStringLiteral("remarkCheck"), 1},
            {QStringLiteral("tags"), QJsonValue::Null},
            {QStringLiteral("basicServiceNum"), 20},
            {QStringLiteral("addSettingOpen"), 1},
            {QStringLiteral("musicCheck"), 0},
            {QStringLiteral("addServiceType"), 3},
            {QStringLiteral("addServicePrice"), QStringLiteral("990.0,10-2-8800")},
            {QStringLiteral("watermarkType"), 2},
            {QStringLiteral("watermarkOpacity"), 40}};
}

} // namespace

// The slots come in pairs, and Qt Test fills the table of a pair before init() runs. For that
// reason SERVICE_CALL has to store a call instead of making it.
class TestProjectService : public QObject
{
    Q_OBJECT

    ServiceFixture fx;

private slots:
    void init()
    {
        // If the start fails, QVERIFY leaves init() at once, so the reply below is not registered
        // on a service that is not there.
        QVERIFY(fx.start());
        // A create goes out only once the list it is settled by was read:
        // here an empty one. A row that reads the list answers for itself.
        fx.service->on("GET", QStringLiteral("/project/list/search"), FakeService::ok(QJsonArray()));
    }
    void cleanup() { fx.stop(); }

    void projectService_data()
    {
        addColumns();
        const QJsonObject project = SampleJson::project();
        const QJsonObject broken{{QStringLiteral("id"), 7}}; // a record missing its required keys
        // One good and one broken record: the list rows given this reply expect 1 as their second
        // count.
        const QJsonArray brokenList{project, broken};

        addRow("getInfo", SERVICE_CALL(ProjectService::getInfo(7)), "GET", "/project/info", {{"id", 7}}, project,
               broken, Rule::record());
        // An empty keyword and status 0 are still sent. Leaving them out on a first page would
        // change the shape of the request.
        addRow("search first page", SERVICE_CALL(ProjectService::search(QString(), 0, 0)), "GET",
               "/project/list/search", {{"keyword", ""}, {"offset", 0}, {"limit", 20}, {"status", 0}}, twice(project),
               brokenList, Rule::list(2, 1));
        // The keyword mixes Chinese text, a space and a plus sign. A plus in a query is often read
        // as a space unless it is percent-encoded, so "a+b" would arrive as "a b" if the encoding
        // were wrong.
        addRow("search keyword", SERVICE_CALL(ProjectService::search(QStringLiteral("婚纱 a+b"), 40, 3)), "GET",
               "/project/list/search", {{"keyword", "婚纱 a+b"}, {"offset", 40}, {"limit", 20}, {"status", 3}},
               twice(project), brokenList, Rule::list(2, 1));
        // The entries are bare texts, not records. The number 3 is left out, which makes one name
        // out of two.
        addRow("getAllProjectNames", SERVICE_CALL(ProjectService::getAllProjectNames()), "GET", "/project/names",
               kNoParams, QJsonArray{"西湖婚纱", "毕业照"}, QJsonArray{"西湖婚纱", 3}, Rule::list(2, 1));
        // Without a plan the planId key is absent, not null or 0; the next row shows it present.
        addRow("create", SERVICE_CALL(ProjectService::create(QStringLiteral("西湖婚纱"))), "POST", "/project/create",
               {{"title", "西湖婚纱"}}, project, broken, Rule::envelope());
        addRow("create for a plan", SERVICE_CALL(ProjectService::create(QStringLiteral("西湖婚纱"), 88)), "POST",
               "/project/create", {{"title", "西湖婚纱"}, {"planId", 88}}, project, broken, Rule::envelope());
        // The title keeps its outer spaces, so any trimming is up to the caller.
        addRow("rename", SERVICE_CALL(ProjectService::rename(7, QStringLiteral(" 新名字 "))), "POST", "/project/rename",
               {{"id", 7}, {"title", " 新名字 "}}, project, broken, Rule::envelope());
        addRow("removeProject", SERVICE_CALL(ProjectService::removeProject(7)), "POST", "/project/remove", {{"id", 7}},
               project, broken, Rule::envelope());
        addRow("unRemoveProject", SERVICE_CALL(ProjectService::unRemoveProject(7)), "POST", "/project/remove/undo",
               {{"id", 7}}, project, broken, Rule::envelope());
        // The reply here is a flag, whereas removing and restoring a project return the project
        // itself.
        addRow("removeProjectForever", SERVICE_CALL(ProjectService::removeProjectForever(7)), "POST",
               "/project/remove/forever", {{"id", 7}}, true, "yes", Rule::envelope());
        addRow("removeAllProjectForever", SERVICE_CALL(ProjectService::removeAllProjectForever()), "POST",
               "/project/remove/all/forever", kNoParams, true, "yes", Rule::envelope());
        addRow("getListByRemoved", SERVICE_CALL(ProjectService::getListByRemoved(20)), "GET", "/project/list/removed",
               {{"offset", 20}, {"limit", 20}}, twice(project), brokenList, Rule::list(2, 1));
        // The unreadable setting holds "1" as a text and lacks the other keys.
        addRow("getGlobalSetting", SERVICE_CALL(ProjectService::getGlobalSetting()), "GET", "/project/global/setting",
               kNoParams, SampleJson::projectSetting(), QJsonObject{{"statusCapture", "1"}}, Rule::record());
        // An empty object is the unreadable reply: it is valid JSON but holds none of the
        // setting's values.
        addRow("updateGlobalSetting", SERVICE_CALL(ProjectService::updateGlobalSetting(presetMap())), "POST",
               "/project/global/setting/save/v2", presetMap(), SampleJson::projectSetting(), QJsonObject{},
               Rule::envelope());
        addRow("updateSetting", SERVICE_CALL(ProjectService::updateSetting({{"id", 7}, {"captureCheck", 1}})), "POST",
               "/project/setting/save", {{"id", 7}, {"captureCheck", 1}}, project, broken, Rule::envelope());
        // The second reply is a user record with only its chief mark, so no entry survives.
        addRow("getSelectUsers", SERVICE_CALL(ProjectService::getSelectUsers(7)), "GET", "/project/users", {{"id", 7}},
               QJsonArray{SampleJson::userProject(501), SampleJson::userProject(502)},
               QJsonArray{QJsonObject{{"isChief", 1}}}, Rule::list(2));
        // Data of false is the normal reply here: this rule goes by the reply's code, not by the
        // flag. The same holds for the other rows under Rule::success.
        addRow("removeUser", SERVICE_CALL(ProjectService::removeUser(7, 501)), "POST", "/project/user/remove",
               {{"pid", 7}, {"uid", 501}}, false, "x", Rule::success());
        addRow("setChief", SERVICE_CALL(ProjectService::setChief(7, 501)), "POST", "/project/chief/set",
               {{"pid", 7}, {"uid", 501}}, false, "x", Rule::success());
        addRow("setCover", SERVICE_CALL(ProjectService::setCover(7, QStringLiteral("https://cdn.test/a-1x1-.jpg"))),
               "POST", "/project/cover/set", {{"pid", 7}, {"cover", "https://cdn.test/a-1x1-.jpg"}}, false, "x",
               Rule::success());
        // Binding names the project "id", while the user and cover calls name it "pid". The keys
        // are not interchangeable.
        addRow("bindPlan", SERVICE_CALL(ProjectService::bindPlan(7, 88)), "POST", "/project/plan/bind",
               {{"id", 7}, {"planId", 88}}, true, "yes", Rule::envelope());
        addRow("unBindPlan", SERVICE_CALL(ProjectService::unBindPlan(7, 88)), "POST", "/project/plan/bind/undo",
               {{"id", 7}, {"planId", 88}}, true, "yes", Rule::envelope());
        // The boolean is sent as a number, 1 for forced and, in the next row, 0.
        addRow("changeOrderType forced", SERVICE_CALL(ProjectService::changeOrderType(7, 3, true)), "POST",
               "/project/reorder", {{"pid", 7}, {"orderType", 3}, {"force", 1}}, false, "x", Rule::success());
        addRow("changeOrderType chosen", SERVICE_CALL(ProjectService::changeOrderType(7, 2, false)), "POST",
               "/project/reorder", {{"pid", 7}, {"orderType", 2}, {"force", 0}}, false, "x", Rule::success());
        addRow("resetStatus", SERVICE_CALL(ProjectService::resetStatus(7)), "POST", "/project/status/reset",
               {{"pid", 7}}, false, "x", Rule::success());
        addRow("submitStatus", SERVICE_CALL(ProjectService::submitStatus(7)), "POST", "/project/status/submit",
               {{"pid", 7}}, true, "yes", Rule::envelope());
        addRow("unlock", SERVICE_CALL(ProjectService::unlock(7)), "POST", "/project/unlock", {{"id", 7}}, true, "yes",
               Rule::flag());
        // Logs are read in pages of 50, while project lists use 20.
        addRow("getLogList", SERVICE_CALL(ProjectService::getLogList(7, 50)), "GET", "/project/logs",
               {{"id", 7}, {"offset", 50}, {"limit", 50}}, twice(SampleJson::projectLog()),
               QJsonArray{QJsonObject{{"id", 1}}}, Rule::list(2));
        // The two codes come in one object: the first as an image data URL, the second as a web
        // address.
        const QJsonObject codes{{"mini", "data:image/png;base64,iVBORw0KGgo="}, {"mp", "https://h5.test/pick?id=7"}};
        // A password of spaces only counts as none, and a limit of nullopt is left out as well, so
        // only the id and the fixed width of 720 remain.
        addRow("getMiniCode blank password", SERVICE_CALL(ProjectService::getMiniCode(7, std::nullopt, "   ")), "POST",
               "/project/qr/code", {{"id", 7}, {"width", 720}}, codes, "x", Rule::envelope());
        // A password with real characters is sent exactly as typed, outer spaces included. The
        // blank test must not trim the value that goes out.
        addRow("getMiniCode password and limit", SERVICE_CALL(ProjectService::getMiniCode(7, 5, " 12ab ")), "POST",
               "/project/qr/code", {{"id", 7}, {"width", 720}, {"pwd", " 12ab "}, {"limit", 5}}, codes, "x",
               Rule::envelope());
        // The data is not looked at for this call, so the text "anything" is no less acceptable
        // than true.
        addRow("doFilter", SERVICE_CALL(ProjectService::doFilter(7)), "POST", "/project/filter/do", {{"id", 7}}, true,
               "anything", Rule::envelopeAnyData());
    }
    void projectService() { checkRow(*fx.service); }

    void backMusicService_data()
    {
        addColumns();
        // The second reply has an id and a title but lacks other fields a piece of music needs, so
        // it yields an empty list.
        addRow("getList", SERVICE_CALL(BackMusicService::getList()), "GET", "/music/list", kNoParams,
               QJsonArray{SampleJson::backMusic(1), SampleJson::backMusic(2), SampleJson::backMusic(3)},
               QJsonArray{QJsonObject{{"id", 1}, {"title", "t"}}}, Rule::list(3));
    }
    void backMusicService() { checkRow(*fx.service); }

    // The envelope keeps the service's own message for the caller to show.
    void envelopeCarriesTheMessage()
    {
        // Replaces the reply for this one call and carries no project, only a code and a message.
        fx.service->on("POST", QStringLiteral("/project/rename"),
                       FakeService::envelope(QStringLiteral("0201"), QStringLiteral("项目名称已存在")));
        const Result<Project> r = await(ProjectService::rename(7, QStringLiteral("重名")));
        QCOMPARE(r.code, QStringLiteral("0201"));
        QCOMPARE(r.message, QStringLiteral("项目名称已存在"));
        // With an error code the project must be absent, so a caller has to check before using it.
        QVERIFY(!r.data);
    }
};

// Builds a separate test program without a GUI; the moc output below must follow the class it
// describes.
QTEST_GUILESS_MAIN(TestProjectService)
#include "tst_project_service.moc"
