#pragma once

// What the exiv2 module (libqingyouce-exiv2.so, loaded on first use so that the
// start-up does not pay for exiv2's relocations) and the program share: its
// entry points, in Qt's and the standard library's types only. Both sides
// carry kBuildId, made at configure time from this header, the compiler and
// Qt; the program reads the module's before it looks for anything else in
// it, so a module of another build (a package upgraded under a running
// program) is never handed a structure of another layout.

#include "exiv2_module_id.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace Exiv2Module {

inline constexpr char kBuildId[] = QYC_EXIV2_MODULE_ID;
inline constexpr char kFileName[] = "libqingyouce-exiv2.so";
inline constexpr char kBuildIdName[] = "qingyouce_exiv2_build_id"; // a C string
inline constexpr char kEntryName[] = "qingyouce_exiv2_entry";

struct Tag
{
    const char *mapKey;
    const char *exifKey;
};

// Where each of the ten values lives in the EXIF block.
inline constexpr Tag kTags[] = {
    {"Make", "Exif.Image.Make"},
    {"Model", "Exif.Image.Model"},
    {"Software", "Exif.Image.Software"},
    {"ExposureTime", "Exif.Photo.ExposureTime"},
    {"FNumber", "Exif.Photo.FNumber"},
    {"ISOSpeedRatings", "Exif.Photo.ISOSpeedRatings"},
    {"DateTimeOriginal", "Exif.Photo.DateTimeOriginal"},
    {"Rating", "Exif.Image.Rating"},
    {"ExifImageWidth", "Exif.Photo.PixelXDimension"},
    {"ExifImageLength", "Exif.Photo.PixelYDimension"},
};
inline constexpr int kTagCount = int(std::size(kTags));

struct Read
{
    std::array<std::optional<QString>, kTagCount> values; // in kTags' order
    int orientation = 1;
    std::shared_ptr<const void> exif; // the module's copy of the EXIF block; null when there is none
    QByteArray icc;
};

struct Entry
{
    void (*ensureReady)();
    void (*read)(QByteArrayView bytes, Read &out);
    QByteArray (*carryInto)(const QByteArray &jpeg, const void *exif, int orientation, const QByteArray &icc, int width,
                            int height, bool pixelsTurned);
};

} // namespace Exiv2Module

using Exiv2ModuleEntryFn = const Exiv2Module::Entry *(*)();
