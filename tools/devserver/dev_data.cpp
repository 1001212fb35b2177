/*
 * Holds the development service's account, projects, photos, logs and notices as JSON records in
 * one shared instance. The constructor fills in the account first, then the projects, and finally
 * derives the counts and sizes from the photo lists. Photos, logs and pickers live in hashes keyed
 * by project id, apart from the project records, so a change to a photo list has to be followed by
 * recount() to bring the project and the storage total up to date. Nothing is written to disk, so
 * a restart brings back the starting data.
 */
#include "dev_data.h"

#include "dev_server.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// What the photographer's portfolios and packages take besides the projects, KB.
constexpr qint64 kOtherUsageKb = 380 * 1024;
constexpr qint64 kPhotogId = 10086;

// Joins four random 32-bit numbers as hex. Each is padded with zeros to 8 digits, since a small
// number would otherwise make the result shorter than 32 characters.
QString hex32()
{
    QString out;
    out.reserve(32);
    for (int i = 0; i < 4; ++i)
        out += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    return out;
}

} // namespace

// The data is built on the first call. The picture and music addresses stored then contain the
// server origin of that moment, so the origin has to be known before anything asks for the
// instance.
DevData &DevData::instance()
{
    static DevData data;
    return data;
}

qint64 DevData::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString DevData::imageUrl(const QString &key)
{
    return DevServer::currentOrigin() + QStringLiteral("/img/") + key;
}

// The size is part of the name because the picture address is all the image route has to go by.
// Kind "photo/draft" with 1200 and 1600 gives "photo/draft/", 32 hex digits and "-1200x1600-.jpg".
QString DevData::photoKey(const QString &kind, int width, int height, const QString &extension)
{
    return QStringLiteral("%1/%2-%3x%4-.%5").arg(kind, hex32()).arg(width).arg(height).arg(extension);
}

// Increments before returning, so the first id handed out is 5000001. Logs and notices draw from
// the same counter and therefore never share an id.
qint64 DevData::nextId()
{
    return ++m_nextId;
}

DevData::DevData()
{
    // The account has to come first: it assigns the whole photographer record, and would reset the
    // used storage that recount() writes into it below.
    buildAccount();
    buildProjects();
    // recount() edits the project records in place and neither adds nor removes any, so this loop
    // over the same list stays valid. The storage total is complete only after the last project
    // has its size.
    for (const QJsonObject &p : std::as_const(projects))
        recount(p.value(QStringLiteral("id")).toInteger());
}

