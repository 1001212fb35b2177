#pragma once

#include "model/project_simple.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A client's paid order on a project: the photographer's income. Money in fen.
struct ProjectOrder
{
    QString id; // a text, also when it holds digits
    qint64 amount = 0;
    qint64 payTime = 0;
    qint64 statusWithdraw = 0; // 0 not yet paid out, 1 paid out
    qint64 type = 0;           // 1 extra photos, 2 negatives' download, 3 finals' download
    ProjectSimple project;

    static std::optional<ProjectOrder> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProjectOrder)
