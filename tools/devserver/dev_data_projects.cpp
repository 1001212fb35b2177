/*
 * Builds a repeatable set of sample projects and later moves one of them a step forward, as its
 * client or photographer would. Pickers, drafts, finals, shuffle seeds and logs are kept beside
 * the project list under the project's id, and the project's status decides how much of them is
 * filled in. The music list must be filled beforehand, and the users are created before the
 * projects that refer to them. A later step works on the same containers: it brings the drafts or
 * finals in line with the next status, then sets the status, recounts and queues a notice.
 */
#include "dev_data.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

// The sample projects: 30 shoots over half a year in every status, with their
// drafts (picks, remarks, tags, EXIF), finals, pickers and logs.

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;
// The status list is declared with this length, so raising the number without adding statuses
// would leave the oldest projects with status 0.
constexpr int kProjects = 30;
// Statuses from the newest project to the oldest.
constexpr int kStatuses[kProjects] = {1, 2, 2, 3, 2, 3, 4, 2, 5, 3, 4, 6, 2, 5, 4,
                                      3, 6, 5, 2, 4, 6, 5, 3, 6, 4, 6, 5, 6, 6, 6};
// The comma is the separator on both sides: a project stores the whole text, a draft a subset
// joined the same way.
const QString kTags = QStringLiteral("瘦脸,美白,去路人,磨皮,调色");

// Four 32-bit draws of eight digits each. The zero padding keeps the length at 32: a draw of 0xAB
// gives "000000ab".
QString hex32(QRandomGenerator &rng)
{
    QString out;
    for (int i = 0; i < 4; ++i)
        out += QStringLiteral("%1").arg(rng.generate(), 8, 16, QLatin1Char('0'));
    return out;
}

// Make and model are stored as one "Make|Model" text, so a single draw picks a matching pair.
// Numbers are written as text too, and the date uses the EXIF form with colons, in local time.
QString exifText(QRandomGenerator &rng, qint64 shot, int width, int height)
{
    static const QStringList bodies{QStringLiteral("Canon|EOS R5"), QStringLiteral("SONY|ILCE-7M4"),
                                    QStringLiteral("NIKON CORPORATION|NIKON Z 6_2"), QStringLiteral("FUJIFILM|X-T5")};
    static const QStringList shutters{QStringLiteral("1/125"), QStringLiteral("1/200"), QStringLiteral("1/320"),
                                      QStringLiteral("1/500"), QStringLiteral("1/1000")};
    static const QStringList apertures{QStringLiteral("1.8"), QStringLiteral("2.0"), QStringLiteral("2.8"),
                                       QStringLiteral("4.0")};
    const QStringList body = bodies[int(rng.bounded(bodies.size()))].split(QLatin1Char('|'));
    const QJsonObject exif{
        {QStringLiteral("Make"), body[0]},
        {QStringLiteral("Model"), body[1]},
        {QStringLiteral("ExposureTime"), shutters[int(rng.bounded(shutters.size()))]},
        {QStringLiteral("FNumber"), apertures[int(rng.bounded(apertures.size()))]},
        {QStringLiteral("ISOSpeedRatings"), QString::number(100 << rng.bounded(4))},
        {QStringLiteral("FocalLength"), QString::number(QList<int>{35, 50, 85, 135}[int(rng.bounded(4))])},
        {QStringLiteral("DateTimeOriginal"),
         QDateTime::fromMSecsSinceEpoch(shot).toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"))},
        {QStringLiteral("ImageWidth"), QString::number(width)},
        {QStringLiteral("ImageLength"), QString::number(height)},
        {QStringLiteral("Orientation"), QStringLiteral("1")},
    };
    return QString::fromUtf8(QJsonDocument(exif).toJson(QJsonDocument::Compact));
}

QJsonObject userJson(qint64 id, const QString &nickname, int gender, const QString &mobile)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("avatar"), DevData::imageUrl(QStringLiteral("image/avatar/u%1-1-256x256-.jpg").arg(id))},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("gender"), gender},
            {QStringLiteral("mobileNum"), mobile}};
}

