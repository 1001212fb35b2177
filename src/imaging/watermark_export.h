#pragma once

#include "imaging/watermark_util.h"

#include <QByteArray>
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

// The photo with its mark(s) as the file to write: a JPEG of quality 100,
// 4:4:4, or why there is none.
struct WatermarkJpeg
{
    QByteArray bytes;
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Draws and encodes one photo, holding one photo's pixels at a time. Runs on a worker.
[[nodiscard]] WatermarkJpeg encodeWatermark(const WatermarkJob &job);
