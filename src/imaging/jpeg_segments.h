#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What the program reads of a JPEG's segments itself, each in one pass over
// its headers (never the square of their number, as libjpeg's saved list and
// exiv2's joined profile cost): how the photo stands, its colour profile, and
// the few segments exiv2 is given to read its tags from.
namespace JpegSegments {

// The EXIF orientation (1..8) of a JPEG: the Orientation entry of the first
// directory of its first EXIF block, as a SHORT or LONG. 1 when there is
// none, when the value is out of range, or when the directory claims more
// entries than its block holds (a damaged block says nothing). The one
// reading of how a photo stands, for every path that turns one.
[[nodiscard]] int orientation(QByteArrayView jpeg);

// The colour profile of a JPEG: its ICC_PROFILE segments (APP2) joined in
// the order their numbers give; empty when there is none, or when they do
// not number 1..n of one count without gaps or twins.
[[nodiscard]] QByteArray iccProfile(QByteArrayView jpeg);

// A small JPEG holding only the start marker, the JPEG's first EXIF block
// and its XMP packet (APP1 segments), then the end marker: what exiv2 reads
// the tags from. Empty when `jpeg` is not a JPEG.
[[nodiscard]] QByteArray tagSegments(QByteArrayView jpeg);

} // namespace JpegSegments
