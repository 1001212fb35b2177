#pragma once

#include "imaging/watermark_util.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WatermarkPatterns;

// Where the export of one photo stands, for a caller that watches its time
// and memory: each stage is told as it begins. A photo decoded band by band
// is encoded as it is decoded; a photo stored on its side is decoded first.
enum class WatermarkStage
{
    Reading,  // the file, into memory
    Marking,  // the marks drawn for the photo's size (or taken from the run's store); a photo
              // stored on its side has them drawn while it is decoded, and no stage of their own
    Decoding, // the photo decoded (and, band by band, drawn on and encoded)
    Encoding, // the decoding done and its data given back: the last bands encoded
    Encoded   // the file made, about to be handed on
};

// One photo of a batch watermark run, with the settings as they stood when
// the photo's turn came: a copy, so the job shares nothing with the tool but
// the run's store of drawn patterns.
struct WatermarkJob
{
    enum class Kind
    {
        Text = 1,
        Image = 2
    };
    enum class Layout
    {
        Single = 1,
        Tiled = 2
    };

    Kind kind = Kind::Text;
    Layout layout = Layout::Single;
    QString photoPath;
    // An open folder's descriptor: the photo is then its entry `photoName`,
    // read without following a link; -1: by `photoPath`.
    int photoFolder = -1;
    QByteArray photoName;

    QString text;
    MarkColor color;
    qreal fontSize = 20;

    QString markPath;
    QSizeF markSize; // preview units; a single picture mark uses the width only

    std::optional<QPointF> offset; // single marks: from the centre, preview units
    qreal opacity = 0.5;           // 0..1
    QSizeF reference;              // preview units
    int rotation = 0;              // degrees, clockwise

    // The run's patterns, reused from photo to photo; none: the marks are
    // drawn for this photo alone.
    std::shared_ptr<WatermarkPatterns> patterns;

    // Told as encodeWatermark goes from stage to stage, on its thread; none: nobody watches.
    std::function<void(WatermarkStage)> stages;
};

// The photo with its mark(s), drawn by the operation the kind and layout name.
[[nodiscard]] WatermarkResult renderWatermark(const WatermarkJob &job);

// The photo with its mark(s) as the file to write: a JPEG of quality 100,
// 4:4:4, or why there is none.
struct WatermarkJpeg
{
    QByteArray bytes;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Draws and encodes one photo. A JPEG (stored upright or turned) is
// decoded, marked and encoded band by band on the imaging pool, never
// holding all its upright pixels (JpegStrips::reencode444), and the file's
// data is given back as it is decoded; a PNG likewise, row by row
// (JpegStrips::encodeRows444); GIF and BMP are decoded whole first. The
// same pixels either way. Runs on a worker.
[[nodiscard]] WatermarkJpeg encodeWatermark(const WatermarkJob &job);
