/*
 * Checks the photo draft, final photo and upload token services against a fake HTTP service,
 * without a real network peer. A _data slot builds a table whose rows hold a service call, the
 * request it should produce, a readable and an unreadable reply, and the rule for judging the
 * result. Qt Test then runs the slot of the same name once per row, between init() and cleanup(),
 * so a row gets a freshly started fixture. One test stands outside the tables and scripts its own
 * reply.
 */
#include "fake_service.h"
#include "sample_json.h"
#include "service/photo_draft_service.h"
#include "service/photo_final_service.h"
#include "service/qiniu_service.h"
#include "service_fixture.h"
#include "service_table.h"
#include "test_env.h"

#include <QTest>

using namespace ServiceTable;

namespace {

const QJsonObject kNoParams;

// Supplies the project id, photo id and status that the check row expects back as pid 7, id 12 and
// status 1. The remark rows use the same draft but expect only its two ids.
PhotoDraft pickedDraft()
{
    PhotoDraft d;
    d.id = 12;
    d.projectId = 7;
    d.status = 1; // already set to the wanted state by the caller
    return d;
}

QJsonObject exifMap()
{
    // One entry is enough to show that the map is sent as compact JSON text, {"Make":"Canon"}, and
    // not as a nested object.
    return {{QStringLiteral("Make"), QStringLiteral("Canon")}};
}

} // namespace

class TestPhotoServices : public QObject
{
    Q_OBJECT

    ServiceFixture fx;

private slots:
    void init() { QVERIFY(fx.start()); }
    void cleanup() { fx.stop(); }

    void photoDraftService_data()
    {
        // Qt Test needs the columns before the first row. It also calls this slot before init(),
        // so a row can only store its call for later; the service is not started yet.
        addColumns();
        const QJsonObject draft = SampleJson::draft();
        QJsonObject badExif = draft;
        // The exif value becomes plain text that is not a JSON object, which makes the otherwise
        // complete draft unreadable.
        badExif.insert(QStringLiteral("exif"), QStringLiteral("Canon EOS"));
        const QJsonArray drafts{draft, SampleJson::draft(13), SampleJson::draft(14)};

        // The caller gives only project and offset; the page size of 50 comes from the service.
        // The readable reply has three drafts, the other one good and one bad, hence the counts 3
        // and 1.
        addRow("getList", SERVICE_CALL(PhotoDraftService::getList(7, 50)), "GET", "/photo/draft/list/all",
               {{"pid", 7}, {"offset", 50}, {"limit", 50}}, drafts, QJsonArray{draft, badExif}, Rule::list(3, 1));
        // Here the limit is the caller's own: 9999 must reach the request unchanged instead of the
        // usual 50.
        addRow("getListBySelect all at once", SERVICE_CALL(PhotoDraftService::getListBySelect(7, 0, 9999)), "GET",
               "/photo/draft/list/select", {{"pid", 7}, {"offset", 0}, {"limit", 9999}}, drafts, QJsonArray{badExif},
               Rule::list(3));
        // The shooting time is 1716900000000, too large for 32 bits, so it has to stay a qint64
        // all the way into the request.
        addRow("create rated, time known",
               SERVICE_CALL(PhotoDraftService::create(7, "photo/draft/0123-6000x4000-.jpg", "IMG_1.jpg", 2400000,
                                                      exifMap(), 4, qint64(1716900000000))),
               "POST", "/photo/draft/create",
               {{"pid", 7},
                {"key", "photo/draft/0123-6000x4000-.jpg"},
                {"name", "IMG_1.jpg"},
                {"size", 2400000},
                {"exif", "{\"Make\":\"Canon\"}"},
                {"score", 4},
                {"shootingTime", qint64(1716900000000)}},
               draft, badExif, Rule::envelope());
        // The two missing values are treated differently: a rating of nullopt is still sent, as
        // null, while an unknown shooting time leaves its key out.
        addRow("create unreadable rating, time unknown",
               SERVICE_CALL(PhotoDraftService::create(7, "k", "a.png", 10, QJsonObject{}, std::nullopt)), "POST",
               "/photo/draft/create",
               {{"pid", 7}, {"key", "k"}, {"name", "a.png"}, {"size", 10}, {"exif", "{}"}, {"score", QJsonValue::Null}},
               draft, badExif, Rule::envelope());
        // A rating of 0 is a real value and must go out as 0, not as the null used for nullopt
        // above.
        addRow("create unrated", SERVICE_CALL(PhotoDraftService::create(7, "k", "a.png", 10, QJsonObject{}, 0)), "POST",
               "/photo/draft/create",
               {{"pid", 7}, {"key", "k"}, {"name", "a.png"}, {"size", 10}, {"exif", "{}"}, {"score", 0}}, draft,
               badExif, Rule::envelope());
        // The id list travels as one comma-joined text, so {12, 15, 40} becomes "12,15,40". The
        // text "yes" serves as the reply that is not a boolean.
        addRow("remove", SERVICE_CALL(PhotoDraftService::remove(7, {12, 15, 40})), "POST", "/photo/draft/remove",
               {{"pid", 7}, {"ids", "12,15,40"}}, true, "yes", Rule::envelope());
        // The numbers are star ratings, not photo ids, and go under their own key, "stars".
        addRow("fastRemove", SERVICE_CALL(PhotoDraftService::fastRemove(7, {1, 2})), "POST", "/photo/draft/remove/fast",
               {{"pid", 7}, {"stars", "1,2"}}, true, "yes", Rule::envelope());
        // The normal reply carries false on purpose: under this rule the outcome must not depend
        // on the returned flag.
        addRow("recommend", SERVICE_CALL(PhotoDraftService::recommend(7, {12})), "POST", "/photo/draft/recommend",
               {{"pid", 7}, {"ids", "12"}}, false, "x", Rule::success());
        addRow("unRecommend", SERVICE_CALL(PhotoDraftService::unRecommend(7, {12, 15})), "POST",
               "/photo/draft/recommend/undo", {{"pid", 7}, {"ids", "12,15"}}, false, "x", Rule::success());
        addRow("fastRecommend", SERVICE_CALL(PhotoDraftService::fastRecommend(7, {5})), "POST",
               "/photo/draft/recommend/fast", {{"pid", 7}, {"stars", "5"}}, false, "x", Rule::success());
        addRow("check", SERVICE_CALL(PhotoDraftService::check(pickedDraft())), "POST", "/photo/draft/check",
               {{"pid", 7}, {"id", 12}, {"status", 1}}, true, "yes", Rule::envelope());
        addRow("remarkAndTag",
               SERVICE_CALL(PhotoDraftService::remarkAndTag(pickedDraft(), {"瘦脸", "美白"}, "背景人去掉")), "POST",
               "/photo/draft/remark", {{"pid", 7}, {"id", 12}, {"tags", "瘦脸,美白"}, {"remark", "背景人去掉"}}, true,
               "yes", Rule::envelope());
        // Empty tags and an empty remark are still sent as empty texts; neither key may be
        // dropped.
        addRow("remarkAndTag without tags", SERVICE_CALL(PhotoDraftService::remarkAndTag(pickedDraft(), {}, "")),
               "POST", "/photo/draft/remark", {{"pid", 7}, {"id", 12}, {"tags", ""}, {"remark", ""}}, true, "yes",
               Rule::envelope());
    }
    void photoDraftService() { checkRow(*fx.service); }

