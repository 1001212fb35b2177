#pragma once

#include "model/combo.h"
#include "model/project_simple.h"

#include <QColor>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A planned shoot of the schedule. Price in fen, time in milliseconds.
struct Plan
{
    qint64 id = 0;
    QString name;   // the client's
    QString mobile; // the client's
    qint64 time = 0;
    std::optional<qint64> price;
    std::optional<QString> address;
    qint64 status = 0;    // 0 待拍摄, 1 已拍摄, 2 已结束
    qint64 payStatus = 0; // 0 未付款, 1 已付定金, 2 已付全款
    std::optional<QString> remark;
    std::optional<ComboSimple> combo;
    std::optional<ProjectSimple> project; // the bound project

    // The bound project's status when there is one, else the plan's own.
    [[nodiscard]] QString statusDesc() const;
    [[nodiscard]] QColor statusColor() const;
    // "未付款", "已付定金", "已付全款"; empty for any other state.
    [[nodiscard]] QString payStatusDesc() const;

    static std::optional<Plan> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(Plan)
