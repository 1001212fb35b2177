// A picture file as the uploads prepare it (a ".jpg" and a ".png" name, and
// the profile's pictures as plain JPEG) and as the batch compress tool
// compresses it (both outputs), each with its pixel budget. A picture that
// comes out is of the size said, within the budget.

#include "fuzz_support.h"
#include "imaging/compress_image.h"
#include "imaging/jpeg_codec.h"
#include "imaging/tool_compress.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Small budgets: the decoders' scaling and the shrink are what is read here.
constexpr qint64 kMaxPixels = 40'000;

QSize sizeOf(const QByteArray &encoded)
{
    if (const std::optional<JpegCodec::Header> header = JpegCodec::readHeader(encoded))
        return header->size;
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "png").size();
}

// Truncating the width and rounding the height keep a picture within a row
// or a column of the budget; a picture one pixel wide or high cannot shrink.
bool withinBudget(QSize size)
{
    return qint64(size.width()) * size.height() <= kMaxPixels + size.width() + size.height() ||
           std::min(size.width(), size.height()) == 1;
}

void checkUpload(const CompressJob &job)
{
    const ImageResult result = compressImage(job);
    if (!result.ok()) {
        FUZZ_CHECK(!result.error.isEmpty(), "a failed preparation says why");
        return;
    }
    const ImageFile &out = *result.image;
    FUZZ_CHECK(out.size == out.bytes.size() && out.size > 0, "a prepared picture has its bytes");
    FUZZ_CHECK(sizeOf(out.bytes) == QSize(out.width, out.height), "a prepared picture is of the size said");
    FUZZ_CHECK(withinBudget(QSize(out.width, out.height)), "a prepared picture is within its budget");
}

void checkTool(const QString &file)
{
    ToolCompressJob job;
    job.file = file;
    job.maxPixels = kMaxPixels;
    const ToolCompressResult result = compressToolImage(job);
    if (!result.ok()) {
        FUZZ_CHECK(!result.error.isEmpty(), "a failed compression says why");
        return;
    }
    FUZZ_CHECK(sizeOf(result.bytes) == result.size, "a compressed picture is of the size said");
    FUZZ_CHECK(withinBudget(result.size), "a compressed picture is within its budget");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    for (const QString &name : {QStringLiteral("photo.jpg"), QStringLiteral("photo.png")}) {
        CompressJob job;
        job.file = FuzzSupport::writeScratch(name, bytes);
        job.name = name;
        job.maxPixels = kMaxPixels;
        checkUpload(job);
        checkTool(job.file);
    }
    checkUpload(pictureJob(FuzzSupport::writeScratch(QStringLiteral("picture"), bytes), kMaxPixels));
    return 0;
}
