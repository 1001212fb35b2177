#pragma once

#include <QJsonObject>
#include <QString>

// Texts the photo panes, their drawer and the gallery show of a photo.
namespace PhotoTexts {

// The card's tooltip: camera, shutter, aperture and ISO from the EXIF map,
// "未知" for each one missing.
[[nodiscard]] QString exifTooltip(const QJsonObject &exif);
// "2024-05-10 14:03" (local time).
[[nodiscard]] QString time(qint64 ms);
// "已选择" row's value: "3张".
[[nodiscard]] QString count(int n);
// Whether the photo is wider than high, by the pixel size its address carries.
[[nodiscard]] bool isLandscape(const QString &url);

} // namespace PhotoTexts
