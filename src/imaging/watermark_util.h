#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// One rendered photo on its way to the JPEG encoder: 4 bytes a pixel in the
// order red, green, blue, alpha, premultiplied, rows top to bottom, exactly
// width x height x 4 bytes. `data` is empty when the drawing gave no pixels.
// It owns its bytes and travels to a worker by value.
struct RawImageData
{
    int width = 0;
    int height = 0;
    QByteArray data;

    [[nodiscard]] bool hasPixels() const { return !data.isEmpty(); }
};

// The red, green and blue of a text mark (its alpha comes from the opacity).
struct MarkColor
{
    int red = 255;
    int green = 255;
    int blue = 255;
    friend bool operator==(const MarkColor &, const MarkColor &) = default;
};

// What an operation on a photo gives: the pixels, or why there are none.
struct WatermarkResult
{
    RawImageData image;
    QString error; // for the user; empty on success

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
    static WatermarkResult failure(QString message) { return {{}, std::move(message)}; }
};

// Draws a watermark (a line of text or a picture) onto a photo, once (at the
// photo's centre moved by an offset) or tiled over the whole photo, each mark
// turned about its own centre. Sizes and offsets come in preview units and
// become photo pixels through one scale factor from the photo's size and the
// reference size the user composed against (WatermarkGeometry).
//
// Every operation is synchronous, keeps no state and is safe on any thread:
// callers run the photo operations in the imaging pool, since a full-size
// photo takes far longer than a frame. Photos are decoded upright (EXIF
// orientation applied), as the preview shows them.
class WaterMarkUtil
{
public:
    WaterMarkUtil() = delete;

    // Photo operations: the photo at `photoPath` at full size with the mark(s),
    // as RawImageData of the upright photo's size.
    [[nodiscard]] static WatermarkResult addSingleTextMark(MarkColor color, const QString &text, qreal fontSize,
                                                           const QString &photoPath, std::optional<QPointF> offset,
                                                           qreal opacity, QSizeF reference, int rotation);
    [[nodiscard]] static WatermarkResult addMultiTextMark(MarkColor color, const QString &text, qreal fontSize,
                                                          const QString &photoPath, qreal opacity, QSizeF reference,
                                                          int rotation);
    [[nodiscard]] static WatermarkResult addSingleImageMark(const QString &photoPath, const QString &markPath,
                                                            qreal markWidth, std::optional<QPointF> offset,
                                                            qreal opacity, QSizeF reference, int rotation);
    // Only the width of `markSize` is used: the picture keeps its proportions.
    [[nodiscard]] static WatermarkResult addMultiImageMark(const QString &photoPath, const QString &markPath,
                                                           QSizeF markSize, qreal opacity, QSizeF reference,
                                                           int rotation);

    // Preview patterns: the tiled marks alone on a transparent canvas, with no
    // scale factor, as PNG bytes (empty on failure).
    [[nodiscard]] static QByteArray addEmptyTextMark(MarkColor color, const QString &text, qreal fontSize,
                                                     qreal opacity, QSizeF canvas, int rotation);
    // The picture is decoded at the width of `markSize`; cells and centring
    // follow `markSize` itself.
    [[nodiscard]] static QByteArray addEmptyImageMark(const QByteArray &markBytes, QSizeF markSize, qreal opacity,
                                                      QSizeF canvas, int rotation);
    // The same patterns as pictures (premultiplied ARGB), for a view that
    // shows them at once; null on failure.
    [[nodiscard]] static QImage textPattern(MarkColor color, const QString &text, qreal fontSize, qreal opacity,
                                            QSizeF canvas, int rotation);
    [[nodiscard]] static QImage imagePattern(const QByteArray &markBytes, QSizeF markSize, qreal opacity, QSizeF canvas,
                                             int rotation);

    // A picture file decoded upright; with `targetWidth` scaled to exactly
    // that width (up or down) and the height in proportion. Null and `error`
    // set when it cannot be read or decoded.
    [[nodiscard]] static QImage loadImageByFile(const QString &path, std::optional<int> targetWidth = std::nullopt,
                                                QString *error = nullptr);
    [[nodiscard]] static QImage loadImageByUint8List(const QByteArray &bytes,
                                                     std::optional<int> targetWidth = std::nullopt,
                                                     QString *error = nullptr);

    // The size of `text` laid out in one line at `fontSize` pixels in the
    // default font.
    [[nodiscard]] static QSizeF getTextSize(const QString &text, int fontSize);
};

// Encodes a rendered photo as a baseline JPEG of quality 100 with full-size
// chroma (4:4:4) from its red, green and blue bytes; the alpha byte is
// ignored, so transparent areas come out black. Empty when there are no
// pixels or the encoder fails. Runs on a worker; large pictures are encoded
// in strips on the imaging pool (see JpegStrips).
[[nodiscard]] QByteArray getJpgData(const RawImageData &raw);
