#pragma once

// exiv2 behind one door: the one-time set-up its XMP toolkit needs before
// threads use it, and the metadata the image jobs carry from a source file to
// its re-encoding. exiv2 itself lives in a module loaded on first use (its
// relocations alone cost the start-up milliseconds); without the module a
// file reads as having no tags and a re-encoding carries none.

#include "imaging/exif_map.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <string>

namespace Exiv2Module {
struct Entry;
}

namespace Exiv2Support {

// Where the program looks for the module: lib/qingyouce one folder above its own.
std::string modulePath();
// Loads the module at `path`: null, said once on the terminal and in `why`,
// when it cannot be loaded, has no entry or is of another build than the
// program's (its id is compared before anything else of it is used).
const Exiv2Module::Entry *loadModule(const std::string &path, std::string *why = nullptr);

// Loads the module, initialises the XMP toolkit with a lock and mutes exiv2's
// console messages; safe to call from any thread, does the work once. False
// when the module cannot be loaded (said once on the terminal).
bool ensureReady();

// What one read of a file's metadata gives.
struct SourceMetadata
{
    ExifMap map;                      // the ten values, before the XMP rating is applied
    int orientation = 1;              // EXIF orientation, 1..8
    std::shared_ptr<const void> exif; // the whole EXIF block, to carry into a re-encoding; null when none
    QByteArray icc;                   // the colour profile, if any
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
