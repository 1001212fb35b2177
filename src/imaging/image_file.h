#pragma once

#include "imaging/exif_map.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A picture ready to upload: its bytes, their length, its pixel size and the
// EXIF values of the file it came from.
struct ImageFile
{
    QByteArray bytes;
    qint64 size = 0;
    int width = 0;
    int height = 0;
    ExifMap exif;
    // The extension of the format the bytes are in ("jpg", "png"...).
    QString extension;
};

// What an image job gives back: the picture, or why there is none.
struct ImageResult
{
    std::optional<ImageFile> image;
    QString error;               // set when `image` is absent; for the user
    bool fileUnreadable = false; // it failed on reading the file, not on its picture

    [[nodiscard]] bool ok() const { return image.has_value(); }
    static ImageResult failure(QString message) { return {std::nullopt, std::move(message)}; }
    static ImageResult unreadable(QString message) { return {std::nullopt, std::move(message), true}; }
};
