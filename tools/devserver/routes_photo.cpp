/*
 * Keeps the drafts and finals of each project in lists held by the shared DevData and answers the
 * requests that list, add, remove and mark them. Handlers read the project from the body or query,
 * let small helpers refuse or change, and wrap the result in an answer. Steps that add or remove
 * photos, or change a draft's picked status, are followed by a recount of the project, which has
 * to come after the list has changed. One more route fills a project with generated drafts, and
 * the last one hands out an upload token.
 */
#include "dev_data.h"
#include "dev_pictures.h"
#include "dev_server.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

// Drafts and finals of a project, and the cloud store's upload token.
namespace {

DevData &data()
{
    return DevData::instance();
}

// Reads a number sent either as JSON number or as text: 12 and "12" both give 12. A missing key or
// text that is no number gives 0.
qint64 intOf(const QJsonObject &body, const QString &key)
{
    const QJsonValue v = body.value(key);
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}

// "12,15,40" -> {12, 15, 40}
QSet<qint64> idSet(const QJsonValue &v)
{
    // Being a set, it drops repeated ids, so "12,12,15" counts as two; removeByIds compares
    // against that size. Empty parts are skipped, and a value that is not a string gives an empty
    // set.
    QSet<qint64> out;
    for (const QString &part : v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.insert(part.trimmed().toLongLong());
    return out;
}

// Cuts the asked stretch out of a list, 50 entries unless "limit" says otherwise. With 120
// entries, offset=100 gives entries 100 to 119. An offset past the end gives an empty array, and
// negative values count as 0.
QJsonArray page(const QList<QJsonObject> &list, const DevRequest &r)
{
    const qint64 offset = std::max<qint64>(0, r.queryInt(QStringLiteral("offset")));
    const qint64 limit = std::max<qint64>(0, r.queryInt(QStringLiteral("limit"), 50));
    QJsonArray out;
    for (qint64 i = offset; i < list.size() && i < offset + limit; ++i)
        out.append(list.at(i));
    return out;
}

// Deletes the photos with the given ids: "0102" when none was there, "0103"
// when only some were.
QJsonObject removeByIds(QList<QJsonObject> &list, qint64 projectId, const QSet<qint64> &ids)
{
    // The size before and after tells how many went, as erase does not report it. The photos that
    // stay keep their order.
    const qsizetype before = list.size();
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&ids](const QJsonObject &p) { return ids.contains(p.value(QStringLiteral("id")).toInteger()); }),
               list.end());
    const qsizetype removed = before - list.size();
    // Runs on every outcome, before the answer is chosen, so the failure answers below also leave
    // the project counted afresh.
    data().recount(projectId);
    if (removed == 0)
        return devFail(QStringLiteral("0102"), QStringLiteral("删除失败，照片不存在"));
    // For the ids 12, 15 and 40 with 40 not in the list, removed is 2 and the set holds 3, so the
    // answer is "0103". The two found photos are gone all the same.
    if (removed < ids.size())
        return QJsonObject{{QStringLiteral("code"), QStringLiteral("0103")},
                           {QStringLiteral("message"), QStringLiteral("部分照片删除失败")},
                           {QStringLiteral("data"), true}};
    return devOk(true);
}

// Applies `change` to each draft of the project for which `match` holds.
int forDrafts(qint64 projectId, const std::function<bool(const QJsonObject &)> &match,
              const std::function<void(QJsonObject &)> &change)
{
    // Returns how many drafts matched, which changeDraft uses to tell that an id was not there.
    int n = 0;
    // Indexing, not value(), because the drafts have to be changed in place and value() would hand
    // out a copy.
    for (QJsonObject &d : data().drafts[projectId]) {
        if (match(d)) {
            change(d);
            ++n;
        }
    }
    return n;
}

// Applies `change` to the project's draft `id`: "0105" when there is none.
std::optional<QJsonObject> changeDraft(qint64 projectId, qint64 id, const std::function<void(QJsonObject &)> &change)
{
    // The result reads the other way round from most: an object is the refusal to send, nothing
    // means the draft was changed. The project is not recounted here, so a caller that changes the
    // picked status has to do so itself.
    const int n = forDrafts(
        projectId, [id](const QJsonObject &d) { return d.value(QStringLiteral("id")).toInteger() == id; }, change);
    if (n == 0)
        return devFail(QStringLiteral("0105"), QStringLiteral("照片不存在"));
    return std::nullopt;
}

