#pragma once

// exiv2 behind one door: its headers (0.27 still uses std::auto_ptr), the
// one-time set-up its XMP toolkit needs before threads use it, and the
// metadata the image jobs carry from a source file to its re-encoding.
// Only the imaging sources include this.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "imaging/exif_map.h"

#include <QByteArray>
#include <QByteArrayView>

namespace Exiv2Support {

// Initialises the XMP toolkit with a lock and mutes exiv2's console messages;
// safe to call from any thread, does the work once.
void ensureReady();

// What one read of a file's metadata gives.
struct SourceMetadata
{
    ExifMap map;          // the ten values, before the XMP rating is applied
    int orientation = 1;  // EXIF orientation, 1..8
    Exiv2::ExifData exif; // the whole EXIF block, to carry into a re-encoding
    QByteArray icc;       // the colour profile, if any
};

// Never throws: an unreadable or unknown format gives an empty result.
SourceMetadata read(QByteArrayView bytes);

// Writes `source`'s EXIF block and colour profile into the JPEG `jpeg` of
// `width` x `height` pixels: orientation 1 (the pixels are already turned) and
// the new pixel size. Gives `jpeg` unchanged when there is nothing to carry or
// exiv2 cannot write it. With `pixelsTurned` false the source's orientation
// stays (its pixels were re-encoded as they lay).
QByteArray carryInto(const QByteArray &jpeg, const SourceMetadata &source, int width, int height,
                     bool pixelsTurned = true);

} // namespace Exiv2Support
