#pragma once

#include <QJsonObject>
#include <QMetaType>

#include <optional>

// The photographer's binding to the WeChat official account.
struct PhotogMp
{
    qint64 msgOpen = 0; // 1 while message reminders are on

    [[nodiscard]] bool isMsgOpen() const { return msgOpen == 1; }

    static std::optional<PhotogMp> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(PhotogMp)
