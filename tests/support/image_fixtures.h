#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// Pictures made by the tests themselves: JPEGs and PNGs with chosen EXIF tags
// and XMP packets, written into a test's temporary folder.
namespace ImageFixtures {

// A photo-like picture (gradients and a little noise), the same every time.
QImage photoLike(QSize size, int seed = 1);
// A flat picture with a red square in its top-left corner, to see where a turn put it.
QImage markedCorner(QSize size);
// A picture of one colour, every pixel set: a QImage made and never filled
// holds whatever its memory held, so two made alike may differ.
QImage filled(QSize size, QImage::Format format = QImage::Format_RGB32, const QColor &colour = QColor(40, 120, 90));

// How far apart two colours are: the sum of their red, green and blue differences.
int colourDistance(const QColor &a, const QColor &b);

QByteArray jpeg(const QImage &image, int quality = 90, bool chroma420 = true);
QByteArray png(const QImage &image);

// EXIF tags by exiv2 key ("Exif.Image.Make") with their text value.
using Tags = QList<QPair<QString, QString>>;
QByteArray withExif(const QByteArray &picture, const Tags &tags);
// Stores `packet` byte for byte as the XMP packet.
QByteArray withXmpPacket(const QByteArray &picture, const QString &packet);

// The tags exiv2 reads back (key -> printed value).
QString exifValue(const QByteArray &picture, const QString &key);

bool writeFile(const QString &path, const QByteArray &bytes);

// A test's temporary folder of pictures.
struct PictureFolder
{
    QTemporaryDir dir;

    // Writes `bytes` as `name` in the folder; its path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
};

// `png` (as png() gives it) with its header claiming `size`: what a reader
// learns before it decodes, from a file of a few hundred bytes.
QByteArray pngClaiming(QByteArray png, QSize size);
// A real grey PNG of `size`, every pixel black: a few hundred kilobytes for
// hundreds of megapixels, deflated as it is written, never held whole.
QByteArray flatGreyPng(QSize size);

} // namespace ImageFixtures
