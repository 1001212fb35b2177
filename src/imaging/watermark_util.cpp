#include "imaging/watermark_util.h"

#include "imaging/compress_image.h"
#include "imaging/image_geometry.h"
#include "imaging/imaging_pool.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_strips.h"
#include "imaging/png_codec.h"
#include "imaging/watermark_geometry.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <new>

namespace {

const QString kUnreadable = QStringLiteral("无法读取照片");
const QString kUndecodable = QStringLiteral("无法识别的图片");
const QString kTooLarge = QStringLiteral("图片像素过多");
const QString kMarkUnreadable = QStringLiteral("无法读取水印图片");
const QString kNoReference = QStringLiteral("预览尚未就绪，无法换算水印大小");
const QString kEmptyMark = QStringLiteral("水印大小为0");
const QString kOutOfMemory = QStringLiteral("内存不足");

// The canvas keeps the encoder's byte order, so its bytes are the result.
constexpr QImage::Format kCanvasFormat = QImage::Format_RGBA8888_Premultiplied;
constexpr int kPatternPngLevel = 1; // previews: speed over size

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The EXIF orientation (1..8) that a reader's transformation stands for.
int orientationOf(QImageIOHandler::Transformations t)
{
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

bool tooLarge(QSize size)
{
    return qint64(size.width()) * size.height() > kMaxSourcePixels;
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
    // A view of the bytes to paint on; valid while the bytes are.
    QImage image() { return QImage(reinterpret_cast<uchar *>(bytes.data()), width, height, width * 4, kCanvasFormat); }
};

// Decodes the photo at full size into `canvas`. JPEGs that need no turning
// are decoded straight into it; the rest through a picture of their own.
QString loadPhoto(const QString &path, Canvas &canvas)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes || bytes->isEmpty())
        return kUnreadable;
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(int(kMaxSourcePixels * 4 / (1024 * 1024)) + 1);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return kUndecodable;
    if (tooLarge(stored))
        return kTooLarge;
    const int orientation = orientationOf(reader.transformation());

    QImage decoded;
    if (reader.format() == "jpeg") {
        const std::optional<JpegCodec::Header> header = JpegCodec::readHeader(*bytes);
        if (header && !header->cmyk) {
            if (orientation == 1) {
                if (!canvas.allocate(header->size))
                    return kOutOfMemory;
                return JpegCodec::decodeRgbaInto(*bytes, reinterpret_cast<uchar *>(canvas.bytes.data()),
                                                 canvas.width * 4)
                           ? QString()
                           : kUndecodable;
            }
            decoded = QImage(header->size, kCanvasFormat);
            if (decoded.isNull())
                return kOutOfMemory;
            if (!JpegCodec::decodeRgbaInto(*bytes, decoded.bits(), int(decoded.bytesPerLine())))
                return kUndecodable;
            decoded = ImageGeometry::applyOrientation(std::move(decoded), orientation);
        }
    }
    if (decoded.isNull()) {
        // PNG, CMYK JPEGs and anything else Qt reads; it turns them itself.
        reader.setAutoTransform(true);
        if (!reader.read(&decoded))
            return kUndecodable;
        decoded.convertTo(kCanvasFormat);
    }
    if (decoded.isNull() || !canvas.allocate(decoded.size()))
        return kOutOfMemory;
    const qsizetype row = qsizetype(canvas.width) * 4;
    for (int y = 0; y < canvas.height; ++y)
        std::memcpy(canvas.bytes.data() + y * row, decoded.constScanLine(y), size_t(row));
    return {};
}

struct TextMark
{
    QString text;
    QFont font;
    QColor color;
    QSizeF size;
    qreal ascent = 0;
};

TextMark textMark(MarkColor color, const QString &text, qreal fontSize, int alpha)
{
    TextMark m;
    m.text = text;
    // Whole pixel sizes: the glyphs are then the ones the preview shows.
    m.font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    const QFontMetricsF metrics(m.font);
    m.size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    m.ascent = metrics.ascent();
    m.color = QColor(color.red, color.green, color.blue, alpha);
    return m;
}

// Every mark is drawn turned about its own centre. Whole turns are no turn
// (rotate(360) would leave a rounding error that changes the pixels).
void turnAbout(QPainter &p, QPointF centre, int rotation)
{
    const int degrees = ((rotation % 360) + 360) % 360;
    if (degrees == 0)
        return;
    p.translate(centre);
    p.rotate(degrees);
    p.translate(-centre);
}

