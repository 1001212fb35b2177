#pragma once

#include "imaging/exif_map.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QSize>

#include <optional>

// Reading what a photo says about itself: its EXIF values, its star rating
// from the XMP packet, and when it was taken. Safe on any thread.

// The ten EXIF values of a picture's bytes (JPEG, PNG, TIFF and the other
// formats exiv2 knows; anything else gives ten absent values). "Rating" is
// then taken from the XMP packet when there is one; a broken packet is ignored.
[[nodiscard]] ExifMap getExifMap(QByteArrayView bytes);
// The same in the imaging pool, for callers on the UI loop.
[[nodiscard]] QFuture<ExifMap> getExifMapAsync(QByteArray bytes);

// The pixel size a viewer shows (EXIF orientation applied), read from the
// headers without decoding the pixels; nothing when the bytes are no picture
// PictureGuard takes, or hold less than their headers claim.
[[nodiscard]] std::optional<QSize> readUprightSize(QByteArrayView bytes);

// Position of the first occurrence of `pattern` in `bytes` at or after
// `start`, or -1.
[[nodiscard]] qsizetype findIndexOf(QByteArrayView bytes, QByteArrayView pattern, qsizetype start = 0);

// "DateTimeOriginal" ("2023:05:01 12:34:56") as milliseconds since the epoch,
// read in the computer's time zone; nothing when absent or unreadable.
[[nodiscard]] std::optional<qint64> getShootingTime(const ExifMap &exif);

// Applies the XMP packet found in `bytes` to `exif`'s "Rating": the first
// "xmp:Rating" element's text, else the first "rdf:Description"'s "xmp:Rating"
// attribute (absent without one). No packet or broken XML changes nothing.
void applyXmpRating(QByteArrayView bytes, ExifMap &exif);
