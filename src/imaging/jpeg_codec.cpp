/*
 * Decodes JPEG bytes into pixels and encodes pixels as JPEG. Each public decode passes the bytes
 * through admitted() before any decoder sees them. Plain decodes then take the size from
 * readHeader() and let readAll() fill rows supplied by a callback, while decodeUpright() first
 * picks a DCT scale and, if a real shrink remains, feeds decoded rows one at a time into it.
 * Headers and encoding go through libturbojpeg handles, pixel decoding through JpegRows. No state
 * is kept between calls.
 */
#include "imaging/jpeg_codec.h"

#include "imaging/image_geometry.h"
#include "imaging/jpeg_rows.h"
#include "imaging/picture_guard.h"

#include <QSysInfo>

#include <functional>
#include <memory>
#include <turbojpeg.h>
#include <vector>

namespace JpegCodec {

namespace {

struct HandleDeleter
{
    void operator()(void *h) const
    {
        if (h)
            tjDestroy(h);
    }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

// Format_RGB32 is one 32-bit word per pixel in native byte order, so in memory it reads B, G, R, X
// on a little-endian machine and X, R, G, B on a big-endian one.
constexpr int kPixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;

void setError(QString *error, tjhandle h)
{
    // With a null handle libturbojpeg gives its error from outside any instance, which is how a
    // failed init gets its message.
    if (error)
        *error = QString::fromLocal8Bit(tjGetErrorStr2(h));
}

const unsigned char *data(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

int scaled(int dimension, int denominator)
{
    // Rounds up, so a partial block at the edge still gives a pixel: 1001 at 1/8 is (1001 + 7) / 8
    // = 126, not 125.
    return (dimension + denominator - 1) / denominator; // TJSCALED with 1/denominator
}

bool supportedDenominator(int denominator)
{
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        if (factors[i].num == 1 && factors[i].denom == denominator)
            return true;
    }
    return false;
}

} // namespace

std::optional<Header> readHeader(QByteArrayView bytes, QString *error)
{
    Handle h(tjInitDecompress());
    if (!h) {
        setError(error, nullptr);
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    // The empty test comes first, so the library is not called at all without data.
    if (bytes.isEmpty() ||
        tjDecompressHeader3(h.get(), data(bytes), static_cast<unsigned long>(bytes.size()), &width, &height,
                            &subsampling, &colorspace) != 0 ||
        width <= 0 || height <= 0) {
        setError(error, h.get());
        return std::nullopt;
    }
    return Header{QSize(width, height), colorspace == TJCS_CMYK || colorspace == TJCS_YCCK};
}

int scaleDenominator(QSize full, QSize atLeast)
{
    if (atLeast.isEmpty())
        return 1;
    // Tried from the strongest reduction down, so the first fit is the smallest picture. For
    // 4000x3000 and at least 900x600, 8 gives 500x375, which is too small, and 4 gives 1000x750,
    // which is returned.
    for (int denominator : {8, 4, 2}) {
        if (supportedDenominator(denominator) && scaled(full.width(), denominator) >= atLeast.width() &&
            scaled(full.height(), denominator) >= atLeast.height())
            return denominator;
    }
    // Also the answer when the stored picture is itself smaller than `atLeast`: nothing here
    // scales up.
    return 1;
}

namespace {

// Every row of the decoder into the rows `line` gives (asked for once the
// decoder has started, so nothing is allocated for a file it refuses):
// libjpeg's decompressor with the bounds JpegRows sets (memory, scans, data
// that ends early), the same library and settings as libturbojpeg's own.
bool readAll(QByteArrayView bytes, JpegRows::Layout layout, int denominator, QSize expected,
             const std::function<uchar *(int y)> &line, QString *error)
{
    JpegRows rows;
    const auto failed = [&rows, error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!supportedDenominator(denominator))
        return failed(QStringLiteral("unsupported scale"));
    if (!rows.start(bytes, layout, denominator))
        return failed(rows.error());
    // The caller's rows are laid out for `expected`, so a decoder with any other size would write
    // past them or leave some unfilled.
    if (QSize(rows.width(), rows.height()) != expected)
        return failed(QStringLiteral("unexpected size"));
    // All row addresses are gathered before the first pixel is read, so one read() call can fill
    // the whole picture.
    std::vector<uchar *> lines(size_t(expected.height()));
    for (int y = 0; y < expected.height(); ++y) {
        lines[size_t(y)] = line(y);
        if (!lines[size_t(y)])
            return failed(QStringLiteral("out of memory"));
    }
    return rows.read(lines.data(), expected.height()) || failed(rows.error());
}

// The callers with bytes from outside ask PictureGuard first; asked again
// here (a millisecond for a 24 MP photo), it holds for any caller.
bool admitted(QByteArrayView bytes, QString *error)
{
    if (PictureGuard::inspect(bytes).ok())
        return true;
    if (error)
        *error = QStringLiteral("refused: broken headers, or a frame its data cannot hold");
    return false;
}

// Does not ask PictureGuard itself: both callers have passed admitted() before they get here.
QImage decodeScaled(QByteArrayView bytes, int denominator, QString *error, QImage reuse)
{
    const std::optional<Header> header = readHeader(bytes, error);
    if (!header)
        return {};
    const QSize size(scaled(header->size.width(), denominator), scaled(header->size.height(), denominator));
    QImage image;
    const auto line = [&](int y) -> uchar * {
        // readAll() asks for rows from 0 upward, so the image is made once, on the first row, and
        // later rows only point into it. `reuse` is moved so that no second reference here stops
        // its pixels from being taken over.
        if (y == 0)
            image = ImageGeometry::reusedOrNew(std::move(reuse), size, QImage::Format_RGB32);
        return image.isNull() ? nullptr : image.bits() + y * image.bytesPerLine();
    };
    if (!readAll(bytes, JpegRows::Layout::Rgb32, denominator, size, line, error))
        return {};
    return image;
}

} // namespace

QImage decodeUpright(QByteArrayView bytes, QSize full, int orientation, QSize upright, QString *error, QImage reuse)
{
    if (!admitted(bytes, error))
        return {};
    // Sizes are those of the upright picture; the pixels are turned as they are shrunk, once they are few.
    const QSize stored = ImageGeometry::orientedSize(upright, orientation);
    // Chosen against the size in stored orientation, because the decoder knows nothing of the
    // turn.
    const int denominator = scaleDenominator(full, stored);
    const QSize scaledSize(scaled(full.width(), denominator), scaled(full.height(), denominator));
    if (scaledSize != stored && ImageGeometry::shrinksByAveraging(scaledSize, stored)) {
        // Row by row from the decoder into the shrink: the decoded picture,
        // several times the result, never exists (nor its fresh memory).
        JpegRows rows;
        if (!rows.start(bytes, JpegRows::Layout::Rgb32, denominator) ||
            QSize(rows.width(), rows.height()) != scaledSize) {
            if (error)
                *error = rows.error();
            return {};
        }
        // A single row of four-byte pixels, overwritten by each read.
        std::vector<uchar> line(size_t(scaledSize.width()) * 4);
        int next = 0; // the row the decoder gives next
        const auto rowOf = [&](int y) -> const uchar * {
            uchar *out = line.data();
            // The decoder only goes forward. With `next` at 3, asking for row 5 reads rows 3, 4
            // and 5 over each other and leaves row 5 in the buffer; asking for 5 again reads
            // nothing. Rows must therefore be asked for in non-descending order, and the pointer
            // holds its row only until a later one is asked for.
            for (; next <= y; ++next) {
                if (!rows.read(&out, 1))
                    return nullptr;
            }
            return line.data();
        };
        QImage out = ImageGeometry::shrunkUpright(scaledSize, rowOf, upright, orientation, std::move(reuse));
        if (out.isNull() && error)
            *error = rows.error();
        return out;
    }
    // Reached when the decoded size already matches or the resize is not an averaging shrink.
    // `reuse` is kept for the final upright picture, so the intermediate one gets none.
    const QImage decoded = decodeScaled(bytes, denominator, error, {});
    if (decoded.isNull())
        return {};
    return ImageGeometry::resizedUpright(decoded, upright, orientation, std::move(reuse));
}

bool decodeRgbaInto(QByteArrayView bytes, uchar *pixels, int stride, QString *error)
{
    if (!admitted(bytes, error))
        return false;
    const std::optional<Header> header = readHeader(bytes, error);
    if (!header)
        return false;
    // The row offset is computed as qsizetype, since an int product can overflow: 30000 rows of
    // 120000 bytes come to 3.6 billion. Pixels are written as they are decoded, so a failure part
    // way leaves the buffer partly filled.
    return readAll(
        bytes, JpegRows::Layout::Rgba, 1, header->size,
        [pixels, stride](int y) { return pixels + qsizetype(y) * stride; }, error);
}

QImage decode(QByteArrayView bytes, int denominator, QString *error, QImage reuse)
{
    return admitted(bytes, error) ? decodeScaled(bytes, denominator, error, std::move(reuse)) : QImage();
}

QByteArray encode(const QImage &image, int quality, Chroma chroma, QString *error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("empty picture");
        return {};
    }
    const QImage::Format format = image.format();
    const bool rgba = format == QImage::Format_RGBX8888 || format == QImage::Format_RGBA8888 ||
                      format == QImage::Format_RGBA8888_Premultiplied;
    // Only formats whose byte order the encoder can be told go through unconverted; the rest are
    // first brought to RGB32. In both cases the fourth byte is passed as padding.
    const QImage pixels = rgba || format == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    Handle h(tjInitCompress());
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // `out` starts null with size 0, so the library allocates the output itself. Quality is
    // clamped rather than refused: 0 becomes 1 and 250 becomes 100.
    const int rc = tjCompress2(h.get(), pixels.constBits(), pixels.width(), int(pixels.bytesPerLine()), pixels.height(),
                               rgba ? TJPF_RGBX : kPixelFormat, &out, &size,
                               chroma == Chroma::Full444 ? TJSAMP_444 : TJSAMP_420, qBound(1, quality, 100), 0);
    // Takes ownership before `rc` is looked at, so the library's buffer is released with tjFree on
    // the failure path too.
    std::unique_ptr<unsigned char, void (*)(unsigned char *)> buffer(out, [](unsigned char *p) { tjFree(p); });
    if (rc != 0) {
        setError(error, h.get());
        return {};
    }
    // Copies the bytes, which lets the library's buffer go on return.
    return QByteArray(reinterpret_cast<const char *>(out), qsizetype(size));
}

} // namespace JpegCodec
