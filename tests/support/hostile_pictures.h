#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>
#include <vector>

// Small pictures that claim more than they hold, made by the tests: real
// JPEGs, PNGs, GIFs and BMPs with one header field changed, the way a
// damaged or hostile file arrives in a photographer's folder or from a
// picture address.
namespace HostilePictures {

enum class Coding
{
    Baseline,
    Progressive,
    ComponentScans,          // sequential, one component a scan (read in several scans, like progressive)
    Cmyk,                    // Adobe CMYK (stored as YCCK), as Photoshop writes it
    Progressive444,          // progressive with full-size chroma, as an editor's highest qualities write it
    ProgressiveCmyk,         // CMYK in libjpeg's 18 progressive scans
    Arithmetic,              // arithmetic-coded, as `jpegtran -arithmetic` writes it
    ArithmeticProgressive444 // arithmetic-coded progressive 4:4:4, as `jpegtran -arithmetic -progressive` writes it
};

// How writeJpeg writes a JPEG: libjpeg's encoder with these settings.
struct JpegSpec
{
    // Fills row `y`: `components` bytes a pixel (grey; R, G, B; or C, M, Y, K inverted, as Adobe stores it).
    using Row = std::function<void(int y, uchar *row)>;
    QSize size;
    int components = 3; // 1 grey, 3 RGB (stored as YCbCr), 4 CMYK (stored as YCCK with Adobe's marker)
    int quality = 85;
    bool full444 = false; // full-size chroma; else libjpeg's 4:2:0
    int lumaAcross = 1;   // 2: 4:2:2 (unless full444)
    bool progressive = false;
    bool arithmetic = false;
    bool optimize = false; // Huffman tables made for the picture
    // A scan script of its own, one component a scan; empty: libjpeg's.
    struct Scan
    {
        int component = 0;
        int ss = 0, se = 63, ah = 0, al = 0; // spectral selection, successive approximation
    };
    std::vector<Scan> scans;
    Row row;
};
// The one JPEG writer of the tests and the benchmarks.
[[nodiscard]] QByteArray writeJpeg(const JpegSpec &spec);

// A real photo-like JPEG of `size` pixels in `coding`.
[[nodiscard]] QByteArray jpeg(QSize size, Coding coding);
// The same bytes with the frame header's size set to `claimed`.
[[nodiscard]] QByteArray claimingSize(QByteArray jpeg, QSize claimed);
// A progressive JPEG with its last scan repeated until it has `scans` scans.
[[nodiscard]] QByteArray withScans(const QByteArray &progressive, int scans);
// `jpeg` with `bytes` of entropy-coded data added to its first scan: a
// file that holds data enough for its frame, whatever the data is.
[[nodiscard]] QByteArray paddedScan(QByteArray jpeg, qsizetype bytes);
// A flat grey progressive JPEG of `size` in `scans` scans (4 to 128): the DC
// in one scan, then each AC coefficient alone, in halves refined after;
// Huffman-coded, or arithmetic-coded (a few hundred bytes, whatever its size).
[[nodiscard]] QByteArray flatProgressive(QSize size, int scans, bool arithmetic = false);
// `jpeg` with `count` segments of `marker` (0xFE a comment, 0xE0 + n an
// APPn) holding `body` each, right after its start.
[[nodiscard]] QByteArray withSegments(const QByteArray &jpeg, int marker, int count, const QByteArray &body = {});
// `jpeg` with a colour profile of `bytes` split over `segments` APP2
// segments (ICC_PROFILE, numbered), right after its start.
[[nodiscard]] QByteArray withProfile(const QByteArray &jpeg, qsizetype bytes, int segments);
// `jpeg` with an EXIF block holding only `orientation`, its directory
// claiming `claimedEntries` entries (0: the one it holds).
[[nodiscard]] QByteArray withOrientation(const QByteArray &jpeg, int orientation, int claimedEntries = 0);
// A flat white JPEG of `size` in `coding` with a photo-like patch of a
// twentieth of it in its middle: as little as a high-key product shot holds.
[[nodiscard]] QByteArray mostlyWhite(QSize size, Coding coding);

// A 20 x 10 PNG whose first chunk after the header (an iTXt) says it is
// `claimed` bytes long, 116 bytes in all.
[[nodiscard]] QByteArray pngWithLongChunk(quint32 claimed);
// A real 20 x 10 PNG whose header claims `claimed`.
[[nodiscard]] QByteArray pngClaiming(QSize claimed);

// Text chunks, as editors and other programs write them.
enum class Text
{
    Compressed,              // zTXt
    CompressedInternational, // iTXt, compressed
    Plain                    // tEXt
};
// A real 20 x 10 PNG with `chunks` text chunks before its data, each of
// `bytes` letters (deflated as far as they go when compressed): a few
// kilobytes a chunk that ask megabytes of a reader that keeps its texts.
[[nodiscard]] QByteArray pngWithTexts(Text kind, int chunks, qsizetype bytes);
// A real 20 x 10 PNG whose colour profile (iCCP) says it is `bytes` long:
// a real sRGB-like header, then zeros, deflated.
[[nodiscard]] QByteArray pngWithProfile(qsizetype bytes);
// A flat PNG of `size` (`depth` bits a sample, `colourType` as PNG numbers
// them: 0 grey, 2 RGB, 3 a palette, 4 grey and alpha, 6 RGBA), interlaced
// or not, deflated as it is written: a few kilobytes for many megapixels.
[[nodiscard]] QByteArray flatPng(QSize size, int depth, int colourType, bool interlaced = false);
// A real grey GIF of `size` (its LZW codes uncompressed: Qt writes no GIF).
[[nodiscard]] QByteArray gif(QSize size);
// A GIF with a 1 x 1 frame on a logical screen of `screen`.
[[nodiscard]] QByteArray gifOnScreen(QSize screen);
// A BMP header claiming `size`: plain rows with none of them there, or
// run-length coded rows that end at once.
[[nodiscard]] QByteArray bmpClaiming(QSize size, bool runLength);
// A run-length coded 8-bit BMP of `size` whose rows are each one run of white
// (a blank scanned page): all its data there.
[[nodiscard]] QByteArray bmpBlankPage(QSize size);
// A GIF of `screen` whose one frame fills it with `coded` bytes of LZW data
// (clear codes: a reader draws nothing of it).
[[nodiscard]] QByteArray gifHolding(QSize screen, qsizetype coded);

} // namespace HostilePictures