void DevData::buildAccount()
{
    const qint64 now = nowMs();
    // Storage figures are in KB, so 20 * 1024 * 1024 stands for 20 GB. The wallet has to add up:
    // income 1288800 less withdrawals of 800000 leaves the balance of 488800. The LL in the
    // creation time matters, because 400 days in milliseconds do not fit in 32 bits. The last
    // update time is stored as a string while the creation time is a number, so readers have to
    // accept both forms.
    photog = QJsonObject{
        {QStringLiteral("id"), kPhotogId},
        {QStringLiteral("mobileNum"), QStringLiteral("13800138000")},
        {QStringLiteral("avatar"), imageUrl(QStringLiteral("image/avatar/10086-1-256x256-.jpg"))},
        {QStringLiteral("nickname"), QStringLiteral("小青摄影")},
        {QStringLiteral("gender"), 1},
        {QStringLiteral("type"), 1},
        {QStringLiteral("province"), QStringLiteral("浙江省")},
        {QStringLiteral("city"), QStringLiteral("杭州市")},
        {QStringLiteral("years"), 6},
        {QStringLiteral("intro"), QStringLiteral("专注人像与婚礼摄影，用光影记录每一个温柔瞬间。")},
        {QStringLiteral("contactNum"), QStringLiteral("13800138000")},
        {QStringLiteral("showContactNum"), 1},
        {QStringLiteral("wxQrCode"), imageUrl(QStringLiteral("image/wxqr/10086-1-430x430-.jpg"))},
        {QStringLiteral("showWxQrCode"), 1},
        {QStringLiteral("infoCover"), imageUrl(QStringLiteral("image/card/10086-1-1080x720-.jpg"))},
        {QStringLiteral("platform"), QStringLiteral("windows")},
        {QStringLiteral("storage"), 20 * 1024 * 1024},
        {QStringLiteral("storageUsed"), kOtherUsageKb},
        {QStringLiteral("storageDefault"), 10 * 1024 * 1024},
        {QStringLiteral("feeRate"), 6},
        {QStringLiteral("lastUpdateTime"), QString::number(now - 3600 * 1000)},
        {QStringLiteral("createTime"), now - 400LL * 24 * 3600 * 1000},
        {QStringLiteral("wallet"), QJsonObject{{QStringLiteral("photogId"), kPhotogId},
                                               {QStringLiteral("account"), QStringLiteral("wx_qingyou")},
                                               {QStringLiteral("name"), QStringLiteral("小青")},
                                               {QStringLiteral("accountAlipay"), QJsonValue::Null},
                                               {QStringLiteral("nameAlipay"), QJsonValue::Null},
                                               {QStringLiteral("income"), 1288800},
                                               {QStringLiteral("withdraw"), 800000},
                                               {QStringLiteral("balance"), 488800},
                                               {QStringLiteral("balanceFroze"), 0}}},
    };

    photogMp = QJsonObject{{QStringLiteral("photogId"), kPhotogId},
                           {QStringLiteral("openId"), QStringLiteral("oQy-dev-10086")},
                           {QStringLiteral("msgOpen"), 1}};

    // Builds one work with n cover addresses joined by commas in a single string. Id 2001 with n =
    // 3 yields pictures 2001-1, 2001-2 and 2001-3.
    auto work = [](qint64 id, const QString &title, int n) {
        QStringList covers;
        for (int i = 1; i <= n; ++i)
            covers << imageUrl(QStringLiteral("photo/port/%1-%2-1200x1600-.jpg").arg(id).arg(i));
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("cover"), covers.join(QLatin1Char(','))},
                           {QStringLiteral("title"), title}};
    };
    photogHome = QJsonObject{
        {QStringLiteral("portfolios"),
         QJsonArray{work(2001, QStringLiteral("森系少女写真"), 3), work(2002, QStringLiteral("西湖婚纱旅拍"), 3),
                    work(2003, QStringLiteral("毕业季·青春纪念"), 1)}},
        {QStringLiteral("tabs"),
         QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("首页")}, {QStringLiteral("action"), 1}},
                    QJsonObject{{QStringLiteral("title"), QStringLiteral("套系")}, {QStringLiteral("action"), 2}},
                    QJsonObject{{QStringLiteral("title"), QStringLiteral("作品")}, {QStringLiteral("action"), 3}}}},
        {QStringLiteral("photogId"), kPhotogId},
        {QStringLiteral("template"), 1},
        {QStringLiteral("templatePortfolio"), 1},
        {QStringLiteral("reservable"), 1},
        {QStringLiteral("readCount"), 1268},
    };

    const QStringList songs{QStringLiteral("夏日微风"), QStringLiteral("温柔的晚风"),
                            QStringLiteral("森林物语"), QStringLiteral("婚礼进行曲（钢琴）"),
                            QStringLiteral("城市漫步"), QStringLiteral("Lovely Day")};
    // Ids and file names count from 1 while the loop counts from 0. The times grow by 17 per song,
    // from 150 to 235 for the sixth.
    for (int i = 0; i < songs.size(); ++i) {
        music.append(QJsonObject{
            {QStringLiteral("id"), i + 1},
            {QStringLiteral("title"), songs[i]},
            {QStringLiteral("url"), DevServer::currentOrigin() + QStringLiteral("/media/music/%1.wav").arg(i + 1)},
            {QStringLiteral("time"), 150 + 17 * i}});
    }

    // Has to come after the song list is filled, because the preset takes the address of the first
    // song as its music.
    projectSetting = QJsonObject{
        {QStringLiteral("photogId"), kPhotogId},
        {QStringLiteral("watermark"), QJsonValue::Null},
        {QStringLiteral("watermarkType"), 1},
        {QStringLiteral("watermarkOpacity"), 30},
        {QStringLiteral("statusCapture"), 0},
        {QStringLiteral("statusRemark"), 1},
        {QStringLiteral("tags"), QStringLiteral("瘦脸,美白,去路人,磨皮,调色")},
        {QStringLiteral("basicServiceNum"), 20},
        {QStringLiteral("addServiceType"), 3},
        {QStringLiteral("addServicePrice"), QStringLiteral("990.0,10-2-8800")},
        {QStringLiteral("music"), music.at(0).toObject().value(QStringLiteral("url"))},
    };

    festivity = QJsonObject{
        {QStringLiteral("id"), 3},
        {QStringLiteral("title"), QStringLiteral("618 扩容季")},
        {QStringLiteral("cover"), imageUrl(QStringLiteral("image/festivity/3-banner-408x34-.png"))},
        {QStringLiteral("desc"), QStringLiteral("存储包限时八折")},
        {QStringLiteral("url"), QJsonValue::Null},
        {QStringLiteral("type"), 2},
        {QStringLiteral("showDialog"), 1},
        {QStringLiteral("dialogCover"), imageUrl(QStringLiteral("image/festivity/3-dialog-800x1000-.png"))},
        {QStringLiteral("status"), 1},
        {QStringLiteral("createTime"), now - 5LL * 24 * 3600 * 1000},
    };

    version = QJsonObject{
        {QStringLiteral("id"), 12},
        {QStringLiteral("platform"), QStringLiteral("windows")},
        {QStringLiteral("version"), 101},
        {QStringLiteral("versionName"), QStringLiteral("1.1.0")},
        {QStringLiteral("desc"), QStringLiteral("1. 选片支持按星级快速筛选\n2. 上传速度提升约 30%\n3. 修复已知问题")},
        {QStringLiteral("downUrl"), DevServer::currentOrigin() + QStringLiteral("/download/qingyouce-1.1.0.exe")},
        {QStringLiteral("reviewStatus"), 1},
        {QStringLiteral("activeStatus"), 1},
    };
}