// Derives an edited photo from a picked draft: name, EXIF and shooting time are carried over, the
// address is new, and the remark starts as null. The size grows by a fifth in whole numbers, so
// 1,500,000 bytes become 1,800,000.
QJsonObject finalFor(const QJsonObject &draft, qint64 id, qint64 uploadTime, QRandomGenerator &rng)
{
    const QString url = draft.value(QStringLiteral("url")).toString();
    // The dimensions exist only in the address, so they are cut out of it. For
    // "...-6000x4000-.jpg" the last field is ".jpg" and the one before it "6000x4000". Counting
    // from the end keeps dashes earlier in the address from mattering.
    const QString size = url.section(QLatin1Char('-'), -2, -2);
    const int w = size.section(QLatin1Char('x'), 0, 0).toInt();
    const int h = size.section(QLatin1Char('x'), 1, 1).toInt();
    return {{QStringLiteral("id"), id},
            {QStringLiteral("projectId"), draft.value(QStringLiteral("projectId"))},
            {QStringLiteral("url"),
             DevData::imageUrl(QStringLiteral("photo/final/%1-%2x%3-.jpg").arg(hex32(rng)).arg(w).arg(h))},
            {QStringLiteral("originalName"), draft.value(QStringLiteral("originalName"))},
            {QStringLiteral("size"), draft.value(QStringLiteral("size")).toInteger() * 6 / 5},
            {QStringLiteral("exif"), draft.value(QStringLiteral("exif"))},
            {QStringLiteral("shootingTime"), draft.value(QStringLiteral("shootingTime"))},
            {QStringLiteral("remark"), QJsonValue::Null},
            {QStringLiteral("uploadTime"), QString::number(uploadTime)}};
}

} // namespace

