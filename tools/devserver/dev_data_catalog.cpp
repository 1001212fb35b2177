/*
 * Fills the portfolio and package catalogs with a set list of showcase items for one photographer.
 * Both kinds go through the same order: the kind comes first, because photo ids and keys depend on
 * it, then the categories, then for each item its photos followed by the item record, whose cover
 * is read back from those photos. Random choices come from one generator with a fixed seed, while
 * times are counted back from the present moment, so the data stays recent. Everything is
 * appended, so a second run would double the entries.
 */
#include "dev_data_business.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr qint64 kPhotogId = 10086;
// Kept 64-bit because the products built on it overflow an int: 40 days are 3,456,000,000 ms.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

struct Size
{
    int w;
    int h;
};
constexpr Size kSizes[] = {{1080, 1620}, {1620, 1080}, {1200, 1600}, {1600, 1200}, {1080, 1080}, {1440, 2160}};

// Builds the EXIF as JSON text in which every value is a string. The make follows from the model,
// so the two agree. The f-number is one of 1.8, 2.4, 3.0 and 3.6, and the ISO one of 100, 200, 400
// and 800.
QString exifText(QRandomGenerator &rng, qint64 takenMs)
{
    static const QStringList models{QStringLiteral("EOS R5"), QStringLiteral("EOS 5D Mark IV"),
                                    QStringLiteral("ILCE-7M4")};
    const QString model = models[int(rng.bounded(models.size()))];
    const QString make = model.startsWith(QLatin1String("ILCE")) ? QStringLiteral("SONY") : QStringLiteral("Canon");
    return QStringLiteral(
               R"({"Make":"%1","Model":"%2","DateTimeOriginal":"%3","FNumber":"f/%4","ISOSpeedRatings":"%5"})")
        .arg(make, model, QDateTime::fromMSecsSinceEpoch(takenMs).toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")))
        .arg(1.8 + rng.bounded(4) * 0.6, 0, 'f', 1)
        .arg(100 << rng.bounded(4));
}

// Photos of one item, numbered IMG_xxxx, the newest upload first.
void addPhotos(DevCatalog &catalog, qint64 itemId, int count, qint64 uploadMs, QRandomGenerator &rng)
{
    // Photo ids: 30001.. for portfolios, 40001.. for packages.
    const qint64 firstId = (catalog.kind == QLatin1String("port") ? 30000 : 40000) + itemId % 1000 * 100;
    // An item has room for 100 photo ids: 2003 starts at 30301 and 2004 at 30401. File numbers
    // step by only 20 per item, so 2003 starts at IMG_2360, and an item with more than 20 photos
    // would share names with the next one.
    for (int i = 0; i < count; ++i) {
        const Size s = kSizes[rng.bounded(int(std::size(kSizes)))];
        // addPhoto hands back a copy, so the changed upload time has to be written over the stored
        // entry below. That step relies on the photo just added being the last in the item's list.
        QJsonObject photo =
            catalog.addPhoto(firstId + i + 1, itemId, DevBusiness::photoKey(catalog.kind, s.w, s.h),
                             QStringLiteral("IMG_%1.JPG").arg(2300 + itemId % 100 * 20 + i),
                             300000 + qint64(rng.bounded(2500000)), exifText(rng, uploadMs - 3 * kDayMs));
        // Both forms of a time occur in the service's replies.
        const qint64 at = uploadMs + i * 60000;
        // Photos are uploaded a minute apart. The first carries a number, the second digit text,
        // and so on in turn, so a reader of this list has to accept both.
        photo.insert(QStringLiteral("uploadTime"), i % 2 ? QJsonValue(QString::number(at)) : QJsonValue(at));
        catalog.photos[itemId].last() = photo;
    }
}

// Joins the addresses of the first n photos with commas. Fewer photos give a shorter list and none
// an empty string, so the photos must be added before the item that takes its cover from them.
QString firstUrl(const DevCatalog &catalog, qint64 itemId, int n = 1)
{
    QStringList urls;
    const QJsonArray list = catalog.photos.value(itemId);
    for (int i = 0; i < n && i < list.size(); ++i)
        urls << list[i].toObject().value(QStringLiteral("url")).toString();
    return urls.join(QLatin1Char(','));
}

QJsonObject category(qint64 id, const QString &title, qint64 orderNum)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("photogId"), kPhotogId},
            {QStringLiteral("title"), title},
            {QStringLiteral("count"), 0},
            {QStringLiteral("orderNum"), orderNum}};
}

} // namespace

