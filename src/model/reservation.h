#pragma once

#include "model/combo.h"
#include "model/schedule.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A client's booking made in the mini-program.
struct Reservation
{
    qint64 id = 0;
    qint64 userId = 0;
    QString name;
    std::optional<OpenTime> openTime; // the slot booked
    QString mobile;
    std::optional<qint64> time; // the booked day and time, sent as digit text
    qint64 status = 0;          // 0 待处理, 1 已接受, 2 已拒绝
    std::optional<QString> remark;
    std::optional<ComboSimple> combo;
    qint64 createTime = 0;
    std::optional<qint64> planId; // the plan made from it

    static std::optional<Reservation> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(Reservation)