// Returns a pointer into the project list itself, so changes through it are stored at once. Do not
// keep it across an insertion into the list or a removal, as either can move the records.
QJsonObject *DevData::project(qint64 id)
{
    for (QJsonObject &p : projects) {
        if (p.value(QStringLiteral("id")).toInteger() == id)
            return &p;
    }
    return nullptr;
}

// Sorts a copy, so the stored drafts stay in upload order whatever the project's order type is. An
// unknown project gives an empty list, and a missing order type counts as 1, by shooting time.
QList<QJsonObject> DevData::orderedDrafts(qint64 projectId) const
{
    QList<QJsonObject> list = drafts.value(projectId);
    qint64 orderType = 1;
    for (const QJsonObject &p : projects) {
        if (p.value(QStringLiteral("id")).toInteger() == projectId)
            orderType = p.value(QStringLiteral("orderType")).toInteger(1);
    }
    if (orderType == 2) {
        // Names are compared character by character, not as numbers, so "IMG_10" comes before
        // "IMG_9". Drafts with equal names keep their upload order.
        std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("originalName")).toString() <
                   b.value(QStringLiteral("originalName")).toString();
        });
    } else if (orderType == 3) {
        // The generator is seeded afresh on each call, so a project shows the same shuffled order
        // every time until its stored seed or its drafts change. A project without a seed uses 1.
        QRandomGenerator rng(shuffleSeeds.value(projectId, 1));
        std::shuffle(list.begin(), list.end(), rng);
    } else {
        // Shooting times are strings and are converted before comparing, since as text "9" would
        // sort after "10". A missing or unreadable time counts as 0 and goes ahead of the positive
        // ones.
        std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("shootingTime")).toString().toLongLong() <
                   b.value(QStringLiteral("shootingTime")).toString().toLongLong();
        });
    }
    return list;
}