// A new photo registered after its upload to the cloud store.
QJsonObject newPhoto(const QJsonObject &body, qint64 projectId)
{
    const QString key = body.value(QStringLiteral("key")).toString();
    // The fields drafts and finals have in common; the create handlers add the rest. "size" is
    // stored as a number but "shootingTime" as decimal text, or null when the body has none. An
    // "exif" that is not a string becomes "{}", so the field is text in every photo.
    return QJsonObject{
        {QStringLiteral("id"), data().nextId()},
        {QStringLiteral("projectId"), projectId},
        {QStringLiteral("url"), DevData::imageUrl(key)},
        {QStringLiteral("originalName"), body.value(QStringLiteral("name")).toString()},
        {QStringLiteral("size"), intOf(body, QStringLiteral("size"))},
        {QStringLiteral("exif"), body.value(QStringLiteral("exif")).toString(QStringLiteral("{}"))},
        {QStringLiteral("shootingTime"), body.contains(QStringLiteral("shootingTime"))
                                             ? QJsonValue(QString::number(intOf(body, QStringLiteral("shootingTime"))))
                                             : QJsonValue()},
        {QStringLiteral("uploadTime"), DevData::nowMs()}};
}

// Why a photo uploaded to project `projectId` is not registered: no such
// project, or the body lacks its key or name. Nothing when it is sound.
std::optional<QJsonObject> refuseUpload(const QJsonObject &body, qint64 projectId)
{
    // The project is looked up first, so a body that names an unknown project gets "0101" even
    // when its key is missing as well.
    if (!data().project(projectId))
        return devFail(QStringLiteral("0101"), QStringLiteral("项目不存在"));
    if (body.value(QStringLiteral("key")).toString().isEmpty() ||
        body.value(QStringLiteral("name")).toString().isEmpty())
        return devFail(QStringLiteral("0104"), QStringLiteral("缺少照片信息"));
    return std::nullopt;
}

// A photo of the same name already in that list of the project.
template <class List> std::optional<QJsonObject> refuseDuplicate(const QJsonObject &body, const List &list)
{
    // Names are compared exactly, so "a.jpg" and "A.JPG" are two photos. Each caller passes just
    // one list, so a final may carry the name of a draft in the same project.
    const QString name = body.value(QStringLiteral("name")).toString();
    // Wrapping the element in QJsonValue lets the template take lists of objects as well as JSON
    // arrays.
    for (const auto &v : list) {
        if (QJsonValue(v).toObject().value(QStringLiteral("originalName")).toString() == name)
            return devFail(QStringLiteral("0105"), QStringLiteral("重复照片"));
    }
    return std::nullopt;
}

} // namespace