void DevBusiness::buildCatalog()
{
    // All draws share this generator, so adding or removing one changes the values that come after
    // it.
    QRandomGenerator rng(20231213);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    portfolios.kind = QStringLiteral("port");
    portfolios.ownerKey = QStringLiteral("portId");
    const QStringList portCats{QStringLiteral("婚纱"), QStringLiteral("写真"), QStringLiteral("毕业照"),
                               QStringLiteral("亲子")};
    // Ids run from 301 while orderNum falls from 4 to 1, which keeps the written order in a list
    // sorted by higher orderNum first.
    for (int i = 0; i < portCats.size(); ++i)
        portfolios.categories.append(category(301 + i, portCats[i], portCats.size() - i));

    // A null desc becomes JSON null. A categoryId of 0 matches none of the ids 301 to 304, which
    // gives works without a category.
    struct Work
    {
        const char *title;
        const char *desc;
        qint64 categoryId;
        int photos;
    };
    const Work works[] = {
        {"森系少女写真", "阳光、草地与白裙，记录十八岁的夏天。", 302, 9},
        {"西湖婚纱旅拍", "断桥、苏堤、曲院风荷，一天走完西湖四季。", 301, 12},
        {"毕业季·青春纪念", "浙大紫金港，学士服与最好的朋友。", 303, 6},
        {"城市夜景人像", nullptr, 302, 8},
        {"宝宝百天照", "在家拍摄，自然光，不打扰宝宝作息。", 304, 10},
        {"海边婚纱", nullptr, 301, 7},
        {"汉服写真·春日", "灵隐寺外的桃花林。", 302, 11},
        {"亲子户外", nullptr, 304, 5},
        {"情侣旅拍·大理", "洱海边的日出与日落。", 0, 14},
        {"胶片风街拍", nullptr, 0, 4},
    };
    for (int i = 0; i < int(std::size(works)); ++i) {
        const Work &w = works[i];
        const qint64 id = 2001 + i;
        // Work 2001 is about 40 days old and 2010 about 13. The random part is at most 19 hours,
        // less than the three-day step, so a higher id is always the newer work.
        const qint64 created = now - (40 - i * 3) * kDayMs - rng.bounded(20) * 3600000;
        addPhotos(portfolios, id, w.photos, created + 3600000, rng);
        const bool marked = i % 3 == 0;
        // A missing value is stored as an explicit null, so its key is still there. Remainders of
        // i spread the options: 2001, 2004, 2007 and 2010 have a watermark, opacity climbs from 30
        // to 75, and only 2010 is not public.
        portfolios.items.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("photogId"), kPhotogId},
            {QStringLiteral("cover"), firstUrl(portfolios, id)},
            {QStringLiteral("title"), QString::fromUtf8(w.title)},
            {QStringLiteral("desc"), w.desc ? QJsonValue(QString::fromUtf8(w.desc)) : QJsonValue()},
            {QStringLiteral("status"), 1},
            {QStringLiteral("readCount"), qint64(rng.bounded(20, 3000))},
            {QStringLiteral("orderNum"), qint64(std::size(works)) - i},
            {QStringLiteral("watermark"),
             marked ? QJsonValue(imageUrl(QStringLiteral("image/watermark/10086-1700000000000-400x160-.png")))
                    : QJsonValue()},
            {QStringLiteral("watermarkType"), i % 2 + 1},
            {QStringLiteral("watermarkOpacity"), 30 + i * 5},
            {QStringLiteral("statusCapture"), i % 4 == 1 ? 1 : 0},
            {QStringLiteral("displayMode"), i % 2 + 1},
            {QStringLiteral("isPublic"), i == 9 ? 0 : 1},
            {QStringLiteral("downEnable"), i % 5 == 2 ? 1 : 0},
            {QStringLiteral("lastUpdateTime"), QString::number(created + 2 * kDayMs)},
            {QStringLiteral("createTime"), i % 2 ? QJsonValue(QString::number(created)) : QJsonValue(created)},
            {QStringLiteral("categoryId"), w.categoryId},
        });
    }
    // This preset is filled in, while the packages' one has null watermark fields, which covers
    // both a set and an unset preset.
    portfolios.preset = QJsonObject{
        {QStringLiteral("photogId"), kPhotogId},
        {QStringLiteral("watermark"), imageUrl(QStringLiteral("image/watermark/10086-1700000000000-400x160-.png"))},
        {QStringLiteral("watermarkType"), 1},
        {QStringLiteral("watermarkOpacity"), 40},
        {QStringLiteral("statusCapture"), 1},
    };

    combos.kind = QStringLiteral("combo");
    combos.ownerKey = QStringLiteral("comboId");
    const QStringList comboCats{QStringLiteral("婚纱套系"), QStringLiteral("写真套系"), QStringLiteral("儿童套系")};
    for (int i = 0; i < comboCats.size(); ++i)
        combos.categories.append(category(401 + i, comboCats[i], comboCats.size() - i));

    struct Pack
    {
        const char *title;
        qint64 price; // fen
        qint64 categoryId;
        const char *duration; // nullptr: hours in "time"
        int drafts;
        int finals;
        int status;
    };
    const Pack packs[] = {
        {"西湖婚纱·经典款", 599900, 401, "一整天", 300, 60, 1},
        {"婚纱·轻奢旅拍", 1288800, 401, nullptr, 500, 80, 1},
        {"个人写真·小清新", 69900, 402, "2小时", 80, 15, 1},
        {"闺蜜写真", 129900, 402, nullptr, 120, 20, 1},
        {"毕业季特惠", 39900, 402, "1小时", 40, 8, 0},
        {"宝宝百天", 99900, 403, "半天", 100, 20, 1},
        {"全家福", 0, 403, nullptr, 60, 10, 1},
        {"证件照", 9900, 0, "30分钟", 10, 2, 1},
    };
    for (int i = 0; i < int(std::size(packs)); ++i) {
        const Pack &p = packs[i];
        const qint64 id = 3001 + i;
        const qint64 created = now - (30 - i * 3) * kDayMs;
        // Packages get 3 to 6 photos, so the covers made of two addresses find both.
        addPhotos(combos, id, 3 + i % 4, created + 3600000, rng);
        const bool clothing = i % 2 == 0;
        // Exactly one of "time" and "duration" is set: 3001 keeps its text, while 3002 has none
        // and gets 2 + 1 % 3 = 3 hours. In the same way clothingNum is null wherever
        // isOfferClothing is 0.
        combos.items.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("photogId"), kPhotogId},
            {QStringLiteral("cover"), firstUrl(combos, id, i % 2 + 1)},
            {QStringLiteral("title"), QString::fromUtf8(p.title)},
            {QStringLiteral("price"), p.price},
            {QStringLiteral("desc"),
             i % 3 != 2 ? QJsonValue(QStringLiteral("含服装造型、精修与电子底片。")) : QJsonValue()},
            {QStringLiteral("tips"), i % 2 ? QJsonValue(QStringLiteral("请提前三天预约，雨天可改期。")) : QJsonValue()},
            {QStringLiteral("time"), p.duration ? QJsonValue() : QJsonValue(2 + i % 3)},
            {QStringLiteral("duration"), p.duration ? QJsonValue(QString::fromUtf8(p.duration)) : QJsonValue()},
            {QStringLiteral("address"), i % 3 == 0 ? QJsonValue(QStringLiteral("杭州市西湖区")) : QJsonValue()},
            {QStringLiteral("draftCount"), p.drafts},
            {QStringLiteral("draftFree"), i % 3 == 1 ? 1 : 0},
            {QStringLiteral("finalCount"), p.finals},
            {QStringLiteral("isOfferClothing"), clothing ? 1 : 0},
            {QStringLiteral("clothingNum"), clothing ? QJsonValue(2 + i % 3) : QJsonValue()},
            {QStringLiteral("isOfferMake"), i % 4 != 3 ? 1 : 0},
            {QStringLiteral("isOfferAlbum"), i < 3 ? 1 : 0},
            {QStringLiteral("status"), p.status},
            {QStringLiteral("readCount"), qint64(rng.bounded(10, 900))},
            {QStringLiteral("orderNum"), qint64(std::size(packs)) - i},
            {QStringLiteral("watermark"), QJsonValue()},
            {QStringLiteral("watermarkType"), 1},
            {QStringLiteral("watermarkOpacity"), 30},
            {QStringLiteral("statusCapture"), 0},
            {QStringLiteral("displayMode"), 1},
            {QStringLiteral("isPublic"), i == 4 ? 0 : 1},
            {QStringLiteral("downEnable"), 0},
            {QStringLiteral("lastUpdateTime"), created + kDayMs},
            {QStringLiteral("createTime"), QString::number(created)},
            {QStringLiteral("categoryId"), p.categoryId},
        });
    }
    combos.preset = QJsonObject{{QStringLiteral("photogId"), kPhotogId},
                                {QStringLiteral("watermark"), QJsonValue()},
                                {QStringLiteral("watermarkType"), QJsonValue()},
                                {QStringLiteral("watermarkOpacity"), QJsonValue()},
                                {QStringLiteral("statusCapture"), 0}};
}