// Derives everything again from the photo lists instead of adjusting the old numbers, so calling
// it twice does no harm. An unknown id skips the project part but still refreshes the storage
// total.
void DevData::recount(qint64 projectId)
{
    if (QJsonObject *p = project(projectId)) {
        // The lookup adds an empty list for a project that has none yet. The two references stay
        // valid together because they point into different hashes.
        const QList<QJsonObject> &d = drafts[projectId];
        const QList<QJsonObject> &f = finals[projectId];
        qint64 bytes = 0;
        qint64 picked = 0;
        bool coverFound = false;
        const QString cover = p->value(QStringLiteral("cover")).toString();
        for (const QJsonObject &x : d) {
            bytes += x.value(QStringLiteral("size")).toInteger();
            // Only status 1 counts as picked; drafts with any other status, or none, are left out.
            picked += x.value(QStringLiteral("status")).toInteger() == 1 ? 1 : 0;
            coverFound = coverFound || x.value(QStringLiteral("url")).toString() == cover;
        }
        for (const QJsonObject &x : f) {
            bytes += x.value(QStringLiteral("size")).toInteger();
            coverFound = coverFound || x.value(QStringLiteral("url")).toString() == cover;
        }
        p->insert(QStringLiteral("draftPhotoCount"), d.size());
        p->insert(QStringLiteral("draftPhotoSelectCount"), picked);
        p->insert(QStringLiteral("finalPhotoCount"), f.size());
        p->insert(QStringLiteral("size"), bytes / 1024);
        // A cover is kept as long as some draft or final still has its address. Otherwise the
        // first uploaded draft takes over, and with no drafts the cover becomes empty even if
        // finals remain.
        if (!coverFound) {
            p->insert(QStringLiteral("cover"),
                      d.isEmpty() ? QString() : d.first().value(QStringLiteral("url")).toString());
        }
    }
    // Adds up the sizes stored in the project records, which are whole KB rounded down, on top of
    // the fixed 389120 KB for other content. Only the given project was measured again above; the
    // others contribute the size from their last recount.
    qint64 used = kOtherUsageKb;
    for (const QJsonObject &p : std::as_const(projects))
        used += p.value(QStringLiteral("size")).toInteger();
    photog.insert(QStringLiteral("storageUsed"), used);
}

void DevData::removeProject(qint64 projectId)
{
    projects.erase(std::remove_if(projects.begin(), projects.end(),
                                  [projectId](const QJsonObject &p) {
                                      return p.value(QStringLiteral("id")).toInteger() == projectId;
                                  }),
                   projects.end());
    // Everything keyed by the project id goes with the record, so no photos or logs are left
    // behind under an id that no longer exists. Notices already queued for the project stay in the
    // queue.
    drafts.remove(projectId);
    finals.remove(projectId);
    logs.remove(projectId);
    pickers.remove(projectId);
    shuffleSeeds.remove(projectId);
    // With no project of id 0, this only totals the storage again, now without the removed
    // project's size.
    recount(0);
}

void DevData::addLog(qint64 projectId, const QString &title, const QString &detail)
{
    // Prepending keeps the newest entry first, and the lookup creates the list on a project's
    // first entry. The time is stored as a string of milliseconds.
    logs[projectId].prepend(QJsonObject{{QStringLiteral("id"), nextId()},
                                        {QStringLiteral("projectId"), projectId},
                                        {QStringLiteral("title"), title},
                                        {QStringLiteral("detail"), detail},
                                        {QStringLiteral("createTime"), QString::number(nowMs())}});
}

QJsonObject DevData::queueNotice(qint64 type, qint64 action, const QString &targetId, const QString &message,
                                 const QString &projectTitle)
{
    // An empty project title is sent as JSON null, not as an empty string. The record returned is
    // equal to the one queued, including its id, so a caller can use it without searching the
    // queue.
    const QJsonObject n{
        {QStringLiteral("id"), nextId()},
        {QStringLiteral("type"), type},
        {QStringLiteral("photogId"), kPhotogId},
        {QStringLiteral("targetId"), targetId},
        {QStringLiteral("projectTitle"), projectTitle.isEmpty() ? QJsonValue() : QJsonValue(projectTitle)},
        {QStringLiteral("action"), action},
        {QStringLiteral("message"), message},
        {QStringLiteral("createTime"), QString::number(nowMs())}};
    notifications.append(n);
    return n;
}
