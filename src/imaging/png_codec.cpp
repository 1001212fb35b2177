#include "imaging/png_codec.h"

#include <QBuffer>
#include <QImageWriter>

namespace PngCodec {

int writerQualityForLevel(int level)
{
    // Qt's PNG writer takes a quality q and uses zlib level 9 - q / 10.
    return (9 - qBound(0, level, 9)) * 10;
}

QByteArray encode(const QImage &image, int level, QString *error)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(writerQualityForLevel(level));
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return out;
}

} // namespace PngCodec