    void photoFinalService_data()
    {
        addColumns();
        const QJsonObject final = SampleJson::finalPhoto();
        QJsonObject noUrl = final;
        // A final photo without its url counts as unreadable.
        noUrl.remove(QStringLiteral("url"));
        addRow("getList", SERVICE_CALL(PhotoFinalService::getList(7, 0)), "GET", "/photo/final/list",
               {{"pid", 7}, {"offset", 0}, {"limit", 50}}, QJsonArray{final}, QJsonArray{noUrl}, Rule::list(1));
        // Without a shooting time the key is absent, and unlike a draft there is no score.
        addRow("create", SERVICE_CALL(PhotoFinalService::create(7, "k", "IMG_40.jpg", 99, exifMap())), "POST",
               "/photo/final/create",
               {{"pid", 7}, {"key", "k"}, {"name", "IMG_40.jpg"}, {"size", 99}, {"exif", "{\"Make\":\"Canon\"}"}},
               final, noUrl, Rule::envelope());
        addRow("create time known", SERVICE_CALL(PhotoFinalService::create(7, "k", "a.jpg", 99, {}, qint64(5))), "POST",
               "/photo/final/create",
               {{"pid", 7}, {"key", "k"}, {"name", "a.jpg"}, {"size", 99}, {"exif", "{}"}, {"shootingTime", 5}}, final,
               noUrl, Rule::envelope());
        addRow("remove", SERVICE_CALL(PhotoFinalService::remove(7, {40})), "POST", "/photo/final/remove",
               {{"pid", 7}, {"ids", "40"}}, true, "yes", Rule::envelope());
    }
    void photoFinalService() { checkRow(*fx.service); }

    void qiniuService_data()
    {
        addColumns();
        // The colon and the equals sign must come through untouched; the number 42 is the reply
        // that is not a text.
        addRow("getUploadKey", SERVICE_CALL(QiniuService::getUploadKey()), "GET", "/qiniu/token", kNoParams,
               "tok:abc=", 42, Rule::text(QStringLiteral("tok:abc=")));
    }
    void qiniuService() { checkRow(*fx.service); }

    // The deleting endpoints' own codes reach the caller with their message.
    void partialDeletionKeepsItsCode()
    {
        // The reply has to be registered before the call goes out. It pairs a code other than
        // success with data of true, so a caller looking only at the data would miss the partial
        // failure.
        fx.service->on("POST", QStringLiteral("/photo/draft/remove"),
                       FakeService::envelope(QStringLiteral("0103"), QStringLiteral("部分照片删除失败"), true));
        const Result<bool> r = await(PhotoDraftService::remove(7, {12, 15}));
        QCOMPARE(r.code, QStringLiteral("0103"));
        QCOMPARE(r.message, QStringLiteral("部分照片删除失败"));
    }
};

// Runs the tests with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestPhotoServices)
#include "tst_photo_services.moc"
