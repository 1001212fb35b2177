#include "model/project.h"

#include "model/json_reader.h"

namespace {
// Project status colours, 0xAARRGGBB.
constexpr QRgb kWaiting = 0xFF00E64B;
constexpr QRgb kPicked = 0xFF52BEFF;
constexpr QRgb kSplit = 0xFFD69AFF;
constexpr QRgb kDone = 0xFF555555;
constexpr QRgb kUnknown = 0x33FFFFFF; // white at 20 %
} // namespace

QColor Project::statusColorOf(qint64 status)
{
    switch (status) {
    case 1:
    case 2:
        return QColor::fromRgba(kWaiting);
    case 3:
        return QColor::fromRgba(kPicked);
    case 4:
        return QColor::fromRgba(kSplit);
    case 5:
    case 6:
        return QColor::fromRgba(kDone);
    default:
        return QColor::fromRgba(kUnknown);
    }
}

QString Project::statusTextOf(qint64 status)
{
    switch (status) {
    case 1:
    case 2:
        return QStringLiteral("待选片");
    case 3:
        return QStringLiteral("已选片");
    case 4:
        return QStringLiteral("已分片");
    case 5:
        return QStringLiteral("已精修");
    case 6:
        return QStringLiteral("已完成");
    default:
        return {};
    }
}

std::optional<Project> Project::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Project p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.title = r.reqText(QStringLiteral("title"));
    p.draftPhotoCount = r.reqInt(QStringLiteral("draftPhotoCount"));
    p.draftPhotoSelectCount = r.reqInt(QStringLiteral("draftPhotoSelectCount"));
    p.finalPhotoCount = r.reqInt(QStringLiteral("finalPhotoCount"));
    p.size = r.reqInt(QStringLiteral("size"));
    p.cover = r.reqText(QStringLiteral("cover"));
    p.password = r.optText(QStringLiteral("password"));
    p.limit = r.optInt(QStringLiteral("limit"));
    p.orderType = r.reqInt(QStringLiteral("orderType"));
    p.mode = r.reqInt(QStringLiteral("mode"));
    p.watermark = r.optText(QStringLiteral("watermark"));
    p.watermarkType = r.reqInt(QStringLiteral("watermarkType"));
    p.watermarkOpacity = r.reqInt(QStringLiteral("watermarkOpacity"));
    p.statusCapture = r.reqInt(QStringLiteral("statusCapture"));
    p.statusRemark = r.reqInt(QStringLiteral("statusRemark"));
    p.tags = r.optText(QStringLiteral("tags"));
    p.basicServiceNum = r.optInt(QStringLiteral("basicServiceNum"));
    p.addServiceType = r.optInt(QStringLiteral("addServiceType"));
    p.addServicePrice = r.optText(QStringLiteral("addServicePrice"));
    p.downEnable = r.reqInt(QStringLiteral("downEnable"));
    p.music = r.optText(QStringLiteral("music"));
    p.negativeDnUrl = r.optText(QStringLiteral("negativeDnUrl"));
    p.negativePwd = r.optText(QStringLiteral("negativePwd"));
    p.negativePrice = r.optInt(QStringLiteral("negativePrice"));
    p.finalPrice = r.optInt(QStringLiteral("finalPrice"));
    p.status = r.reqInt(QStringLiteral("status"));
    p.statusRemoved = r.reqInt(QStringLiteral("statusRemoved"));
    p.statusLocked = r.reqInt(QStringLiteral("statusLocked"));
    p.statusNegative = r.intOr(QStringLiteral("statusNegative"), 0);
    p.statusFinal = r.intOr(QStringLiteral("statusFinal"), 0);
    p.lastUpdateTime = r.reqIntOrText(QStringLiteral("lastUpdateTime"));
    p.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    return r.finish(std::move(p));
}
