// What a photo says about itself, read through the exiv2 module loaded into
// this process as the program loads it: the ten EXIF values and the XMP
// rating, the shooting time, the upright size, and the EXIF block and colour
// profile carried into a re-encoding, which must stay a JPEG. The values
// travel with an upload as JSON text and read back the same.

#include "fuzz_support.h"
#include "imaging/exiv2_support.h"
#include "imaging/image_metadata.h"
#include "imaging/jpeg_codec.h"
#include "model/json_reader.h"

#include <QImage>

namespace {

const QByteArray &smallJpeg()
{
    static const QByteArray jpeg = [] {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return JpegCodec::encode(image, 80, JpegCodec::Chroma::Half420);
    }();
    return jpeg;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = Exiv2Support::ensureReady();
    FUZZ_CHECK(ready, "the exiv2 module loads (it lies in lib/qingyouce beside the target's folder)");
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);

    const ExifMap map = getExifMap(bytes);
    FUZZ_CHECK(ExifMap::fromJson(map.toJson()) == map, "the EXIF values read back from their JSON");
    const std::optional<QJsonObject> travelled = JsonReader::objectFromText(map.toJsonText());
    FUZZ_CHECK(travelled && ExifMap::fromJson(*travelled) == map, "the EXIF values read back from their text");
    (void)getShootingTime(map);
    if (const std::optional<QSize> upright = readUprightSize(bytes))
        FUZZ_CHECK(!upright->isEmpty(), "a picture's size has pixels");

    const Exiv2Support::SourceMetadata source = Exiv2Support::read(bytes);
    FUZZ_CHECK(source.orientation >= 1 && source.orientation <= 8, "the orientation is one of the eight");
    for (const bool turned : {true, false}) {
        const QByteArray carried = Exiv2Support::carryInto(smallJpeg(), source, 16, 12, turned);
        const std::optional<JpegCodec::Header> header = JpegCodec::readHeader(carried);
        FUZZ_CHECK(header && header->size == QSize(16, 12), "a re-encoding with the tags carried is still the JPEG");
    }
    return 0;
}
