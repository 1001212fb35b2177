/*
 * Generates the development service's placeholder media in memory, with no files involved. A text
 * is hashed into a black and white module grid, which can be taken as an image or wrapped as a PNG
 * data address. The sound is a WAV header written field by field, followed by constant samples.
 * The same input always gives the same result.
 */
#include "dev_codes.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QtEndian>

namespace DevCodes {

QImage codeImage(const QString &text, int width)
{
    constexpr int kModules = 29;
    const int side = std::max(width, kModules * 4);
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Four blank modules surround the grid on each side, so 29 + 8 = 37 cells span the image. A
    // width of 370 gives cells of 10 pixels, with the first module at 40.
    const double cell = double(side) / (kModules + 8);
    // The hash has 512 bits, but 841 modules less three 8 x 8 corners leave 649 to fill, so the
    // pattern starts over after bit 512.
    const QByteArray bits = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha512).repeated(2);
    auto module = [&](int x, int y) {
        painter.fillRect(QRectF((x + 4) * cell, (y + 4) * cell, cell, cell), Qt::black);
    };
    auto finder = [&](int x0, int y0) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                if (ring || core)
                    module(x0 + x, y0 + y);
            }
        }
    };
    finder(0, 0);
    finder(kModules - 7, 0);
    finder(0, kModules - 7);
    int bit = 0;
    for (int y = 0; y < kModules; ++y) {
        for (int x = 0; x < kModules; ++x) {
            // Tests for 8 modules, not 7, which keeps a blank line between each finder square and
            // the pattern.
            const bool inFinder = (x < 8 && y < 8) || (x >= kModules - 8 && y < 8) || (x < 8 && y >= kModules - 8);
            if (inFinder)
                continue;
            if (bits.at((bit / 8) % bits.size()) & (1 << (bit % 8)))
                module(x, y);
            ++bit;
        }
    }
    painter.end();
    return image;
}

QString codePicture(const QString &text, int width)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    codeImage(text, width).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QByteArray silentWav()
{
    constexpr quint32 kRate = 8000;
    const QByteArray samples(kRate, char(0x80)); // 8-bit mono silence
    QByteArray wav;
    auto u32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char *>(&le), 4);
    };
    auto u16 = [&](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char *>(&le), 2);
    };
    wav.append("RIFF");
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples, 8036 here.
    u32(36 + quint32(samples.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate); // bytes per second
    u16(1);     // block align
    u16(8);     // bits per sample
    wav.append("data");
    u32(quint32(samples.size()));
    wav.append(samples);
    return wav;
}

} // namespace DevCodes
