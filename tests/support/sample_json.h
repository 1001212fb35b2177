/*
 * Builds one sample JSON object per record type, anew at each call, so a test may remove or
 * replace keys without touching another's sample. The samples tell one story: project 7 of
 * photographer 10086, with user 501 choosing its photos, and the ids, titles and times agree
 * across functions by hand, not by shared constants. Larger samples nest smaller ones, which must
 * therefore be defined above them. Numbers, numbers written as strings and nulls are mixed on
 * purpose of the format, so a change of type changes what a reader is tested on.
 */
#pragma once

// Replies as the service sends them, for the record and service tests.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace SampleJson {

// Only the id follows the argument: user(502) still has the avatar address ending in 501.jpg. The
// mobile number is a string, as it is in photog().
inline QJsonObject user(qint64 id = 501)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("avatar"), QStringLiteral("https://cdn.test/image/avatar/501.jpg")},
            {QStringLiteral("nickname"), QStringLiteral("林小满")},
            {QStringLiteral("gender"), 2},
            {QStringLiteral("mobileNum"), QStringLiteral("13912345678")}};
}

inline QJsonObject project(qint64 id = 7)
{
    // The large time is cast to qint64 because the bare literal is a `long` on 64-bit Linux, which
    // fits no QJsonValue constructor exactly and makes the call ambiguous. Read back, it is beyond
    // an int, so toInt() gives its default.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("photogId"), 10086},
            {QStringLiteral("title"), QStringLiteral("西湖婚纱")},
            {QStringLiteral("draftPhotoCount"), 120},
            {QStringLiteral("draftPhotoSelectCount"), 30},
            {QStringLiteral("finalPhotoCount"), 0},
            {QStringLiteral("size"), 512000},
            {QStringLiteral("cover"), QStringLiteral("https://cdn.test/photo/draft/abc-6000x4000-.jpg")},
            {QStringLiteral("password"), QJsonValue::Null},
            {QStringLiteral("limit"), QJsonValue::Null},
            {QStringLiteral("orderType"), 1},
            {QStringLiteral("mode"), 1},
            {QStringLiteral("watermark"), QJsonValue::Null},
            {QStringLiteral("watermarkType"), 1},
            {QStringLiteral("watermarkOpacity"), 30},
            {QStringLiteral("statusCapture"), 0},
            {QStringLiteral("statusRemark"), 1},
            {QStringLiteral("tags"), QStringLiteral("瘦脸,美白")},
            {QStringLiteral("basicServiceNum"), 30},
            {QStringLiteral("addServiceType"), 3},
            {QStringLiteral("addServicePrice"), QStringLiteral("990.0,10-2-8800")},
            {QStringLiteral("downEnable"), 0},
            {QStringLiteral("music"), QStringLiteral("")},
            {QStringLiteral("negativeDnUrl"), QJsonValue::Null},
            {QStringLiteral("negativePwd"), QJsonValue::Null},
            {QStringLiteral("negativePrice"), QJsonValue::Null},
            {QStringLiteral("finalPrice"), 0},
            {QStringLiteral("status"), 3},
            {QStringLiteral("statusRemoved"), 0},
            {QStringLiteral("statusLocked"), 0},
            {QStringLiteral("statusNegative"), 0},
            {QStringLiteral("statusFinal"), 0},
            {QStringLiteral("captureTimes"), 0},
            {QStringLiteral("lastUpdateTime"), qint64(1718000000000)},
            {QStringLiteral("createTime"), QStringLiteral("1717000000000")}};
}

// Each key here is also a key of project(), but some values differ, so that a test can tell the
// two apart: statusCapture and statusRemark are 1 and 0 here against 0 and 1 there, and
// basicServiceNum is 20 against 30.
inline QJsonObject projectSetting()
{
    return {{QStringLiteral("photogId"), 10086},
            {QStringLiteral("watermark"), QJsonValue::Null},
            {QStringLiteral("watermarkType"), 1},
            {QStringLiteral("watermarkOpacity"), 30},
            {QStringLiteral("statusCapture"), 1},
            {QStringLiteral("statusRemark"), 0},
            {QStringLiteral("tags"), QJsonValue::Null},
            {QStringLiteral("basicServiceNum"), 20},
            {QStringLiteral("addServiceType"), QJsonValue::Null},
            {QStringLiteral("addServicePrice"), QJsonValue::Null},
            {QStringLiteral("music"), QJsonValue::Null}};
}

