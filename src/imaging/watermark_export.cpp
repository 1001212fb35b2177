#include "imaging/watermark_export.h"

#include "imaging/compress_image.h"
#include "imaging/decode_budget.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_segments.h"
#include "imaging/jpeg_strips.h"
#include "imaging/page_buffer.h"
#include "imaging/picture_guard.h"
#include "imaging/png_rows.h"
#include "imaging/watermark_marks.h"
#include "imaging/watermark_pattern.h"
#include "imaging/work_pools.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>
#include <new>
#include <vector>

using namespace WatermarkMarks;

namespace {

const QString kEncodeFailed = QStringLiteral("JPEG编码失败");
const QString kNoPixels = QStringLiteral("未能生成图片");

// The canvas keeps the encoder's byte order, so its bytes are the result.
constexpr QImage::Format kCanvasFormat = QImage::Format_RGBA8888_Premultiplied;
constexpr int kQuality = 100;

// A photo file as read, before any of its pixels are.
struct Photo
{
    enum class Kind
    {
        Jpeg,  // decoded by libjpeg band by band (RGB, grey and CMYK alike)
        Png,   // decoded by libpng row by row
        Other, // GIF and BMP, decoded whole by Qt's reader of the format the guard saw
    };
    QByteArray bytes;
    QSize upright;
    int orientation = 1;
    Kind kind = Kind::Other;
    const char *format = ""; // as Qt's reader knows it
    QString error;
    DecodeBudget::Reservation held; // its share of the memory all decodes have
};

Photo failed(QString error)
{
    Photo photo;
    photo.error = std::move(error);
    return photo;
}

// How the photo becomes the result: whole on a canvas, or band by band.
enum class Rendering
{
    Whole,
    Bands
};

Photo inspect(const WatermarkJob &job, Rendering rendering)
{
    Photo photo;
    bool notAFile = false;
    std::optional<QByteArray> bytes = job.photoFolder >= 0 ? readEntry(job.photoFolder, job.photoName, &notAFile)
                                                           : readFile(job.photoPath, &notAFile);
    if (!bytes || bytes->isEmpty())
        return failed(notAFile ? kNotAFile : kUnreadable);
    photo.bytes = std::move(*bytes);
    const PictureGuard::Verdict seen = PictureGuard::inspect(photo.bytes, kMaxSourcePixels);
    if (!seen.ok())
        return failed(seen.refusal == PictureGuard::Refusal::TooLarge ? PictureGuard::tooLargeText(seen)
                                                                      : kUndecodable);
    photo.format = seen.qtFormat();
    if (seen.format == PictureGuard::Format::Jpeg) {
        photo.orientation = JpegSegments::orientation(photo.bytes); // only a JPEG says how it stands
        photo.kind = Photo::Kind::Jpeg;
    } else if (seen.format == PictureGuard::Format::Png) {
        photo.kind = Photo::Kind::Png;
    }
    photo.upright = ImageGeometry::orientedSize(seen.size, photo.orientation);
    // Its share of the memory all decodes have: band by band, a photo on its
    // side decoded into strips (three bytes a pixel) and the file (at most a
    // byte and a half a pixel) with the bands that wait to be joined; whole,
    // the canvas, and GIF and BMP decoded beside it first.
    const qint64 pixels = qint64(seen.size.width()) * seen.size.height();
    const bool bands = rendering == Rendering::Bands && photo.kind != Photo::Kind::Other;
    const qint64 pictures = bands ? pixels * (photo.orientation >= 5 ? 6 : 3)
                                  : pixels * (photo.kind == Photo::Kind::Other ? 8 : 4) +
                                        (rendering == Rendering::Bands ? pixels * 3 / 2 : 0);
    const qint64 need = DecodeBudget::need(seen, photo.bytes.size(), pictures);
    photo.held = DecodeBudget::reserve(need);
    if (!photo.held.granted())
        return failed(DecodeBudget::tooLargeText(seen.size, need));
    return photo;
}

// The photo, upright, in the bytes that become the result.
struct Canvas
{
    QByteArray bytes;
    int width = 0;
    int height = 0;

    bool allocate(QSize size)
    {
        width = size.width();
        height = size.height();
        bytes = QByteArray(qsizetype(width) * height * 4, Qt::Uninitialized);
        return bytes.size() == qsizetype(width) * height * 4;
    }
    [[nodiscard]] uchar *rows() { return reinterpret_cast<uchar *>(bytes.data()); }
};

// Decodes the photo whole into `canvas`. JPEGs and PNGs are decoded straight
// into it (JPEGs turned on the way); GIF and BMP through a picture of their own.
QString loadPhoto(const Photo &photo, Canvas &canvas)
{
    if (photo.kind == Photo::Kind::Jpeg) {
        if (!canvas.allocate(photo.upright))
            return kOutOfMemory;
        return JpegStrips::decodeUprightInto(photo.bytes, photo.orientation, canvas.rows(), qsizetype(canvas.width) * 4)
                   ? QString()
                   : kUndecodable;
    }
    if (photo.kind == Photo::Kind::Png) {
        PngRows rows;
        if (!rows.start(photo.bytes, PngRows::Layout::RgbaPremultiplied) ||
            QSize(rows.width(), rows.height()) != photo.upright)
            return kUndecodable;
        if (!canvas.allocate(photo.upright))
            return kOutOfMemory;
        std::vector<uchar *> lines(size_t(canvas.height));
        for (int y = 0; y < canvas.height; ++y)
            lines[size_t(y)] = canvas.rows() + qsizetype(y) * canvas.width * 4;
        return rows.read(lines.data(), canvas.height) ? QString() : kUndecodable;
    }
    QImage decoded;
    QBuffer buffer;
    buffer.setData(photo.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, photo.format);
    if (!reader.read(&decoded))
        return kUndecodable;
    decoded.convertTo(kCanvasFormat);
    if (decoded.isNull() || !canvas.allocate(decoded.size()))
        return kOutOfMemory;
    const qsizetype row = qsizetype(canvas.width) * 4;
    for (int y = 0; y < canvas.height; ++y)
        std::memcpy(canvas.bytes.data() + y * row, decoded.constScanLine(y), size_t(row));
    return {};
}

WatermarkPattern::Made patternFor(const WatermarkJob &job, QSize canvas)
{
    return job.patterns ? job.patterns->patternFor(job, canvas) : WatermarkPattern::make(job, canvas);
}

// The photo decoded whole with the marks on it.
WatermarkResult renderWhole(const WatermarkJob &job, const Photo &photo)
{
    Canvas canvas;
    if (QString error = loadPhoto(photo, canvas); !error.isEmpty())
        return WatermarkResult::failure(error);
    const WatermarkPattern::Made made = patternFor(job, QSize(canvas.width, canvas.height));
    if (!made.pattern)
        return WatermarkResult::failure(made.error);
    made.pattern->paintRows(canvas.rows(), qsizetype(canvas.width) * 4, 0, canvas.height);
    return {{canvas.width, canvas.height, std::move(canvas.bytes)}, {}};
}

} // namespace