DEV_ROUTES(photo)
{
    server.route("GET", QStringLiteral("/photo/draft/list/all"), [](const DevRequest &r) {
        return devOk(page(data().orderedDrafts(r.queryInt(QStringLiteral("pid"))), r));
    });

    server.route("GET", QStringLiteral("/photo/draft/list/select"), [](const DevRequest &r) {
        // Filtered before paging, so "offset" and "limit" count picked drafts and not all drafts.
        QList<QJsonObject> picked;
        for (const QJsonObject &d : data().orderedDrafts(r.queryInt(QStringLiteral("pid")))) {
            if (d.value(QStringLiteral("status")).toInteger() == 1)
                picked.append(d);
        }
        return devOk(page(picked, r));
    });

    server.route("POST", QStringLiteral("/photo/draft/create"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 pid = intOf(body, QStringLiteral("pid"));
        // Both refusals come before newPhoto, so a refused upload uses up no id and leaves the
        // list as it was.
        if (const auto refusal = refuseUpload(body, pid))
            return *refusal;
        if (const auto refusal = refuseDuplicate(body, data().drafts.value(pid)))
            return *refusal;
        QJsonObject d = newPhoto(body, pid);
        // A draft always gets a shooting time: the time of registration stands in when the body
        // sent none. Finals keep the null.
        if (d.value(QStringLiteral("shootingTime")).isNull())
            d.insert(QStringLiteral("shootingTime"), QString::number(DevData::nowMs()));
        d.insert(QStringLiteral("isRecommend"), 0);
        d.insert(QStringLiteral("status"), 0);
        // null: the rating did not read as a number.
        d.insert(QStringLiteral("score"), body.value(QStringLiteral("score")).toInteger(0));
        d.insert(QStringLiteral("remark"), QJsonValue());
        d.insert(QStringLiteral("tags"), QJsonValue());
        d.insert(QStringLiteral("selectTime"), QJsonValue());
        d.insert(QStringLiteral("selectUser"), QJsonValue());
        // The stored draft is a copy of d, so every field must be set before this line to be kept.
        data().drafts[pid].append(d);
        data().recount(pid);
        return devOk(d);
    });

    server.route("POST", QStringLiteral("/photo/draft/remove"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 pid = intOf(body, QStringLiteral("pid"));
        // Passed by reference into the shared store, so removeByIds shortens the project's own
        // list.
        return removeByIds(data().drafts[pid], pid, idSet(body.value(QStringLiteral("ids"))));
    });

    server.route("POST", QStringLiteral("/photo/draft/remove/fast"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 pid = intOf(body, QStringLiteral("pid"));
        // "stars" has the same comma-separated form as "ids": "1,2" takes the drafts with score 1
        // or 2. A draft without a score reads as 0.
        const QSet<qint64> stars = idSet(body.value(QStringLiteral("stars")));
        QSet<qint64> ids;
        // The ids are gathered first and the removal left to removeByIds, so both remove routes
        // share the erasing and the recount.
        for (const QJsonObject &d : data().drafts.value(pid)) {
            if (stars.contains(d.value(QStringLiteral("score")).toInteger()))
                ids.insert(d.value(QStringLiteral("id")).toInteger());
        }
        // Answered here to give a message about the stars; removeByIds would use the same code
        // with a text about missing photos.
        if (ids.isEmpty())
            return devFail(QStringLiteral("0102"), QStringLiteral("没有符合星级的照片"));
        return removeByIds(data().drafts[pid], pid, ids);
    });

    // Recommend and withdraw by ids, recommend by stars.
    for (const bool undo : {false, true}) {
        // One handler serves both addresses. The flag is captured by value, since the loop
        // variable is gone when a request arrives.
        server.route(
            "POST", undo ? QStringLiteral("/photo/draft/recommend/undo") : QStringLiteral("/photo/draft/recommend"),
            [undo](const DevRequest &r) {
                const QJsonObject body = r.body();
                const QSet<qint64> ids = idSet(body.value(QStringLiteral("ids")));
                // The number of matches is ignored, so ids that are not in the project change
                // nothing and the answer is still true.
                forDrafts(
                    intOf(body, QStringLiteral("pid")),
                    [&ids](const QJsonObject &d) { return ids.contains(d.value(QStringLiteral("id")).toInteger()); },
                    [undo](QJsonObject &d) { d.insert(QStringLiteral("isRecommend"), undo ? 0 : 1); });
                return devOk(true);
            });
    }
    server.route("POST", QStringLiteral("/photo/draft/recommend/fast"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const QSet<qint64> stars = idSet(body.value(QStringLiteral("stars")));
        // Only sets the mark: drafts with other scores keep the recommendation they had.
        forDrafts(
            intOf(body, QStringLiteral("pid")),
            [&stars](const QJsonObject &d) { return stars.contains(d.value(QStringLiteral("score")).toInteger()); },
            [](QJsonObject &d) { d.insert(QStringLiteral("isRecommend"), 1); });
        return devOk(true);
    });

    // A pick at the photographer's desk: no client is named.
    server.route("POST", QStringLiteral("/photo/draft/check"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 pid = intOf(body, QStringLiteral("pid"));
        const qint64 id = intOf(body, QStringLiteral("id"));
        // Any status other than 1 withdraws the pick, a missing one included.
        const bool pick = intOf(body, QStringLiteral("status")) == 1;
        // Status and time change together, so a withdrawn draft has no select time left, and
        // picking again stamps a new one. The user is cleared in both cases.
        const auto missing = changeDraft(pid, id, [pick](QJsonObject &d) {
            d.insert(QStringLiteral("status"), pick ? 1 : 0);
            d.insert(QStringLiteral("selectTime"), pick ? QJsonValue(QString::number(DevData::nowMs())) : QJsonValue());
            d.insert(QStringLiteral("selectUser"), QJsonValue());
        });
        if (missing)
            return *missing;
        // Needed because the status has just changed; it is skipped when the draft was not found.
        data().recount(pid);
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/photo/draft/remark"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 id = intOf(body, QStringLiteral("id"));
        const QString tags = body.value(QStringLiteral("tags")).toString();
        const QString remark = body.value(QStringLiteral("remark")).toString();
        // Both fields are written each time, so a body with only "tags" clears the remark. Empty
        // text is stored as null, as in a new draft. Capturing by reference works because
        // changeDraft runs the callback before it returns.
        const auto missing = changeDraft(intOf(body, QStringLiteral("pid")), id, [&](QJsonObject &d) {
            d.insert(QStringLiteral("tags"), tags.isEmpty() ? QJsonValue() : QJsonValue(tags));
            d.insert(QStringLiteral("remark"), remark.isEmpty() ? QJsonValue() : QJsonValue(remark));
        });
        return missing ? *missing : devOk(true);
    });

    server.route("GET", QStringLiteral("/photo/final/list"), [](const DevRequest &r) {
        // Finals come in the order they were added, while the draft lists go through
        // orderedDrafts.
        return devOk(page(data().finals.value(r.queryInt(QStringLiteral("pid"))), r));
    });

    server.route("POST", QStringLiteral("/photo/final/create"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 pid = intOf(body, QStringLiteral("pid"));
        if (const auto refusal = refuseUpload(body, pid))
            return *refusal;
        if (const auto refusal = refuseDuplicate(body, data().finals.value(pid)))
            return *refusal;
        QJsonObject f = newPhoto(body, pid);
        f.insert(QStringLiteral("remark"), QJsonValue());
        // Replaces the number that newPhoto put there with decimal text, so "uploadTime" is a
        // string in finals and a number in drafts.
        f.insert(QStringLiteral("uploadTime"), QString::number(DevData::nowMs()));
        data().finals[pid].append(f);
        data().recount(pid);
        return devOk(f);
    });

    server.route("POST", QStringLiteral("/photo/final/remove"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 pid = intOf(body, QStringLiteral("pid"));
        // Only the list differs from the drafts' route; the codes "0102" and "0103" mean the same
        // here.
        return removeByIds(data().finals[pid], pid, idSet(body.value(QStringLiteral("ids"))));
    });

    // Replaces a project's drafts with `count` generated ones (the photo panes' benchmark).
    server.openRoute("POST", QStringLiteral("/dev/drafts"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 pid = intOf(body, QStringLiteral("pid"));
        if (!data().project(pid))
            return devFail(QStringLiteral("0101"), QStringLiteral("项目不存在"));
        // Held between 0 and 100000; a count of 0 or below empties the project's drafts.
        const qint64 count = std::clamp<qint64>(intOf(body, QStringLiteral("count")), 0, 100000);
        QList<QJsonObject> list;
        list.reserve(count);
        // Read once, so all generated times are measured from the same moment.
        const qint64 now = DevData::nowMs();
        for (qint64 i = 0; i < count; ++i) {
            // Two of three are landscape: 0 is portrait, 1 and 2 are landscape, 3 is portrait
            // again.
            const bool landscape = i % 3 != 0;
            const QString size = landscape ? QStringLiteral("6000x4000") : QStringLiteral("4000x6000");
            // Everything but the id and the times follows from i, so runs with the same count are
            // alike. For i = 7 the name is DSC00007.jpg, the key ends in
            // draft/000007-6000x4000-.jpg, the size is 2007000 and the score 1. Shooting times lie
            // one second apart, the last one second before now, and every 17th draft is
            // recommended, starting with the first.
            list.append(QJsonObject{
                {QStringLiteral("id"), data().nextId()},
                {QStringLiteral("projectId"), pid},
                {QStringLiteral("url"), DevData::imageUrl(QStringLiteral("%1draft/%2-%3-.jpg")
                                                              .arg(QLatin1String(DevPictures::kPhotoLikePrefix))
                                                              .arg(i, 6, 10, QLatin1Char('0'))
                                                              .arg(size))},
                {QStringLiteral("originalName"), QStringLiteral("DSC%1.jpg").arg(i, 5, 10, QLatin1Char('0'))},
                {QStringLiteral("size"), 2000000 + i % 5000 * 1000},
                {QStringLiteral("exif"), QStringLiteral("{\"Model\":\"ILCE-7M4\",\"ExposureTime\":\"1/200\","
                                                        "\"FNumber\":\"2.8\",\"ISOSpeedRatings\":\"400\"}")},
                {QStringLiteral("shootingTime"), QString::number(now - (count - i) * 1000)},
                {QStringLiteral("isRecommend"), i % 17 == 0 ? 1 : 0},
                {QStringLiteral("status"), 0},
                {QStringLiteral("score"), int(i % 6)},
                {QStringLiteral("remark"), QJsonValue()},
                {QStringLiteral("tags"), QJsonValue()},
                {QStringLiteral("uploadTime"), now},
                {QStringLiteral("selectTime"), QJsonValue()},
                {QStringLiteral("selectUser"), QJsonValue()},
            });
        }
        // The old drafts are replaced in one assignment, after the new list is complete.
        data().drafts[pid] = list;
        data().recount(pid);
        // The pictures the drafts grid asks for (1000 pixels wide) are ready
        // before the benchmark's clock starts.
        const QString grid = QStringLiteral("imageView2/2/w/1000");
        // One entry for each of the two picture sizes used in the loop above; a size added there
        // needs its entry here too, or its thumbnails are not prepared in advance.
        DevPictures::preparePhotoLike(
            {DevPictures::thumbnailSize(QSize(6000, 4000), grid), DevPictures::thumbnailSize(QSize(4000, 6000), grid)});
        // The clamped number, which can differ from the one asked for.
        return devOk(count);
    });

    server.route("GET", QStringLiteral("/qiniu/token"), [](const DevRequest &) {
        // A fresh random 64-bit number per request, written as 16 hexadecimal digits with leading
        // zeros.
        return devOk(QStringLiteral("dev-upload-token:%1")
                         .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    });
}