// Belongs to project() by projectId 7, its default id. A test that gives the project another id
// has to replace this one as well, since the argument here sets only the log's own id.
inline QJsonObject projectLog(qint64 id = 1)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("projectId"), 7},
            {QStringLiteral("title"), QStringLiteral("客户提交选片")},
            {QStringLiteral("detail"), QStringLiteral("林小满 选了 30 张")},
            {QStringLiteral("createTime"), QStringLiteral("1718000000000")}};
}

// The argument is the id of the nested user; this record has none of its own. isChief is the
// number 1, not a JSON boolean, so QJsonValue::toBool() on it would give false.
inline QJsonObject userProject(qint64 uid = 501)
{
    return {{QStringLiteral("isChief"), 1},
            {QStringLiteral("alias"), QStringLiteral("新娘")},
            {QStringLiteral("user"), user(uid)}};
}

// The address ends in 1.mp3 whatever id is asked for, so samples with different ids still share
// one url.
inline QJsonObject backMusic(qint64 id = 1)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), QStringLiteral("夏日微风")},
            {QStringLiteral("url"), QStringLiteral("https://cdn.test/music/1.mp3")},
            {QStringLiteral("time"), 215}};
}

// A photo of project 7 with every field filled. Its times run in order, shooting (1716900000000),
// upload (1717000000000), selection (1718000000000), with the middle one a number and the others
// strings. The url carries the size 6000x4000 in its file name, and no separate width or height is
// given.
inline QJsonObject draft(qint64 id = 12)
{
    // exif is JSON inside a string: its quotes are escaped here, and a reader has to parse the
    // text a second time to reach a value such as ISO.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("projectId"), 7},
            {QStringLiteral("url"),
             QStringLiteral("https://cdn.test/photo/draft/0123456789abcdef0123456789abcdef-6000x4000-.jpg")},
            {QStringLiteral("originalName"), QStringLiteral("IMG_0012.jpg")},
            {QStringLiteral("size"), 2400000},
            {QStringLiteral("exif"), QStringLiteral("{\"Make\":\"Canon\",\"Model\":\"EOS R5\",\"ISO\":100}")},
            {QStringLiteral("shootingTime"), QStringLiteral("1716900000000")},
            {QStringLiteral("isRecommend"), 0},
            {QStringLiteral("status"), 1},
            {QStringLiteral("score"), 4},
            {QStringLiteral("remark"), QStringLiteral("背景人去掉")},
            {QStringLiteral("tags"), QStringLiteral("瘦脸")},
            {QStringLiteral("uploadTime"), qint64(1717000000000)},
            {QStringLiteral("selectTime"), QStringLiteral("1718000000000")},
            {QStringLiteral("selectUser"), user()}};
}

// The sparser sibling of draft(): no status, score, tags or selection, a null shootingTime and
// remark, and an exif text that is an empty object. Its upload time is a string where draft() has
// a number, and its url names an upright size, 4000x6000, against the draft's 6000x4000.
inline QJsonObject finalPhoto(qint64 id = 40)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("projectId"), 7},
            {QStringLiteral("url"),
             QStringLiteral("https://cdn.test/photo/final/fedcba9876543210fedcba9876543210-4000x6000-.jpg")},
            {QStringLiteral("originalName"), QStringLiteral("IMG_0040.jpg")},
            {QStringLiteral("size"), 3100000},
            {QStringLiteral("exif"), QStringLiteral("{}")},
            {QStringLiteral("shootingTime"), QJsonValue::Null},
            {QStringLiteral("remark"), QJsonValue::Null},
            {QStringLiteral("uploadTime"), QStringLiteral("1718100000000")}};
}

// A wallet with nothing in it: the sums are the number 0, while account and name are null rather
// than left out.
inline QJsonObject wallet()
{
    return {{QStringLiteral("photogId"), 10086},
            {QStringLiteral("account"), QJsonValue::Null},
            {QStringLiteral("name"), QJsonValue::Null},
            {QStringLiteral("income"), 0},
            {QStringLiteral("withdraw"), 0},
            {QStringLiteral("balance"), 0},
            {QStringLiteral("balanceFroze"), 0}};
}