void drawText(QPainter &p, const TextMark &m, QPointF centre, int rotation)
{
    p.save();
    turnAbout(p, centre, rotation);
    p.setFont(m.font);
    p.setPen(m.color);
    p.drawText(QPointF(centre.x() - m.size.width() / 2, centre.y() - m.size.height() / 2 + m.ascent), m.text);
    p.restore();
}

// The picture with every (premultiplied) channel multiplied by alpha / 255,
// as a paint of that alpha would draw it. Done once per picture, exactly:
// the painter's own opacity works in 256ths.
QImage faded(QImage mark, int alpha)
{
    if (alpha >= 255)
        return mark;
    mark.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mark.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(mark.scanLine(y));
        for (int x = 0; x < mark.width(); ++x) {
            const QRgb c = line[x];
            const auto mul = [alpha](int v) { return (v * alpha + 127) / 255; };
            line[x] = qRgba(mul(qRed(c)), mul(qGreen(c)), mul(qBlue(c)), mul(qAlpha(c)));
        }
    }
    return mark;
}

// `box` is the size the mark is centred by; the picture (already faded) is
// drawn at its own size.
void drawPicture(QPainter &p, const QImage &mark, QSizeF box, QPointF centre, int rotation)
{
    p.save();
    turnAbout(p, centre, rotation);
    p.drawImage(QPointF(centre.x() - box.width() / 2, centre.y() - box.height() / 2), mark);
    p.restore();
}

// Marks whose turned box cannot reach the canvas are left out; they would
// draw nothing.
bool reaches(QPointF centre, QSizeF mark, QSizeF canvas)
{
    const qreal r = std::hypot(mark.width(), mark.height()) / 2 + 1;
    return centre.x() + r >= 0 && centre.y() + r >= 0 && centre.x() - r <= canvas.width() &&
           centre.y() - r <= canvas.height();
}

template <class Draw> void drawTiles(const WatermarkGeometry::TileGrid &grid, QSizeF mark, Draw draw)
{
    for (const QPointF &c : grid.centres()) {
        if (reaches(c, mark, grid.canvas))
            draw(c);
    }
}

void prepare(QPainter &p)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

// Loads the photo, works out the factor, lets `draw` add the marks and hands
// the bytes over.
template <class Draw> WatermarkResult onPhoto(const QString &photoPath, QSizeF reference, Draw draw)
{
    try {
        Canvas canvas;
        if (QString error = loadPhoto(photoPath, canvas); !error.isEmpty())
            return WatermarkResult::failure(error);
        const qreal f = WatermarkGeometry::scaleFactor(QSizeF(canvas.width, canvas.height), reference);
        if (!(f > 0))
            return WatermarkResult::failure(kNoReference);
        {
            QImage image = canvas.image();
            QPainter p(&image);
            prepare(p);
            if (QString error = draw(p, QSizeF(canvas.width, canvas.height), f); !error.isEmpty())
                return WatermarkResult::failure(error);
        }
        return {{canvas.width, canvas.height, std::move(canvas.bytes)}, {}};
    } catch (const std::bad_alloc &) {
        return WatermarkResult::failure(kOutOfMemory);
    }
}

QImage transparentCanvas(QSizeF size)
{
    const QSize pixels(int(std::floor(size.width())), int(std::floor(size.height())));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QByteArray toPng(const QImage &image)
{
    return image.isNull() ? QByteArray() : PngCodec::encode(image, kPatternPngLevel);
}

std::optional<int> wholeWidth(qreal width)
{
    if (!std::isfinite(width) || width >= 1e6)
        return std::nullopt;
    const int w = int(std::floor(width));
    return w >= 1 ? std::optional<int>(w) : std::nullopt;
}

} // namespace

WatermarkResult WaterMarkUtil::addSingleTextMark(MarkColor color, const QString &text, qreal fontSize,
                                                 const QString &photoPath, std::optional<QPointF> offset, qreal opacity,
                                                 QSizeF reference, int rotation)
{
    return onPhoto(photoPath, reference, [&](QPainter &p, QSizeF photo, qreal f) {
        const TextMark mark = textMark(color, text, fontSize * f, WatermarkGeometry::alphaOf(opacity));
        const QPointF shift = offset.value_or(QPointF()) * f;
        drawText(p, mark, QPointF(photo.width() / 2, photo.height() / 2) + shift, rotation);
        return QString();
    });
}

