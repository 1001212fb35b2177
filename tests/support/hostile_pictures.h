#pragma once

#include <QByteArray>
#include <QSize>

// Small pictures that claim more than they hold, made by the tests: real
// JPEGs, PNGs, GIFs and BMPs with one header field changed, the way a
// damaged or hostile file arrives in a photographer's folder or from a
// picture address.
namespace HostilePictures {

enum class Coding
{
    Baseline,
    Progressive,
    ComponentScans, // sequential, one component a scan (read in several scans, like progressive)
    Cmyk            // Adobe CMYK (stored as YCCK), as Photoshop writes it
};

// A real photo-like JPEG of `size` pixels in `coding`.
[[nodiscard]] QByteArray jpeg(QSize size, Coding coding);
// The same bytes with the frame header's size set to `claimed`.
[[nodiscard]] QByteArray claimingSize(QByteArray jpeg, QSize claimed);
// A progressive JPEG with its last scan repeated until it has `scans` scans.
[[nodiscard]] QByteArray withScans(const QByteArray &progressive, int scans);

// A 20 x 10 PNG whose first chunk after the header (an iTXt) says it is
// `claimed` bytes long, 116 bytes in all.
[[nodiscard]] QByteArray pngWithLongChunk(quint32 claimed);
// A real 20 x 10 PNG whose header claims `claimed`.
[[nodiscard]] QByteArray pngClaiming(QSize claimed);
// A real grey GIF of `size` (its LZW codes uncompressed: Qt writes no GIF).
[[nodiscard]] QByteArray gif(QSize size);
// A GIF with a 1 x 1 frame on a logical screen of `screen`.
[[nodiscard]] QByteArray gifOnScreen(QSize screen);
// A BMP header claiming `size`: plain rows with none of them there, or
// run-length coded rows that end at once.
[[nodiscard]] QByteArray bmpClaiming(QSize size, bool runLength);

} // namespace HostilePictures
