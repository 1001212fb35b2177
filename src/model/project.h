#pragma once

#include <QColor>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A shoot: its photo counts, picking settings, prices and status flags. Times
// in milliseconds since the epoch, storage in KB, prices in fen. Users change a
// loaded project in place after a successful request (title, picked count,
// order type, lock).
struct Project
{
    qint64 id = 0;
    QString title;
    qint64 draftPhotoCount = 0;
    qint64 draftPhotoSelectCount = 0;
    qint64 finalPhotoCount = 0;
    qint64 size = 0; // KB
    QString cover;   // a photo's url
    std::optional<QString> password;
    std::optional<qint64> limit; // most clients who may pick; nothing for no limit
    qint64 orderType = 1;        // 1 shooting time, 2 file name, 3 random
    qint64 mode = 0;             // sent back unchanged by the settings
    std::optional<QString> watermark;
    qint64 watermarkType = 1; // 1 centred, 2 tiled
    qint64 watermarkOpacity = 0;
    qint64 statusCapture = 0;
    qint64 statusRemark = 0;
    std::optional<QString> tags; // joined by ","
    std::optional<qint64> basicServiceNum;
    std::optional<qint64> addServiceType; // 1 per photo, 2 packages, 3 both
    std::optional<QString> addServicePrice;
    qint64 downEnable = 0;
    std::optional<QString> music;
    std::optional<QString> negativeDnUrl;
    std::optional<QString> negativePwd;
    std::optional<qint64> negativePrice;
    std::optional<qint64> finalPrice;
    qint64 status = 1;        // 1, 2 待选片, 3 已选片, 4 已分片, 5 已精修, 6 已完成
    qint64 statusRemoved = 0; // 1 while in the recycle bin
    qint64 statusLocked = 0;
    qint64 statusNegative = 0; // a client paid for the negatives when > 0
    qint64 statusFinal = 0;    // a client paid for the finals when > 0
    qint64 lastUpdateTime = 0;
    qint64 createTime = 0;

    [[nodiscard]] bool isLocked() const { return statusLocked > 0; }
    [[nodiscard]] bool isRemoved() const { return statusRemoved == 1; }
    // Colour of the status mark of a project card.
    [[nodiscard]] QColor statusColor() const { return statusColorOf(status); }
    [[nodiscard]] QString statusText() const { return statusTextOf(status); }

    // Shared with the records that carry a project's status (plans, orders).
    static QColor statusColorOf(qint64 status);
    // "待选片", "已选片", ...; empty for an unknown status.
    static QString statusTextOf(qint64 status);

    static std::optional<Project> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(Project)
