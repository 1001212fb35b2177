#pragma once

#include <QColor>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// Status marks of a project: 1 or 2 待选片, 3 已选片, 4 已分片, 5 已精修, 6 已完成.
namespace ProjectStatus {
// The text of a status; empty for any other value or none.
[[nodiscard]] QString text(std::optional<qint64> status);
// ARGB colour of a status mark; white at 20 % for any other value or none.
[[nodiscard]] QColor color(std::optional<qint64> status);
inline constexpr QRgb kNoStatusRgba = 0x33FFFFFF;
} // namespace ProjectStatus

// The project summary nested in plans and in the wallet's orders.
struct ProjectSimple
{
    qint64 id = 0;
    QString title;
    QString cover;
    std::optional<qint64> status;
    qint64 statusRemoved = 0;

    [[nodiscard]] QColor statusColor() const { return ProjectStatus::color(status); }

    static std::optional<ProjectSimple> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProjectSimple)
