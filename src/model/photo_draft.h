#pragma once

#include "model/user.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A draft photo of a project in the cloud store, with the client's pick,
// remark and tags. Users change isRecommend, status, remark and tags in place
// after a successful request.
struct PhotoDraft
{
    qint64 id = 0;
    qint64 projectId = 0;
    QString url;          // its object key carries the pixel size
    QString originalName; // the file's name when uploaded
    qint64 size = 0;      // bytes
    QJsonObject exif;     // EXIF tag name -> value; sent as JSON text
    qint64 isRecommend = 0;
    qint64 status = 0; // 1 picked by a client
    qint64 score = 0;  // star rating, 0 for none
    std::optional<QString> remark;
    std::optional<QString> tags; // joined by ","
    qint64 uploadTime = 0;
    std::optional<qint64> selectTime;
    std::optional<User> selectUser; // absent for a pick made at the desk

    [[nodiscard]] bool isPicked() const { return status == 1; }
    [[nodiscard]] bool recommended() const { return isRecommend == 1; }

    static std::optional<PhotoDraft> fromJson(const QJsonObject &json);
    // The keys fromJson reads, "exif" again as JSON text.
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(PhotoDraft)