WatermarkResult renderWatermark(const WatermarkJob &job)
{
    try {
        const Photo photo = inspect(job, Rendering::Whole);
        if (!photo.error.isEmpty())
            return WatermarkResult::failure(photo.error);
        return renderWhole(job, photo);
    } catch (const std::bad_alloc &) {
        return WatermarkResult::failure(kOutOfMemory);
    }
}

WatermarkJpeg encodeWatermark(const WatermarkJob &job)
{
    const auto stage = [&job](WatermarkStage s) {
        if (job.stages)
            job.stages(s);
    };
    try {
        stage(WatermarkStage::Reading);
        Photo photo = inspect(job, Rendering::Bands);
        if (!photo.error.isEmpty())
            return {{}, photo.error};
        if (photo.kind != Photo::Kind::Other) {
            // A photo on its side has its marks drawn while it is decoded: it paints nothing before then.
            const bool marksAlongside = photo.orientation >= 5;
            WatermarkPattern::Made made;
            const auto drawMarks = [&] {
                const DecodeBudget::OnBehalf forThePhoto; // a mark picture never waits on the photo's share
                made = patternFor(job, photo.upright);
            };
            if (!marksAlongside) {
                stage(WatermarkStage::Marking);
                drawMarks();
                if (!made.pattern)
                    return {{}, made.error};
            }
            stage(WatermarkStage::Decoding);
            JpegStrips::Reencoding how;
            if (marksAlongside)
                how.alongside = drawMarks;
            qsizetype given = 0;
            const auto doneWith = [&](qsizetype upTo) {
                // What the decoder has read leaves memory while the bands go on.
                if (upTo <= given)
                    return;
                releaseRead(photo.bytes, given, upTo);
                given = upTo;
                if (upTo == photo.bytes.size())
                    stage(WatermarkStage::Encoding);
            };
            const auto paint = [&made](uchar *rows, qsizetype stride, int, int y0, int count) {
                if (made.pattern)
                    made.pattern->paintRows(rows, stride, y0, count);
            };
            JpegStrips::Reencoded out;
            if (photo.kind == Photo::Kind::Jpeg) {
                how.doneWith = doneWith;
                out = JpegStrips::reencode444(photo.bytes, photo.orientation, paint, kQuality, PartsPool::pictures(),
                                              how);
            } else {
                PngRows rows;
                int read = 0;
                const auto next = [&](uchar **lines, int count) {
                    if (!rows.read(lines, count))
                        return false;
                    read += count;
                    doneWith(read == rows.height() ? photo.bytes.size() : rows.consumed());
                    return true;
                };
                if (rows.start(photo.bytes, PngRows::Layout::RgbaPremultiplied) &&
                    QSize(rows.width(), rows.height()) == photo.upright)
                    out = JpegStrips::encodeRows444(photo.upright, next, paint, kQuality, PartsPool::pictures(), how);
                else
                    out.failure = JpegStrips::Reencoded::Failure::Decoding;
            }
            // The marks' own failure comes first, as when they are drawn first. A photo on its side
            // whose data fails before its decoders start has no marks drawn, nor an error of theirs:
            // its decoding's failure is the answer.
            if (!made.pattern && !made.error.isEmpty())
                return {{}, made.error};
            photo.bytes = QByteArray();
            stage(WatermarkStage::Encoded);
            if (out.ok() && made.pattern)
                return {std::move(out.jpeg), {}};
            switch (out.failure) {
            case JpegStrips::Reencoded::Failure::Decoding:
                return {{}, kUndecodable};
            case JpegStrips::Reencoded::Failure::Memory:
                return {{}, kOutOfMemory};
            default:
                return {{}, kEncodeFailed};
            }
        }
        WatermarkJpeg out;
        {
            stage(WatermarkStage::Decoding);
            WatermarkResult rendered = renderWhole(job, photo);
            if (!rendered.ok())
                return {{}, rendered.error};
            if (!rendered.image.hasPixels())
                return {{}, kNoPixels};
            stage(WatermarkStage::Encoding);
            out.bytes = getJpgData(rendered.image);
        } // the pixels go before the file is written
        stage(WatermarkStage::Encoded);
        if (out.bytes.isEmpty())
            out.error = kEncodeFailed;
        return out;
    } catch (const std::bad_alloc &) {
        return {{}, kOutOfMemory};
    }
}
