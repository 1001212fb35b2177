#pragma once

#include "imaging/watermark_util.h"

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class WatermarkPatterns;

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

// Draws and encodes one photo. A JPEG stored upright is decoded, marked and
// encoded band by band on the imaging pool, never holding all its pixels;
// other photos are decoded whole first. The same pixels either way. Runs
// on a worker.
[[nodiscard]] WatermarkJpeg encodeWatermark(const WatermarkJob &job);
