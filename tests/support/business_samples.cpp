/*
 * Builds JSON records from fixed values, with nested records made by the same functions, so a
 * changed key in comboSimple() also shows in plan() and reservation(). Each call returns a new
 * object, which with() can vary by one key and pair() can put in a list. Ids agree across records:
 * reservation() names plan 31 and user 501, the defaults of plan() and user(). Times are in
 * milliseconds, some as numbers and some as text.
 */
#include "business_samples.h"

namespace Samples {

// Works on its own copy, so the caller's sample stays as it was. A null value is stored as an
// explicit null and does not remove the key.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// Keeps the order given and does not compare the two, so the same record twice gives two entries.
QJsonArray pair(const QJsonObject &a, const QJsonObject &b)
{
    return QJsonArray{a, b};
}

QJsonObject portfolioCategory(qint64 id)
{
    return {{"id", id}, {"photogId", 10086}, {"title", "婚纱"}, {"count", 4}, {"orderNum", 9}};
}

// lastUpdateTime is text and createTime a number here, while combo() has them the other way round;
// a reader of both records has to take either form. The LL suffix picks the qint64 constructor of
// QJsonValue: where long has 64 bits, the bare literal would be a long, which converts equally
// well to several types and does not compile.
QJsonObject portfolio(qint64 id)
{
    return {{"id", id},
            {"photogId", 10086},
            {"cover", "http://img/photo/port/aa-1080x720-.jpg"},
            {"title", "西湖婚纱"},
            {"desc", "春日"},
            {"photoCount", 12},
            {"size", 20480},
            {"status", 1},
            {"readCount", 88},
            {"orderNum", 5},
            {"watermark", "http://img/image/watermark/1.png"},
            {"watermarkType", 2},
            {"watermarkOpacity", 40},
            {"statusCapture", 1},
            {"displayMode", 2},
            {"isPublic", 1},
            {"downEnable", 1},
            {"lastUpdateTime", "1702450000000"},
            {"createTime", 1702400000000LL},
            {"category", portfolioCategory()}};
}

QJsonObject portfolioSetting()
{
    return {{"photogId", 10086},
            {"watermark", "http://img/image/watermark/1.png"},
            {"watermarkType", 1},
            {"watermarkOpacity", 30},
            {"statusCapture", 1}};
}

QJsonObject comboCategory(qint64 id)
{
    return {{"id", id}, {"photogId", 10086}, {"title", "儿童"}, {"count", 2}, {"orderNum", 3}};
}

QJsonObject comboSimple(qint64 id)
{
    return {{"id", id},
            {"title", "全家福"},
            {"cover", "http://img/photo/combo/bb-800x800-.jpg"},
            {"status", 1},
            {"price", 128800}};
}

// Unlike in portfolio(), cover holds two addresses joined by a comma, and watermark is present but
// null. Code that reads this record meets both a list in one string and a key without a value.
QJsonObject combo(qint64 id)
{
    return {{"id", id},
            {"photogId", 10086},
            {"cover", "http://img/a-1x1-.jpg,http://img/b-1x1-.jpg"},
            {"title", "全家福"},
            {"price", 128800},
            {"desc", "含精修"},
            {"tips", "请提前预约"},
            {"time", 3},
            {"duration", "半天"},
            {"address", "杭州"},
            {"photoCount", 8},
            {"size", 4096},
            {"draftCount", 60},
            {"draftFree", 1},
            {"finalCount", 20},
            {"isOfferClothing", 1},
            {"clothingNum", 3},
            {"isOfferMake", 1},
            {"isOfferAlbum", 0},
            {"status", 1},
            {"readCount", 5},
            {"orderNum", 2},
            {"watermark", QJsonValue::Null},
            {"watermarkType", 1},
            {"watermarkOpacity", 30},
            {"statusCapture", 0},
            {"displayMode", 1},
            {"isPublic", 1},
            {"lastUpdateTime", 1702450000000LL},
            {"createTime", "1702400000000"},
            {"category", comboCategory()}};
}

// Has none of the watermark keys of portfolioSetting(), so it covers absent keys, where combo()
// covers a null one.
QJsonObject comboSetting()
{
    return {{"photogId", 10086}, {"statusCapture", 0}};
}

// exif is a string that itself contains JSON, so it takes a second parse to reach Make.
QJsonObject photoPort(qint64 id)
{
    return {{"id", id},
            {"portId", 11},
            {"url", "http://img/photo/port/0123456789abcdef0123456789abcdef-1080x720-.jpg"},
            {"originalName", "IMG_0001.JPG"},
            {"size", 345678},
            {"exif", "{\"Make\":\"Canon\"}"},
            {"uploadTime", 1702450000000LL},
            {"orderNum", 1}};
}

// Starts from photoPort() so that the shared fields stay equal. portId has to go, as the record
// belongs to a combo; insert() then replaces the url already there, with the two sizes swapped to
// 720x1080.
QJsonObject photoCombo(qint64 id)
{
    QJsonObject o = photoPort(id);
    o.remove("portId");
    o.insert("comboId", 21);
    o.insert("url", "http://img/photo/combo/0123456789abcdef0123456789abcdef-720x1080-.jpg");
    return o;
}

QJsonObject projectSimple(qint64 id)
{
    return {
        {"id", id}, {"title", "王先生婚礼"}, {"cover", "http://img/c-1x1-.jpg"}, {"status", 4}, {"statusRemoved", 0}};
}

// A slot of one hour on a fixed day, so it tells the hours but not the day they apply to.
// openTime(9, 2) starts at 31507200000 + 9 * 3600000 = 31539600000 and ends 3600000 later, at
// 31543200000.
QJsonObject openTime(qint64 startHour, qint64 limit)
{
    // 1 January 1971, local time (Asia/Shanghai in the tests).
    const qint64 base = 31507200000LL;
    return {
        {"startTime", base + startHour * 3600000}, {"endTime", base + (startHour + 1) * 3600000}, {"planLimit", limit}};
}

QJsonObject plan(qint64 id)
{
    return {{"id", id},
            {"name", "李女士"},
            {"mobile", "13800138000"},
            {"time", 1702450800000LL},
            {"price", 50000},
            {"address", "西湖"},
            {"status", 1},
            {"payStatus", 1},
            {"remark", "带两套衣服"},
            {"combo", comboSimple()},
            {"project", projectSimple()}};
}

// The limits of the two slots, 2 and 1, add up to the planLimit of 3; keep them in step when
// changing one. time is midnight in Shanghai, and the time in plan() falls 15 hours later on the
// same day.
QJsonObject scheduleDay()
{
    return {{"openTimes", QJsonArray{openTime(9, 2), openTime(14, 1)}},
            {"photogId", 10086},
            {"planLimit", 3},
            {"time", "1702396800000"},
            {"openType", 2},
            {"isOpen", 1}};
}

// openDays is one comma-separated string, not an array.
QJsonObject scheduleSetting()
{
    return {{"openTimes", QJsonArray{openTime(10, 2)}},
            {"photogId", 10086},
            {"reservable", 1},
            {"planLimit", 2},
            {"openDays", "1,2,3,4,5"},
            {"openType", 1},
            {"remindTime", 24}};
}

QJsonObject reservation(qint64 id)
{
    return {{"id", id},
            {"userId", 501},
            {"name", "张同学"},
            {"openTime", openTime(9, 2)},
            {"mobile", "13900139000"},
            {"time", "1702450800000"},
            {"status", 0},
            {"remark", "毕业照"},
            {"combo", comboSimple()},
            {"createTime", "1702000000000"},
            {"planId", 31}};
}

QJsonObject user(qint64 id)
{
    return {{"id", id},
            {"avatar", "http://img/image/avatar/u.jpg"},
            {"nickname", "小林"},
            {"gender", 2},
            {"mobileNum", QJsonValue::Null}};
}

// The id is text, unlike the numeric ids of the other records, and so is type. withdrawTime is
// null to go with a statusWithdraw of 0.
QJsonObject projectOrder(const QString &id)
{
    return {{"id", id},
            {"amount", 12345},
            {"payTime", "1702450000000"},
            {"statusWithdraw", 0},
            {"withdrawTime", QJsonValue::Null},
            {"type", "2"},
            {"project", projectSimple()}};
}

QJsonObject storagePack(qint64 id)
{
    return {{"id", id}, {"title", "100G 年包"}, {"storage", 100}, {"time", 365}, {"price", 9900}, {"priceOld", 19900}};
}

// endTime minus startTime is 31536000000 ms, the 365 days that storagePack() gives as its time.
// The inner pack has id 2, so it cannot be mistaken for the outer id.
QJsonObject myStoragePack(qint64 id)
{
    return {{"id", id}, {"startTime", "1700000000000"}, {"endTime", "1731536000000"}, {"pack", storagePack(2)}};
}

// The two users differ in id only, 501 and 502, which tells a mix-up of user and sourceUser apart.
QJsonObject userFootprint()
{
    return {{"photogId", 10086},
            {"user", user(501)},
            {"targetType", 3},
            {"target", QJsonObject{{"id", 11}, {"title", "西湖婚纱"}, {"cover", "http://img/x.jpg"}}},
            {"source", 3},
            {"sourceUser", user(502)},
            {"createTime", "1702450000000"}};
}

} // namespace Samples
