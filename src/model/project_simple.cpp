/*
 * Maps a project's status number to its label and its colour, and reads the short project record
 * that carries the number. Both mappings fold an absent status into 0, which no case lists, so it
 * takes the same default as an unknown number.
 */
#include "model/project_simple.h"

#include "model/json_reader.h"

QString ProjectStatus::text(std::optional<qint64> status)
{
    switch (status.value_or(0)) {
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

QColor ProjectStatus::color(std::optional<qint64> status)
{
    QRgb rgba = kNoStatusRgba;
    switch (status.value_or(0)) {
    case 1:
    case 2:
        rgba = 0xFF00E64B;
        break;
    case 3:
        rgba = 0xFF52BEFF;
        break;
    case 4:
        rgba = 0xFFD69AFF;
        break;
    // 5 and 6 share one grey although text() words them differently, so the colour alone cannot
    // tell them apart.
    case 5:
    case 6:
        rgba = 0xFF555555;
        break;
    default:
        break;
    }
    // fromRgba keeps the alpha byte, which kNoStatusRgba needs; the QColor(QRgb) constructor would
    // ignore it and give opaque white.
    return QColor::fromRgba(rgba);
}

std::optional<ProjectSimple> ProjectSimple::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    ProjectSimple p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.title = r.reqText(QStringLiteral("title"));
    p.cover = r.reqText(QStringLiteral("cover"));
    p.status = r.optInt(QStringLiteral("status"));
    p.statusRemoved = r.reqInt(QStringLiteral("statusRemoved"));
    return r.finish(std::move(p));
}
