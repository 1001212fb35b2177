#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The body of a global watermark preset save (portfolios and packages alike).
struct WatermarkPresetForm
{
    bool watermarkCheck = false;
    qint64 captureCheck = 0;                // the preset's statusCapture as loaded
    std::optional<qint64> watermarkType;    // null when the preset has none
    std::optional<qint64> watermarkOpacity; // null when the preset has none
    std::optional<QString> watermark;       // a picture uploaded in the dialog

    // Switches go as 1 and 0; the watermark's values only while it is on.
    [[nodiscard]] QJsonObject toBody() const
    {
        QJsonObject body{
            {QStringLiteral("watermarkCheck"), watermarkCheck ? 1 : 0},
            {QStringLiteral("captureCheck"), captureCheck},
        };
        if (watermarkCheck) {
            body.insert(QStringLiteral("watermarkType"),
                        watermarkType ? QJsonValue(*watermarkType) : QJsonValue(QJsonValue::Null));
            body.insert(QStringLiteral("watermarkOpacity"),
                        watermarkOpacity ? QJsonValue(*watermarkOpacity) : QJsonValue(QJsonValue::Null));
            if (watermark)
                body.insert(QStringLiteral("watermark"), *watermark);
        }
        return body;
    }
};
