#pragma once

#include "imaging/watermark_util.h"

#include <QFuture>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// One photo of a batch watermark run, with the settings as they stood when
// the photo's turn came: a copy, so the job shares nothing with the tool.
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
    QString outputPath;

    QString text;
    MarkColor color;
    qreal fontSize = 20;

    QString markPath;
    QSizeF markSize; // preview units; a single picture mark uses the width only

    std::optional<QPointF> offset; // single marks: from the centre, preview units
    qreal opacity = 0.5;           // 0..1
    QSizeF reference;              // preview units
    int rotation = 0;              // degrees, clockwise
};

// The photo with its mark(s), drawn by the operation the kind and layout name.
[[nodiscard]] WatermarkResult renderWatermark(const WatermarkJob &job);

// Writes `bytes` to `path` through a temporary file renamed into place, so a
// failure never leaves half a photo; an existing file of that name is
// replaced. The reason on failure, empty on success.
[[nodiscard]] QString writeReplacing(const QString &path, const QByteArray &bytes);

// What became of one photo: `error` is empty when its file was written.
struct WatermarkOutcome
{
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Draws, encodes as JPEG (quality 100, 4:4:4) and writes one photo, holding
// one photo's pixels at a time. Never writes over the photo itself. Runs on a worker.
[[nodiscard]] WatermarkOutcome runWatermarkJob(const WatermarkJob &job);
// The same in the imaging pool, for the UI loop to co_await.
[[nodiscard]] QFuture<WatermarkOutcome> runWatermarkJobAsync(WatermarkJob job);
