#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace PngCodec {

// Encodes with zlib compression level `level` (0 stored .. 9 smallest).
[[nodiscard]] QByteArray encode(const QImage &image, int level, QString *error = nullptr);

// The writer quality that makes Qt's PNG writer use zlib level `level`.
[[nodiscard]] int writerQualityForLevel(int level);

} // namespace PngCodec