// Its id is the photogId that other samples carry, so the two have to change together. Both times
// are numbers here, unlike project()'s, and the wallet is nested whole.
inline QJsonObject photog()
{
    return {{QStringLiteral("id"), 10086},
            {QStringLiteral("sessionToken"), QStringLiteral("tok")},
            {QStringLiteral("mobileNum"), QStringLiteral("13800138000")},
            {QStringLiteral("avatar"), QStringLiteral("https://cdn.test/a.jpg")},
            {QStringLiteral("nickname"), QStringLiteral("小青摄影")},
            {QStringLiteral("infoCover"), QStringLiteral("https://cdn.test/c.jpg")},
            {QStringLiteral("platform"), QStringLiteral("windows")},
            {QStringLiteral("storage"), 1024},
            {QStringLiteral("storageUsed"), 10},
            {QStringLiteral("lastUpdateTime"), qint64(1718000000000)},
            {QStringLiteral("createTime"), qint64(1600000000000)},
            {QStringLiteral("wallet"), wallet()}};
}

// Keyed by photogId alone, with no id of its own; msgOpen is a number like the other flags.
inline QJsonObject photogMp()
{
    return {{QStringLiteral("photogId"), 10086},
            {QStringLiteral("openId"), QStringLiteral("o-abc")},
            {QStringLiteral("msgOpen"), 1}};
}

// The portfolio's cover holds two addresses in one string, joined by a comma, where project() has
// a single one. The two tabs differ in title and action, so a reader that drops or reorders
// entries can be caught.
inline QJsonObject photogHome()
{
    return {{QStringLiteral("portfolios"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("id"), 2001},
                 {QStringLiteral("cover"), QStringLiteral("https://cdn.test/p1.jpg,https://cdn.test/p2.jpg")},
                 {QStringLiteral("title"), QStringLiteral("森系写真")}}}},
            {QStringLiteral("tabs"),
             QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("首页")}, {QStringLiteral("action"), 1}},
                        QJsonObject{{QStringLiteral("title"), QStringLiteral("套系")}, {QStringLiteral("action"), 2}}}},
            {QStringLiteral("photogId"), 10086},
            {QStringLiteral("template"), 2},
            {QStringLiteral("templatePortfolio"), 1},
            {QStringLiteral("reservable"), 1},
            {QStringLiteral("readCount"), 88}};
}

// targetId is the string "7", while projectId in draft() and projectLog() is the number 7. The
// project's title stands twice, in projectTitle and inside the message, and both repeat
// project()'s title.
inline QJsonObject noti(qint64 id = 900)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), 1},
            {QStringLiteral("photogId"), 10086},
            {QStringLiteral("targetId"), QStringLiteral("7")},
            {QStringLiteral("projectTitle"), QStringLiteral("西湖婚纱")},
            {QStringLiteral("action"), 1},
            {QStringLiteral("message"), QStringLiteral("「西湖婚纱」客户已提交选片")},
            {QStringLiteral("createTime"), QStringLiteral("1718000000000")}};
}

// cover and dialogCover are different addresses, f.jpg and fd.jpg, so that a reader mixing them up
// shows. The null url covers a festivity without a link.
inline QJsonObject festivity()
{
    return {{QStringLiteral("id"), 3},
            {QStringLiteral("title"), QStringLiteral("618 扩容季")},
            {QStringLiteral("cover"), QStringLiteral("https://cdn.test/f.jpg")},
            {QStringLiteral("desc"), QStringLiteral("存储包八折")},
            {QStringLiteral("url"), QJsonValue::Null},
            {QStringLiteral("type"), 2},
            {QStringLiteral("showDialog"), 1},
            {QStringLiteral("dialogCover"), QStringLiteral("https://cdn.test/fd.jpg")},
            {QStringLiteral("status"), 1},
            {QStringLiteral("createTime"), qint64(1718000000000)}};
}

// The version is given as the number 101 and as the text 1.1.0, which downUrl repeats in its file
// name. Nothing derives one from another, so a test that wants a different version has to set each
// of them.
inline QJsonObject version()
{
    return {{QStringLiteral("id"), 12},
            {QStringLiteral("platform"), QStringLiteral("windows")},
            {QStringLiteral("version"), 101},
            {QStringLiteral("versionName"), QStringLiteral("1.1.0")},
            {QStringLiteral("desc"), QStringLiteral("修复若干问题")},
            {QStringLiteral("downUrl"), QStringLiteral("https://download.test/qyc-1.1.0.exe")},
            {QStringLiteral("reviewStatus"), 1},
            {QStringLiteral("activeStatus"), 1}};
}

} // namespace SampleJson