WatermarkResult WaterMarkUtil::addMultiTextMark(MarkColor color, const QString &text, qreal fontSize,
                                                const QString &photoPath, qreal opacity, QSizeF reference, int rotation)
{
    return onPhoto(photoPath, reference, [&](QPainter &p, QSizeF photo, qreal f) {
        const TextMark mark = textMark(color, text, fontSize * f, WatermarkGeometry::alphaOf(opacity));
        const auto grid = WatermarkGeometry::tileGrid(photo, mark.size, WatermarkGeometry::kTextCellFactor);
        if (grid.isEmpty())
            return kEmptyMark;
        drawTiles(grid, mark.size, [&](QPointF c) { drawText(p, mark, c, rotation); });
        return QString();
    });
}

WatermarkResult WaterMarkUtil::addSingleImageMark(const QString &photoPath, const QString &markPath, qreal markWidth,
                                                  std::optional<QPointF> offset, qreal opacity, QSizeF reference,
                                                  int rotation)
{
    return onPhoto(photoPath, reference, [&](QPainter &p, QSizeF photo, qreal f) {
        const std::optional<int> width = wholeWidth(markWidth * f);
        if (!width)
            return kEmptyMark;
        QString error;
        const QImage mark = faded(loadImageByFile(markPath, width, &error), WatermarkGeometry::alphaOf(opacity));
        if (mark.isNull())
            return kMarkUnreadable;
        const QPointF centre = QPointF(photo.width() / 2, photo.height() / 2) + offset.value_or(QPointF()) * f;
        drawPicture(p, mark, QSizeF(mark.size()), centre, rotation);
        return QString();
    });
}

WatermarkResult WaterMarkUtil::addMultiImageMark(const QString &photoPath, const QString &markPath, QSizeF markSize,
                                                 qreal opacity, QSizeF reference, int rotation)
{
    return onPhoto(photoPath, reference, [&](QPainter &p, QSizeF photo, qreal f) {
        const std::optional<int> width = wholeWidth(markSize.width() * f);
        if (!width)
            return kEmptyMark;
        QString error;
        const QImage mark = faded(loadImageByFile(markPath, width, &error), WatermarkGeometry::alphaOf(opacity));
        if (mark.isNull())
            return kMarkUnreadable;
        const QSizeF size(mark.size());
        const auto grid = WatermarkGeometry::tileGrid(photo, size, WatermarkGeometry::kImageCellFactor);
        if (grid.isEmpty())
            return kEmptyMark;
        drawTiles(grid, size, [&](QPointF c) { drawPicture(p, mark, size, c, rotation); });
        return QString();
    });
}

QImage WaterMarkUtil::textPattern(MarkColor color, const QString &text, qreal fontSize, qreal opacity, QSizeF canvas,
                                  int rotation)
{
    QImage image = transparentCanvas(canvas);
    if (image.isNull())
        return {};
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
    const std::optional<int> width = wholeWidth(markSize.width());
    QImage image = transparentCanvas(canvas);
    if (!width || image.isNull())
        return {};
    const QImage mark = faded(loadImageByUint8List(markBytes, width), WatermarkGeometry::alphaOf(opacity));
    if (mark.isNull())
        return {};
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
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid() || tooLarge(stored)) {
        if (error)
            *error = stored.isValid() ? kTooLarge : kUndecodable;
        return {};
    }
    if (targetWidth && *targetWidth > 0) {
        // The reader scales the picture as stored; the width asked for is the upright one.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? stored.transposed() : stored;
        const int height = std::max(1, int(std::lround(qreal(upright.height()) * *targetWidth / upright.width())));
        if (tooLarge(QSize(*targetWidth, height))) {
            if (error)
                *error = kTooLarge;
            return {};
        }
        const QSize scaled(*targetWidth, height);
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    QImage image;
    if (!reader.read(&image)) {
        if (error)
            *error = kUndecodable;
        return {};
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QSizeF WaterMarkUtil::getTextSize(const QString &text, int fontSize)
{
    QFont font;
    font.setPixelSize(std::max(1, fontSize));
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QByteArray getJpgData(const RawImageData &raw)
{
    if (!raw.hasPixels() || raw.width <= 0 || raw.height <= 0 ||
        raw.data.size() != qsizetype(raw.width) * raw.height * 4)
        return {};
    const QImage view(reinterpret_cast<const uchar *>(raw.data.constData()), raw.width, raw.height, raw.width * 4,
                      QImage::Format_RGBA8888_Premultiplied);
    // The costliest step of a photo, spread over the imaging workers.
    return JpegStrips::encode444(view, 100, &imagingPool());
}
