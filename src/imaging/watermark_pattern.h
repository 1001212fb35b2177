#pragma once

#include "imaging/watermark_export.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>

// The marks of one watermark over photos of one size, drawn once (a picture
// a band of rows at a time) keeping only each row's inked run; the runs are
// then laid over the photo at every mark's place, band by band, on any
// thread. The first mark (the centre one) sits exactly where the user put
// it; the others of a tiled pattern are moved to the nearest whole pixel of
// their place.
class WatermarkPattern
{
public:
    struct Made
    {
        std::shared_ptr<const WatermarkPattern> pattern;
        QString error; // for the user; set when there is no pattern
    };

    // The marks `job` asks for over an upright photo of `canvas` pixels.
    [[nodiscard]] static Made make(const WatermarkJob &job, QSize canvas);

    // Lays the marks over rows y0 .. y0 + count - 1 of the photo: `rows` is
    // row y0, premultiplied RGBA bytes, `stride` bytes a row. Safe to call
    // from several threads at once on different rows.
    void paintRows(uchar *rows, qsizetype stride, int y0, int count) const;

    [[nodiscard]] QSize canvas() const { return m_canvas; }

private:
    // One row of the mark: its pixels from the first to past the last with ink.
    struct Row
    {
        int from = 0;
        int to = 0;
        const uchar *pixels = nullptr; // the run's premultiplied RGBA, in m_bands
    };

    QSize m_canvas;
    QList<QByteArray> m_bands; // the runs of the mark's rows, a band of rows each
    QList<Row> m_rows;         // per row of the mark
    QList<QPoint> m_where;     // the mark's top left on the photo, in drawing order
};

// The patterns of one export run, shared by its photos: a pattern is drawn
// for the first photo that needs it and reused by the next ones of the same
// size and mark. Only the latest few are kept.
class WatermarkPatterns
{
public:
    [[nodiscard]] WatermarkPattern::Made patternFor(const WatermarkJob &job, QSize canvas);

private:
    struct Kept
    {
        WatermarkJob job;
        std::shared_ptr<const WatermarkPattern> pattern;
    };
    static constexpr int kKept = 2;

    std::mutex m_lock;
    QList<Kept> m_kept; // the latest first
};