// Meant to run once on empty containers, since users and projects are appended. The music list is
// indexed by a remainder of its size, so it must not be empty.
void DevData::buildProjects()
{
    // The fixed seed repeats picks, sizes and names from run to run, while times move with the
    // clock. One generator serves the whole loop, so an extra draw in one project changes all
    // later ones.
    QRandomGenerator rng(20240601);
    const qint64 now = nowMs();

    const QStringList nicknames{QStringLiteral("林小满"), QStringLiteral("陈一一"), QStringLiteral("周周"),
                                QStringLiteral("Mia"),    QStringLiteral("王大锤"), QStringLiteral("苏晴"),
                                QStringLiteral("阿杰"),   QStringLiteral("糖糖")};
    for (int i = 0; i < nicknames.size(); ++i)
        users.append(userJson(501 + i, nicknames[i], 1 + i % 2, QStringLiteral("1391234%1").arg(5670 + i)));

    const QStringList themes{QStringLiteral("西湖婚纱"),   QStringLiteral("毕业照"),     QStringLiteral("亲子写真"),
                             QStringLiteral("森系写真"),   QStringLiteral("情侣旅拍"),   QStringLiteral("商务形象照"),
                             QStringLiteral("汉服写真"),   QStringLiteral("孕妇照"),     QStringLiteral("闺蜜照"),
                             QStringLiteral("生日派对"),   QStringLiteral("品牌产品图"), QStringLiteral("婚礼跟拍"),
                             QStringLiteral("宝宝百天照"), QStringLiteral("校园写真"),   QStringLiteral("证件照")};
    const QStringList remarks{QStringLiteral("脸部瘦一点"), QStringLiteral("背景路人去掉"),
                              QStringLiteral("肤色提亮"),   QStringLiteral("调成胶片色"),
                              QStringLiteral("眼袋去一下"), QStringLiteral("裙摆修整齐")};
    const QStringList tagList = kTags.split(QLatin1Char(','));
    // Goes with addServiceType by k % 4: remainder 0 takes the first entry with type 3, 1 the
    // second with type 1, and 2 the third with type 2. Remainder 3 has neither type nor price.
    const QStringList prices{QStringLiteral("990.0,10-2-8800"), QStringLiteral("1500.0"),
                             QStringLiteral("5-0-5000,10-2-8800")};

    // Runs from the oldest project to the newest: k = 0 is 1001 with age 29, and k = 29 is 1030
    // with age 0. Statuses are looked up by age, the other options mostly by remainders of k.
    for (int k = 0; k < kProjects; ++k) {
        const qint64 id = 1001 + k;
        const int age = kProjects - 1 - k; // 0 is the newest
        const int status = kStatuses[age];
        // Projects lie 5.3 days apart, so age 10 is about 53 days back. The random part is at most
        // 7 hours and cannot swap neighbours, and the last ten minutes keep even the newest
        // creation time in the past.
        const qint64 created = now - qint64(age * 5.3 * kDayMs) - rng.bounded(8) * 3600 * 1000 - 600 * 1000;
        const QString title = nicknames[k % nicknames.size()] + QStringLiteral("·") + themes[k % themes.size()];
        const qint64 basic = 20 + (k % 3) * 5;
        // By id these are 1021, 1013 and 1004; the locked one is 1024.
        const bool removed = age == 9 || age == 17 || age == 26;
        const bool locked = age == 6;
        const bool downEnable = k % 4 == 1;
        const qint64 finalPrice = k % 5 == 2 ? 19900 : 0;

        // The photo counts, size and cover are placeholders at this point; of these, only the
        // cover is set further down. Some flags need several conditions at once: statusNegative
        // ends up 1 only for 1002 and 1010, and statusFinal only for 1003, the one finished
        // project with a final price. The locked project also gets statusCapture 1 and two
        // captures, to agree with its log.
        QJsonObject p{
            {QStringLiteral("id"), id},
            {QStringLiteral("photogId"), 10086},
            {QStringLiteral("title"), title},
            {QStringLiteral("draftPhotoCount"), 0},
            {QStringLiteral("draftPhotoSelectCount"), 0},
            {QStringLiteral("finalPhotoCount"), 0},
            {QStringLiteral("size"), 0},
            {QStringLiteral("cover"), QString()},
            {QStringLiteral("password"), status >= 2 && k % 3 == 0 ? QJsonValue(QStringLiteral("8866")) : QJsonValue()},
            {QStringLiteral("limit"), k % 4 == 0 ? QJsonValue(3) : QJsonValue()},
            {QStringLiteral("orderType"), k % 7 == 3 ? 2 : (k % 11 == 5 ? 3 : 1)},
            {QStringLiteral("mode"), 1},
            {QStringLiteral("watermark"),
             k % 3 == 1 ? QJsonValue(imageUrl(QStringLiteral("image/watermark/10086-1700000000000-400x160-.png")))
                        : QJsonValue()},
            {QStringLiteral("watermarkType"), k % 3 == 1 ? 1 + k % 2 : 1},
            {QStringLiteral("watermarkOpacity"), 30},
            {QStringLiteral("statusCapture"), locked || k % 5 == 0 ? 1 : 0},
            {QStringLiteral("statusRemark"), k % 6 == 5 ? 0 : 1},
            {QStringLiteral("tags"), kTags},
            {QStringLiteral("basicServiceNum"), basic},
            {QStringLiteral("addServiceType"), k % 4 == 3 ? QJsonValue() : QJsonValue(k % 4 == 0 ? 3 : k % 4)},
            {QStringLiteral("addServicePrice"), k % 4 == 3 ? QJsonValue() : QJsonValue(prices[k % 4 == 0 ? 0 : k % 4])},
            {QStringLiteral("downEnable"), downEnable ? 1 : 0},
            {QStringLiteral("music"),
             k % 2 == 0 ? music.at(k % music.size()).toObject().value(QStringLiteral("url")) : QJsonValue(QString())},
            {QStringLiteral("negativeDnUrl"),
             downEnable ? QJsonValue(QStringLiteral("https://pan.baidu.com/s/1QyDevNeg%1").arg(id)) : QJsonValue()},
            {QStringLiteral("negativePwd"), downEnable ? QJsonValue(QStringLiteral("qy8k")) : QJsonValue()},
            {QStringLiteral("negativePrice"), downEnable ? QJsonValue(9900) : QJsonValue()},
            {QStringLiteral("finalPrice"), finalPrice},
            {QStringLiteral("status"), status},
            {QStringLiteral("statusRemoved"), removed ? 1 : 0},
            {QStringLiteral("statusLocked"), locked ? 1 : 0},
            {QStringLiteral("statusNegative"), downEnable && status >= 4 && k % 8 == 1 ? 1 : 0},
            {QStringLiteral("statusFinal"), finalPrice > 0 && status >= 6 ? 1 : 0},
            {QStringLiteral("captureTimes"), locked ? 2 : 0},
            // Both forms of a time occur in the service's replies.
            {QStringLiteral("createTime"), k % 2 ? QJsonValue(QString::number(created)) : QJsonValue(created)},
        };
        // A removed project was last touched 1 to 5 days ago, whatever its age. The others are
        // dated status + 1 days after creation, so status 6 gives 7 days, and the cap stops a new
        // project from being updated in the future.
        const qint64 updated = removed ? now - (age % 5 + 1) * kDayMs : std::min(now, created + (status + 1) * kDayMs);
        p.insert(QStringLiteral("lastUpdateTime"), updated);
        // Plans 7001..7006 are bound to six of the newer projects.
        static const int planAges[] = {0, 1, 3, 5, 8, 12};
        // Age 8, for example, is project 1022 and gets plan 7005. dev_data_business.h names the
        // same pairs, so both sides must change together. Other projects have no planId key at
        // all.
        for (int j = 0; j < 6; ++j) {
            if (planAges[j] == age)
                p.insert(QStringLiteral("planId"), 7001 + j);
        }

        // Pickers: the chief first.
        QList<QJsonObject> who;
        // A project with status 1 has not been shared yet and keeps an empty list. Later code
        // takes the first entry as the person who picks and submits.
        if (status >= 2) {
            const int n = 1 + int(rng.bounded(3));
            for (int j = 0; j < n; ++j) {
                // Steps of three among eight users keep the up to three pickers distinct: k = 0
                // gives 501, 504 and 507.
                const QJsonObject user = users[(k + j * 3) % users.size()];
                who.append(QJsonObject{{QStringLiteral("isChief"), j == 0 ? 1 : 0},
                                       {QStringLiteral("alias"),
                                        j == 0 ? QJsonValue(k % 2 ? QStringLiteral("新娘") : QStringLiteral("本人"))
                                               : (j == 1 ? QJsonValue(QStringLiteral("伴娘")) : QJsonValue())},
                                       {QStringLiteral("user"), user}});
            }
        }
        pickers.insert(id, who);

        // Drafts, shot the day before the project was made.
        QList<QJsonObject> list;
        // Status 1 occurs only for 1030, whose k is odd, so that project has no drafts. The others
        // get 30 to 89.
        const int count = status == 1 ? (k % 2 ? 0 : 24) : 30 + int(rng.bounded(60));
        const qint64 shootDay = created - kDayMs;
        // A submitted project has the basic number plus 0 to 6 picks, capped by its drafts. With
        // status 2 the client is still choosing and stays below half: a basic number of 25 gives 0
        // to 11.
        const int picks = status >= 3 ? std::min<int>(count, int(basic) + int(rng.bounded(7)))
                                      : (status == 2 ? int(rng.bounded(int(basic) / 2)) : 0);
        QList<int> pickedIndexes;
        for (int j = 0; j < count; ++j)
            pickedIndexes.append(j);
        // Shuffling all indexes and keeping the first few gives exactly the wanted number of picks
        // without duplicates. How std::shuffle uses the generator depends on the standard library,
        // so the picks can differ between toolchains.
        std::shuffle(pickedIndexes.begin(), pickedIndexes.end(), rng);
        pickedIndexes = pickedIndexes.mid(0, picks);
        const QString prefix = k % 3 == 0 ? QStringLiteral("DSC0") : QStringLiteral("IMG_");
        for (int j = 0; j < count; ++j) {
            const bool landscape = rng.bounded(3) != 0;
            const bool sony = k % 2;
            const int w = landscape ? (sony ? 6000 : 5472) : (sony ? 4000 : 3648);
            const int h = landscape ? (sony ? 4000 : 3648) : (sony ? 6000 : 5472);
            // The random gap of 30 to 119 seconds multiplies j and is drawn anew each time, so
            // shooting times do not strictly follow file numbers: photo 10 can be 1190 s in and
            // photo 11 only 330 s. The last still falls well before the creation time.
            const qint64 shot = shootDay + 9 * 3600 * 1000 + j * (30 + rng.bounded(90)) * 1000LL;
            const bool picked = pickedIndexes.contains(j);
            // About three in ten picked drafts carry a remark. Tags are drawn only for these and
            // may still come out empty, which is stored as null.
            const bool noted = picked && rng.bounded(10) < 3;
            QStringList tags;
            if (noted) {
                for (const QString &t : tagList) {
                    if (rng.bounded(3) == 0)
                        tags << t;
                }
            }
            // Project 1001 has drafts from 1001001 and finals from 1001500. With at most 89 drafts
            // the two ranges stay apart.
            const qint64 draftId = id * 1000 + j + 1;
            // File numbers start 97 further on for each project, more than the 89 drafts one can
            // have, so they do not overlap between projects. Selection time and user are null
            // unless the draft is picked, and upload times are numbers while shooting and
            // selection times are digit text.
            list.append(QJsonObject{
                {QStringLiteral("id"), draftId},
                {QStringLiteral("projectId"), id},
                {QStringLiteral("url"),
                 imageUrl(QStringLiteral("photo/draft/%1-%2x%3-.jpg").arg(hex32(rng)).arg(w).arg(h))},
                {QStringLiteral("originalName"),
                 QStringLiteral("%1%2.jpg").arg(prefix).arg(1200 + k * 97 + j, 4, 10, QLatin1Char('0'))},
                {QStringLiteral("size"), qint64(1500000 + rng.bounded(5000000))},
                {QStringLiteral("exif"), exifText(rng, shot, w, h)},
                {QStringLiteral("shootingTime"), QString::number(shot)},
                {QStringLiteral("isRecommend"), rng.bounded(100) < 8 ? 1 : 0},
                {QStringLiteral("status"), picked ? 1 : 0},
                {QStringLiteral("score"), rng.bounded(2) ? int(rng.bounded(6)) : 0},
                {QStringLiteral("remark"),
                 noted ? QJsonValue(remarks[int(rng.bounded(remarks.size()))]) : QJsonValue()},
                {QStringLiteral("tags"), tags.isEmpty() ? QJsonValue() : QJsonValue(tags.join(QLatin1Char(',')))},
                {QStringLiteral("uploadTime"), created + 600 * 1000 + j * 1500},
                {QStringLiteral("selectTime"),
                 picked ? QJsonValue(QString::number(std::min(now, created + 2 * kDayMs + j * 60000))) : QJsonValue()},
                {QStringLiteral("selectUser"),
                 picked && !who.isEmpty() ? QJsonValue(who.first().value(QStringLiteral("user"))) : QJsonValue()},
            });
        }
        drafts.insert(id, list);

        QList<QJsonObject> done;
        // From status 5 on there is one final for each picked draft, in draft order. The growing
        // size of the list supplies the next id.
        if (status >= 5) {
            for (const QJsonObject &d : std::as_const(list)) {
                if (d.value(QStringLiteral("status")).toInteger() == 1)
                    done.append(finalFor(d, id * 1000 + 500 + done.size(), std::min(now, created + 6 * kDayMs), rng));
            }
        }
        finals.insert(id, done);
        shuffleSeeds.insert(id, rng.generate());
        // Without drafts the cover stays the empty string set above, and the draw is skipped
        // because there is nothing to index.
        if (!list.isEmpty())
            p.insert(QStringLiteral("cover"), list.at(int(rng.bounded(list.size()))).value(QStringLiteral("url")));

        // The log, oldest first, then turned newest first.
        QList<QJsonObject> entries;
        qint64 at = created;
        // Prepending puts the newest entry first, while ids still rise with time: 100100 is the
        // first entry of project 1001. Each call moves the clock on by 12 to 23 hours for the next
        // entry, and the stored time is capped at now.
        auto log = [&](const QString &t, const QString &d) {
            entries.prepend(QJsonObject{{QStringLiteral("id"), id * 100 + entries.size()},
                                        {QStringLiteral("projectId"), id},
                                        {QStringLiteral("title"), t},
                                        {QStringLiteral("detail"), d},
                                        {QStringLiteral("createTime"), QString::number(std::min(at, now))}});
            at += kDayMs / 2 + rng.bounded(12) * 3600 * 1000;
        };
        log(QStringLiteral("创建项目"), QStringLiteral("项目「%1」已创建").arg(title));
        if (count > 0)
            log(QStringLiteral("上传底片"), QStringLiteral("上传了 %1 张底片").arg(count));
        // Each status adds its step to those before it, so the log tells the whole way to the
        // present state: a shared project stops here, while one with status 4 has five regular
        // entries.
        if (status >= 2)
            log(QStringLiteral("分享选片"), QStringLiteral("已生成选片二维码"));
        if (status >= 3 && !who.isEmpty())
            log(QStringLiteral("客户提交选片"), QStringLiteral("%1 提交了 %2 张照片")
                                                    .arg(who.first()
                                                             .value(QStringLiteral("user"))
                                                             .toObject()
                                                             .value(QStringLiteral("nickname"))
                                                             .toString())
                                                    .arg(picks));
        if (status >= 4)
            log(QStringLiteral("完成分片"), QStringLiteral("已将 %1 张选片分到“已分片”文件夹").arg(picks));
        if (status >= 5)
            log(QStringLiteral("上传精修片"), QStringLiteral("上传了 %1 张精修片").arg(done.size()));
        if (status >= 6)
            log(QStringLiteral("项目完成"), QStringLiteral("客户已确认收片"));
        // Logged last, so the lock is the top entry of its project; the count in the text matches
        // captureTimes.
        if (locked)
            log(QStringLiteral("项目已锁定"), QStringLiteral("客户第 2 次截图，项目已自动锁定"));
        logs.insert(id, entries);

        // The list receives a copy, so the project goes in only after planId, cover and update
        // time have been set.
        projects.append(p);
    }
}

