// The watermark tool's photos, files the user picks: exported with a picture
// mark as the tool writes them. A JPEG is decoded band by band (stored upright
// or turned by its EXIF orientation: mirrored and upside-down photos as they
// are decoded, a photo on its side into column strips by several decoders
// that each pass over the data before their part); a PNG row by row;
// anything else is decoded whole. The file made is the photo's upright size,
// or the export says why there is none.

#include "fuzz_support.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_segments.h"
#include "imaging/picture_guard.h"
#include "imaging/tool_compress.h"
#include "imaging/watermark_export.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

// A small picture mark with soft edges, written once.
QString markFile()
{
    QImage mark(24, 12, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 200, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 22, 10));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    mark.save(&buffer, "PNG");
    return FuzzSupport::writeScratch(QStringLiteral("mark.png"), png);
}

// The size the photo shows at, upright, as every path reads it: the guard's,
// turned by a JPEG's EXIF; empty when unreadable.
QSize uprightSizeOf(const QByteArray &bytes)
{
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
    if (!seen.ok())
        return {};
    if (seen.format != PictureGuard::Format::Jpeg)
        return seen.size;
    return ImageGeometry::swapsAxes(JpegSegments::orientation(bytes)) ? seen.size.transposed() : seen.size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool limited = (ensureDecoderAllocationLimit(), true);
    Q_UNUSED(limited);
    static const QString mark = markFile();
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);

    WatermarkJob job;
    job.kind = WatermarkJob::Kind::Image;
    job.layout = WatermarkJob::Layout::Single;
    job.photoPath = FuzzSupport::writeScratch(QStringLiteral("photo"), bytes);
    job.markPath = mark;
    job.markSize = QSizeF(40, 0);
    job.reference = QSizeF(120, 90);
    job.rotation = 30;
    const WatermarkJpeg out = encodeWatermark(job);
    FUZZ_CHECK(out.ok() != out.bytes.isEmpty(), "an export gives a file or says why there is none");
    if (out.ok()) {
        const QSize upright = uprightSizeOf(bytes);
        FUZZ_CHECK(upright.isValid(), "a photo exported was readable");
        // From its header: a photo of 200 MP is not decoded again here.
        const std::optional<JpegCodec::Header> made = JpegCodec::readHeader(out.bytes);
        FUZZ_CHECK(made && made->size == upright, "the file made is the photo's upright size");
    }
    return 0;
}
