/*
 * Turns watermark requests into drawing jobs, preview patterns and decoded mark pictures. The
 * photo operations fill a WatermarkJob and hand it to renderWatermark, while the preview
 * operations draw the tiles here, straight onto a canvas in its own units. Loading from a file
 * reads the bytes and passes them to the in-memory loader, which inspects, sizes, reserves memory,
 * decodes and scales in that order, so a picture refused for its size costs no decoding. Failures
 * come back as null pictures, empty bytes or an error text.
 */
#include "imaging/watermark_util.h"

#include "imaging/compress_image.h"
#include "imaging/decode_budget.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_segments.h"
#include "imaging/jpeg_strips.h"
#include "imaging/picture_guard.h"
#include "imaging/png_codec.h"
#include "imaging/png_rows.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_geometry.h"
#include "imaging/watermark_marks.h"
#include "imaging/work_pools.h"
#include "utils/clamped_int.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <limits>

using namespace WatermarkMarks;

namespace {

constexpr int kPatternPngLevel = 1; // previews: speed over size

bool tooLarge(QSize size)
{
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, past a 32-bit int. A picture of
    // exactly the limit still passes.
    return qint64(size.width()) * size.height() > kMaxSourcePixels;
}

// Calls `draw` in the grid's order, so where marks overlap the later one lies on top. Centres
// whose turned mark cannot touch the canvas are skipped, which saves the painting but changes no
// pixel.
template <class Draw> void drawTiles(const WatermarkGeometry::TileGrid &grid, QSizeF mark, Draw draw)
{
    for (const QPointF &c : grid.centres()) {
        if (reaches(c, mark, grid.canvas))
            draw(c);
    }
}

QImage transparentCanvas(QSizeF size)
{
    // Rounded down, so a canvas of 300.9 x 200.5 gives 300 x 200 pixels. A side under one pixel
    // becomes 0 and yields a null picture, which the pattern methods pass on as failure.
    const QSize pixels(int(std::floor(size.width())), int(std::floor(size.height())));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A null picture stands for every failure of the pattern methods and becomes empty bytes here,
// without reaching the encoder.
QByteArray toPng(const QImage &image)
{
    return image.isNull() ? QByteArray() : PngCodec::encode(image, kPatternPngLevel);
}

// Sets what text and picture jobs have in common. The caller must still add the fields of its
// kind: text, colour and font size, or the mark's path and size.
WatermarkJob photoJob(WatermarkJob::Kind kind, WatermarkJob::Layout layout, const QString &photoPath, qreal opacity,
                      QSizeF reference, int rotation)
{
    WatermarkJob job;
    job.kind = kind;
    job.layout = layout;
    job.photoPath = photoPath;
    job.opacity = opacity;
    job.reference = reference;
    job.rotation = rotation;
    return job;
}

} // namespace

WatermarkResult WaterMarkUtil::addSingleTextMark(MarkColor color, const QString &text, qreal fontSize,
                                                 const QString &photoPath, std::optional<QPointF> offset, qreal opacity,
                                                 QSizeF reference, int rotation)
{
    WatermarkJob job =
        photoJob(WatermarkJob::Kind::Text, WatermarkJob::Layout::Single, photoPath, opacity, reference, rotation);
    job.color = color;
    job.text = text;
    job.fontSize = fontSize;
    // Left unset, the mark sits on the photo's centre. Otherwise the offset is multiplied by the
    // scale factor first: (10, -5) at factor 4 moves the mark 40 pixels right and 20 up.
    job.offset = offset;
    return renderWatermark(job);
}

WatermarkResult WaterMarkUtil::addMultiTextMark(MarkColor color, const QString &text, qreal fontSize,
                                                const QString &photoPath, qreal opacity, QSizeF reference, int rotation)
{
    WatermarkJob job =
        photoJob(WatermarkJob::Kind::Text, WatermarkJob::Layout::Tiled, photoPath, opacity, reference, rotation);
    job.color = color;
    job.text = text;
    job.fontSize = fontSize;
    return renderWatermark(job);
}

WatermarkResult WaterMarkUtil::addSingleImageMark(const QString &photoPath, const QString &markPath, qreal markWidth,
                                                  std::optional<QPointF> offset, qreal opacity, QSizeF reference,
                                                  int rotation)
{
    WatermarkJob job =
        photoJob(WatermarkJob::Kind::Image, WatermarkJob::Layout::Single, photoPath, opacity, reference, rotation);
    job.markPath = markPath;
    // The zero height is harmless: the job's picture is loaded by width alone, and its height
    // follows from its proportions.
    job.markSize = QSizeF(markWidth, 0);
    job.offset = offset;
    return renderWatermark(job);
}

WatermarkResult WaterMarkUtil::addMultiImageMark(const QString &photoPath, const QString &markPath, QSizeF markSize,
                                                 qreal opacity, QSizeF reference, int rotation)
{
    WatermarkJob job =
        photoJob(WatermarkJob::Kind::Image, WatermarkJob::Layout::Tiled, photoPath, opacity, reference, rotation);
    job.markPath = markPath;
    job.markSize = markSize;
    return renderWatermark(job);
}

QImage WaterMarkUtil::textPattern(MarkColor color, const QString &text, qreal fontSize, qreal opacity, QSizeF canvas,
                                  int rotation)
{
    QImage image = transparentCanvas(canvas);
    if (image.isNull())
        return {};
    // The font size is used as given, where the export multiplies it by the scale factor; here the
    // canvas is already in preview units.
    const TextMark mark = textMark(color, text, fontSize, WatermarkGeometry::alphaOf(opacity));
    const auto grid = WatermarkGeometry::tileGrid(canvas, mark.size, WatermarkGeometry::kTextCellFactor);
    if (grid.isEmpty())
        return {};
    QPainter p(&image);
    prepare(p);
    drawTiles(grid, mark.size, [&](QPointF c) { drawText(p, mark, c, rotation); });
    return image;
}

QImage WaterMarkUtil::imagePattern(const QByteArray &markBytes, QSizeF markSize, qreal opacity, QSizeF canvas,
                                   int rotation)
{
    // Worked out before the picture is decoded, so a width under one pixel ends the call cheaply.
    const std::optional<int> width = wholeWidth(markSize.width());
    QImage image = transparentCanvas(canvas);
    if (!width || image.isNull())
        return {};
    const QImage mark = faded(loadImageByUint8List(markBytes, width), WatermarkGeometry::alphaOf(opacity));
    if (mark.isNull())
        return {};
    // Laid out by the size asked for, fractions included, while the export tiles by the decoded
    // picture's whole-pixel size.
    const auto grid = WatermarkGeometry::tileGrid(canvas, markSize, WatermarkGeometry::kImageCellFactor);
    if (grid.isEmpty())
        return {};
    QPainter p(&image);
    prepare(p);
    drawTiles(grid, markSize, [&](QPointF c) { drawPicture(p, mark, markSize, c, rotation); });
    return image;
}

QByteArray WaterMarkUtil::addEmptyTextMark(MarkColor color, const QString &text, qreal fontSize, qreal opacity,
                                           QSizeF canvas, int rotation)
{
    return toPng(textPattern(color, text, fontSize, opacity, canvas, rotation));
}

QByteArray WaterMarkUtil::addEmptyImageMark(const QByteArray &markBytes, QSizeF markSize, qreal opacity, QSizeF canvas,
                                            int rotation)
{
    return toPng(imagePattern(markBytes, markSize, opacity, canvas, rotation));
}

// `error` is written only on failure and keeps its old value on success, so a caller should start
// with an empty string.
QImage WaterMarkUtil::loadImageByFile(const QString &path, std::optional<int> targetWidth, QString *error)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes) {
        if (error)
            *error = kUnreadable;
        return {};
    }
    return loadImageByUint8List(*bytes, targetWidth, error);
}

