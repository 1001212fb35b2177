// Pictures as the views get them: bytes from the service's picture host or
// a local file decoded to the size they are shown (a box, or a width), and
// the data addresses the service sends inline (an input that begins
// "data:" is such an address as it came; any other input is also tried as
// the picture of one). A thumbnail never exceeds the size asked for.

#include "fuzz_support.h"
#include "imaging/data_url.h"
#include "imaging/image_loader.h"
#include "imaging/tool_compress.h"

namespace {

bool fits(const QImage &image, QSize target)
{
    if (image.isNull())
        return true;
    if (image.width() > target.width())
        return false;
    return target.height() <= 0 || image.height() <= target.height();
}

bool withinDataUrlBounds(const QImage &image)
{
    return image.isNull() || (image.width() <= DataUrl::kMaxSide && image.height() <= DataUrl::kMaxSide);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As the program runs once the compress tool has raised Qt's limit.
    static const bool limited = (ensureDecoderAllocationLimit(), true);
    Q_UNUSED(limited);
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    if (bytes.startsWith("data:")) {
        FUZZ_CHECK(withinDataUrlBounds(DataUrl::decodeImage(QString::fromUtf8(bytes))),
                   "a data address's picture is within its bounds");
        return 0;
    }
    for (const QSize target : {QSize(256, 256), QSize(120, 0)}) {
        FUZZ_CHECK(fits(ImageLoader::decode(bytes, target), target), "a thumbnail fits the size asked for");
    }
    const QString file = FuzzSupport::writeScratch(QStringLiteral("thumbnail"), bytes);
    FUZZ_CHECK(fits(ImageLoader::decodeFile(file, QSize(64, 64)), QSize(64, 64)),
               "a local file's thumbnail fits the size asked for");
    const QString address = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
    FUZZ_CHECK(withinDataUrlBounds(DataUrl::decodeImage(address)), "a data address's picture is within its bounds");
    return 0;
}