// Writes straight into the stored project and stamps the update time. An unknown id changes
// nothing.
void DevData::setStatus(qint64 projectId, qint64 status)
{
    if (QJsonObject *p = project(projectId)) {
        p->insert(QStringLiteral("status"), status);
        p->insert(QStringLiteral("lastUpdateTime"), nowMs());
    }
}

// Moves one randomly chosen project to its next status and makes its data fit. Returns false, with
// nothing changed, when no project qualifies.
bool DevData::advanceSomeProject()
{
    QList<qint64> candidates;
    for (const QJsonObject &p : std::as_const(projects)) {
        const qint64 s = p.value(QStringLiteral("status")).toInteger();
        // Status 1 is left out because the project is not shared yet, and 6 because nothing
        // follows it. Removed projects and those without drafts are skipped; a locked one can
        // still be chosen.
        if (p.value(QStringLiteral("statusRemoved")).toInteger() == 0 && s >= 2 && s <= 5 &&
            !drafts.value(p.value(QStringLiteral("id")).toInteger()).isEmpty())
            candidates.append(p.value(QStringLiteral("id")).toInteger());
    }
    if (candidates.isEmpty())
        return false;
    // Uses the global generator, so the choice differs from run to run, unlike the seeded sample
    // data.
    const qint64 id = candidates.at(int(QRandomGenerator::global()->bounded(candidates.size())));
    QJsonObject *p = project(id);
    const QString title = p->value(QStringLiteral("title")).toString();
    const qint64 status = p->value(QStringLiteral("status")).toInteger();
    // A reference, so picks made below change the stored drafts. The entry exists already, as
    // candidates have drafts.
    QList<QJsonObject> &list = drafts[id];
    // Sent with the notice: the client's submission changes it to 1, and the other three steps
    // keep 2.
    qint64 action = 2;
    QString message;
    switch (status) {
    case 2: {
        // The client submits: whatever was picked, or the basic number.
        const qint64 basic = p->value(QStringLiteral("basicServiceNum")).toInteger(20);
        qint64 picked = 0;
        for (const QJsonObject &d : std::as_const(list))
            picked += d.value(QStringLiteral("status")).toInteger() == 1;
        const QList<QJsonObject> who = pickers.value(id);
        const QJsonValue user = who.isEmpty() ? QJsonValue(users.first()) : who.first().value(QStringLiteral("user"));
        // Tops the selection up from the front of the list. With a basic number of 25 and 8 picks,
        // the first 17 unpicked drafts are added. Enough picks end the loop at once, and too few
        // drafts leave all of them picked.
        for (QJsonObject &d : list) {
            if (picked >= basic)
                break;
            if (d.value(QStringLiteral("status")).toInteger() == 0) {
                // The same three fields that mark a picked draft in buildProjects, so both kinds
                // look alike to a reader.
                d.insert(QStringLiteral("status"), 1);
                d.insert(QStringLiteral("selectTime"), QString::number(nowMs()));
                d.insert(QStringLiteral("selectUser"), user);
                ++picked;
            }
        }
        action = 1;
        message = QStringLiteral("「%1」客户已提交选片，共 %2 张").arg(title).arg(picked);
        addLog(id, QStringLiteral("客户提交选片"), QStringLiteral("客户提交了 %1 张照片").arg(picked));
        break;
    }
    case 3:
        message = QStringLiteral("「%1」已完成分片").arg(title);
        addLog(id, QStringLiteral("完成分片"), QStringLiteral("选片已分到“已分片”文件夹"));
        break;
    case 4: {
        QList<QJsonObject> &done = finals[id];
        // Finals that are already there are kept. Otherwise each picked draft gets one, with an id
        // from nextId rather than the sample numbering, and the project id as seed makes the file
        // names repeatable.
        if (done.isEmpty()) {
            QRandomGenerator rng{quint32(id)};
            for (const QJsonObject &d : std::as_const(list)) {
                if (d.value(QStringLiteral("status")).toInteger() == 1)
                    done.append(finalFor(d, nextId(), nowMs(), rng));
            }
        }
        message = QStringLiteral("「%1」精修片已上传").arg(title);
        addLog(id, QStringLiteral("上传精修片"), QStringLiteral("上传了 %1 张精修片").arg(done.size()));
        break;
    }
    // Only status 5 arrives here, because the candidates were limited to 2 to 5.
    default:
        message = QStringLiteral("「%1」客户已确认收片，项目完成").arg(title);
        addLog(id, QStringLiteral("项目完成"), QStringLiteral("客户已确认收片"));
        break;
    }
    // The status was read before the switch, so this is exactly one step on. The recount follows
    // the changes to drafts and finals, and the notice is queued last, when the data it speaks of
    // is in place.
    setStatus(id, status + 1);
    recount(id);
    queueNotice(1, action, QString::number(id), message, title);
    return true;
}