QImage WaterMarkUtil::loadImageByUint8List(const QByteArray &bytes, std::optional<int> targetWidth, QString *error)
{
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes, kMaxSourcePixels);
    if (!seen.ok()) {
        // The pattern code compares these texts by value: it replaces kUnreadable and kUndecodable
        // with its own mark message and shows other texts unchanged. A new text here would
        // therefore reach the user as it stands.
        if (error)
            *error = seen.refusal == PictureGuard::Refusal::TooLarge ? markTooLargeText(seen) : kUndecodable;
        return {};
    }
    const bool png = seen.format == PictureGuard::Format::Png;
    const bool jpeg = seen.format == PictureGuard::Format::Jpeg;
    // Only a JPEG is turned (its EXIF), read the one way every path reads it.
    const int orientation = jpeg ? JpegSegments::orientation(bytes) : 1;
    const QSize stored = seen.size;
    // Proportions must come from the upright size: a photo stored 4000 x 3000 and turned a quarter
    // is 3000 x 4000, so a width of 600 needs a height of 800, not 450.
    const QSize upright = ImageGeometry::orientedSize(stored, orientation);
    QSize scaled;
    // A width of zero or less counts as none given; `scaled` then stays invalid, which the steps
    // below read as full size.
    if (targetWidth && *targetWidth > 0) {
        // A picture a pixel wide asked at a wide mark is tall past what int holds: clamped while a double.
        const int height = clampedInt(std::round(qreal(upright.height()) * *targetWidth / upright.width()), 1,
                                      std::numeric_limits<int>::max());
        // The lower clamp keeps a very flat picture visible: 1000 x 1 at width 100 rounds to
        // height 0 and becomes 1. The upper clamp can still give a huge height, which this test
        // turns away.
        if (tooLarge(QSize(*targetWidth, height))) {
            if (error)
                *error = kTooLarge;
            return {};
        }
        scaled = QSize(*targetWidth, height);
    }
    // Its share of the memory all decodes have: a JPEG decoded at the scale
    // above the mark (whole, when it cannot be shrunk row by row), GIF and
    // BMP whole; the mark, its premultiplied and its scaled copies.
    const QSize mark = scaled.isValid() ? scaled : upright;
    // The decoder works on the stored layout, so the mark's size is turned back to match it: an
    // upright 600 x 800 is compared as 800 x 600 when the photo is stored on its side.
    const int denominator =
        jpeg ? JpegCodec::scaleDenominator(stored, ImageGeometry::orientedSize(mark, orientation)) : 1;
    // Bytes of the decoded picture at 4 a pixel. A 4000 x 3000 JPEG at denominator 4 counts
    // 12,000,000 / 16 * 4 = 3,000,000; the 12 in the next line is three copies of the mark at 4
    // bytes a pixel.
    const qint64 decoded = png ? 0 : qint64(stored.width()) * stored.height() / (denominator * denominator) * 4;
    const qint64 need = DecodeBudget::need(seen, bytes.size(), decoded + qint64(mark.width()) * mark.height() * 12);
    // Must stay a named local: it has to last through the decoding and scaling below, not just
    // this statement.
    const DecodeBudget::Reservation held = DecodeBudget::reserve(need);
    if (!held.granted()) {
        if (error)
            *error = DecodeBudget::tooLargeText(seen.size, need);
        return {};
    }
    // A JPEG is scaled as it is decoded and never held at full size; a PNG
    // is shrunk as its rows are read; GIF and BMP scale after decoding,
    // through 32 bits.
    QImage image;
    if (png) {
        image = decodePng(bytes, scaled);
    } else if (jpeg) {
        // With a target the decoder also turns the picture; without one it is decoded whole and
        // turned afterwards. Both ways end upright.
        image = scaled.isValid() ? JpegCodec::decodeUpright(bytes, stored, orientation, scaled)
                                 : ImageGeometry::applyOrientation(JpegCodec::decode(bytes, 1), orientation);
    } else {
        QBuffer buffer;
        // Has to come before open(), since an open QBuffer ignores setData. A failed read below
        // clears the picture, so that a partly filled one is not taken for success.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, seen.qtFormat());
        if (!reader.read(&image))
            image = QImage();
    }
    if (image.isNull()) {
        if (error)
            *error = kUndecodable;
        return {};
    }
    // A grey or paletted picture much larger than the mark is thinned out
    // in its own format first: converted whole, a flat grey GIF of a few
    // hundred kilobytes could take a gigabyte.
    if (scaled.isValid() && image.depth() < 32 && qint64(scaled.width()) * 4 < image.width() &&
        qint64(scaled.height()) * 4 < image.height())
        image = image.scaled(scaled * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Premultiplied before it is scaled: the scaler works in that format, and
    // a straight picture would be converted there and back at the larger size.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Skipped when the decoder already hit the exact size. After thinning it has a 4 to 1 step
    // left to smooth: a grey GIF of 8000 x 6000 for a 1000 x 750 mark is first thinned to 4000 x
    // 3000.
    if (scaled.isValid() && image.size() != scaled)
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSizeF WaterMarkUtil::getTextSize(const QString &text, int fontSize)
{
    QFont font;
    // Qt accepts only pixel sizes above zero, hence the floor of 1.
    font.setPixelSize(std::max(1, fontSize));
    const QFontMetricsF metrics(font);
    // The height is the font's line height, whatever the text, so an empty text measures zero wide
    // but not zero high.
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QByteArray getJpgData(const RawImageData &raw)
{
    if (!raw.hasPixels() || raw.width <= 0 || raw.height <= 0 ||
        raw.data.size() != qsizetype(raw.width) * raw.height * 4)
        return {};
    // Wraps the bytes without copying them, so `raw` must outlive the view. The size test above
    // keeps the view from reading past the end, and rows are packed, hence width x 4 bytes a row.
    const QImage view(reinterpret_cast<const uchar *>(raw.data.constData()), raw.width, raw.height, raw.width * 4,
                      QImage::Format_RGBA8888_Premultiplied);
    // The costliest step of a photo, spread over the imaging workers.
    return JpegStrips::encode444(view, 100, PartsPool::pictures());
}
