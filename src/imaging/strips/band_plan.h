#pragma once

// One of the parts JpegStrips works with (jpeg_strips.cpp): how a picture is
// cut into bands to encode. Invariants: a band is whole 8-row block rows,
// the bands cover every row, and a band's blocks fit the 16-bit restart
// interval that separates them in the file.

#include "imaging/strips/band_pipeline.h"
#include "imaging/work_pools.h"

#include <QSize>

#include <algorithm>
#include <optional>

namespace StripParts {

inline constexpr int kBlock = 8;                  // 4:4:4: one MCU is one 8 x 8 block
inline constexpr int kMaxRestartInterval = 65535; // MCUs, a 16-bit field
// Pixels of one band when re-encoding: a 24 MP photo in about 100 bands of
// 1 MiB, small next to the photo and its file, large next to a band's headers.
inline constexpr qint64 kBandPixels = 256 * 1024;

// How a picture of an upright size is cut into bands to encode.
struct BandPlan
{
    BandPipeline::Picture picture;
    int rowsPerBand = 0;
    int slotCount = 1;

    // Nothing when the picture is too wide for a band's restart interval.
    static std::optional<BandPlan> of(QSize upright, int bandRows, PartsPool pool)
    {
        const int width = upright.width();
        const int height = upright.height();
        const int blocksPerRow = (width + kBlock - 1) / kBlock;
        if (width <= 0 || height <= 0 || blocksPerRow > kMaxRestartInterval)
            return std::nullopt;
        const int byWidth = int(std::max<qint64>(1, kBandPixels / width / kBlock));
        int blockRows = bandRows > 0 ? (bandRows + kBlock - 1) / kBlock : byWidth;
        blockRows = std::clamp(blockRows, 1, kMaxRestartInterval / blocksPerRow);
        BandPlan plan;
        plan.rowsPerBand = blockRows * kBlock;
        const int bands = (height + plan.rowsPerBand - 1) / plan.rowsPerBand;
        plan.picture = {width, height, bands, blockRows * blocksPerRow};
        plan.slotCount = pool ? std::min(bands, pool.maxThreadCount() + 2) : 1;
        // Whole block rows a band, every row in a band, one restart interval a band.
        Q_ASSERT(plan.rowsPerBand % kBlock == 0 && qint64(bands) * plan.rowsPerBand >= height);
        Q_ASSERT(plan.picture.interval > 0 && plan.picture.interval <= kMaxRestartInterval);
        return plan;
    }
};

} // namespace StripParts
