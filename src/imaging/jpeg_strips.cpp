#include "imaging/jpeg_strips.h"

#include "imaging/image_geometry.h"
#include "imaging/imaging_pool.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_rows.h"
#include "imaging/page_buffer.h"
#include "imaging/strips/band_pipeline.h"
#include "imaging/strips/band_plan.h"
#include "imaging/strips/column_strips.h"
#include "imaging/strips/scan_joiner.h"

#include <QList>
#include <QRunnable>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace StripParts;

namespace {

constexpr qint64 kMinPixelsToSplit = 1'000'000;

// Stored rows [from, to) decoded into `strips` by `decoder` (started, at its
// first row). A decoder starting inside the photo passes over the rows
// before and reads a whole row group ahead of `from`, so the first rows it
// keeps are drawn from what a decoding from the top has (`from` is on a
// row-group boundary).
bool decodePart(JpegRows &decoder, int from, int to, ColumnStrips &strips)
{
    constexpr int kChunk = 16;
    const int width = decoder.width();
    const int lead = std::min(from, decoder.rowGroup());
    if (!decoder.skip(from - lead))
        return false;
    std::vector<uchar> pixels(size_t(width) * 3 * kChunk);
    std::vector<uchar *> rows(kChunk);
    for (int k = 0; k < kChunk; ++k)
        rows[size_t(k)] = pixels.data() + size_t(k) * width * 3;
    for (int y = from - lead; y < to;) {
        const int n = std::min(kChunk, to - y);
        if (!decoder.read(rows.data(), n))
            return false;
        for (int k = 0; k < n; ++k) {
            if (y + k >= from)
                strips.scatter(rows[size_t(k)], y + k);
        }
        y += n;
    }
    return true;
}

// Where each of `parts` decoders starts so that they end together: the
// first decodes from the top, each other passes over the rows before its
// part first, which costs `skipShare` of decoding them. Whole row groups;
// parts of under two groups are left out.
std::vector<int> partStarts(int height, int group, int parts, double skipShare)
{
    // Decoder k takes skipShare * s_k + (s_{k+1} - s_k) for T each:
    // s_{k+1} = T + (1 - skipShare) * s_k, and s_parts = the whole height.
    std::vector<double> at{0};
    double sum = 0;
    double term = 1;
    for (int k = 0; k < parts; ++k, term *= 1 - skipShare)
        sum += term;
    for (int k = 1; k < parts; ++k)
        at.push_back(1 / sum + (1 - skipShare) * at.back());
    std::vector<int> starts{0};
    for (size_t k = 1; k < at.size(); ++k) {
        const int row = int(std::lround(at[k] * height / group)) * group;
        if (row - starts.back() >= 2 * group && height - row >= 2 * group)
            starts.push_back(row);
    }
    return starts;
}

// What passing over rows costs beside decoding them, by the bits a pixel
// of the file: the Huffman decoding that a pass still does grows with the
// data, the rest (the inverse DCT, upsampling, colours) with the pixels.
// Measured with libjpeg-turbo 2.1: a quarter at half a bit a pixel, two
// fifths at two and a half.
double skipShareOf(qsizetype bytes, QSize size)
{
    const double bitsPerPixel = 8.0 * double(bytes) / std::max(1.0, double(size.width()) * size.height());
    return std::clamp(0.23 + 0.07 * bitsPerPixel, 0.25, 0.8);
}

// Decoders worth starting for a photo: each part must be at least this
// share of it (a smaller part saves little time for all the data its
// decoder passes over), and there is at most one a thread (the pool's and
// the calling one) of those `otherJobs` leave.
constexpr double kMinPartShare = 0.08;

int decodersFor(PartsPool pool, double skipShare, int otherJobs)
{
    int parts = 1;
    double share = 1;
    double sum = 1;
    const int threads = pool ? std::max(1, pool.maxThreadCount() + 1 - otherJobs) : 1;
    // Shares fall by (1 - skipShare) from one part to the next.
    while (parts < threads) {
        share *= 1 - skipShare;
        if (share / (sum + share) < kMinPartShare)
            break;
        sum += share;
        ++parts;
    }
    return parts;
}

void mirrorRows(uchar *pixels, qsizetype stride, int width, int count)
{
    for (int r = 0; r < count; ++r) {
        auto *row = reinterpret_cast<quint32 *>(pixels + r * stride);
        std::reverse(row, row + width);
    }
}

// Rows that stay rows (orientation 1 to 4), from `read` as they come: each
// band read and handed to the pool, upside down (3, 4) from the last band
// up, and mirrored (2, 3) by its own task. `how.alongside` runs first,
// `allRead` once the last rows are read, while the last bands are encoded.
JpegStrips::Reencoded encodeStraight(const BandPlan &plan, int orientation,
                                     const std::function<bool(uchar **, int)> &read,
                                     const std::function<void()> &allRead, const JpegStrips::RowPainter &paint,
                                     int quality, PartsPool pool, const JpegStrips::Reencoding &how)
{
    using Failure = JpegStrips::Reencoded::Failure;
    if (how.alongside)
        how.alongside();
    const int width = plan.picture.width;
    const int height = plan.picture.height;
    const int bands = plan.picture.bands;
    const bool flipped = orientation == 3 || orientation == 4;
    const bool mirrored = orientation == 2 || orientation == 3;
    BandPipeline::Fill fill;
    if (mirrored)
        fill = [width](Band &b) { mirrorRows(b.pixels.data(), qsizetype(width) * 4, width, b.count); };
    BandPipeline banded(pool, plan.picture, paint, quality, std::move(fill));
    if (!banded.makeSlots(plan.slotCount, plan.rowsPerBand))
        return {{}, Failure::Memory, QStringLiteral("no room for the bands")};
    std::vector<uchar *> rows(static_cast<size_t>(plan.rowsPerBand));
    for (int n = 0; n < bands; ++n) {
        Band &band = banded.slotFor(n);
        band.index = flipped ? bands - 1 - n : n;
        band.y0 = band.index * plan.rowsPerBand;
        band.count = std::min(plan.rowsPerBand, height - band.y0);
        for (int r = 0; r < band.count; ++r)
            rows[size_t(r)] = band.pixels.data() + (flipped ? band.count - 1 - r : r) * banded.stride();
        if (!read(rows.data(), band.count))
            return {{}, Failure::Decoding, {}};
        banded.launch(band);
    }
    if (allRead)
        allRead();
    QByteArray joined = banded.finish();
    if (joined.isEmpty())
        return {{}, Failure::Encoding, QStringLiteral("a band could not be encoded")};
    return {std::move(joined), Failure::None, {}};
}

} // namespace

namespace JpegStrips {

bool decodeUprightInto(QByteArrayView bytes, int orientation, uchar *pixels, qsizetype stride, QString *error)
{
    // Stored rows a band: 16 pixels of a quarter-turned band make a 64-byte run of an upright row.
    constexpr int kTurnRows = 16;
    JpegRows decoder;
    const auto failed = [&decoder, error] {
        if (error)
            *error = decoder.error();
        return false;
    };
    if (bytes.isEmpty() || !decoder.start(bytes, JpegRows::Layout::Rgba))
        return failed();
    const int width = decoder.width();
    const int height = decoder.height();
    if (orientation < 2 || orientation > 8) {
        // Upright as stored: straight into place.
        std::vector<uchar *> rows(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = pixels + y * stride;
        return decoder.read(rows.data(), height) || failed();
    }
    std::vector<uchar> band(size_t(width) * 4 * kTurnRows);
    std::vector<uchar *> rows(kTurnRows);
    for (int k = 0; k < kTurnRows; ++k)
        rows[size_t(k)] = band.data() + size_t(k) * width * 4;
    for (int sy = 0; sy < height; sy += kTurnRows) {
        const int count = std::min(kTurnRows, height - sy);
        if (!decoder.read(rows.data(), count))
            return failed();
        ImageGeometry::layTurned(band.data(), qsizetype(width) * 4, count, sy, QSize(width, height), orientation,
                                 pixels, stride);
    }
    return true;
}

QByteArray encode444(const QImage &image, int quality, PartsPool pool, int strips)
{
    const auto single = [&] { return JpegCodec::encode(image, quality, JpegCodec::Chroma::Full444); };
    if (image.isNull() || !pool)
        return single();
    const int blockRows = (image.height() + kBlock - 1) / kBlock;
    const int blocksPerRow = (image.width() + kBlock - 1) / kBlock;
    if (strips <= 0)
        strips = qint64(image.width()) * image.height() < kMinPixelsToSplit ? 1 : 2 * (pool.maxThreadCount() + 1);
    int rowsPerStrip = std::max(1, (blockRows + strips - 1) / std::max(1, strips));
    rowsPerStrip = std::min(rowsPerStrip, kMaxRestartInterval / std::max(1, blocksPerRow));
    if (rowsPerStrip <= 0 || rowsPerStrip >= blockRows)
        return single();

    // Strips over the picture's own rows, without copying them.
    struct Strip
    {
        QImage rows;
        QByteArray jpeg;
    };
    QList<Strip> parts;
    for (int y = 0; y < image.height(); y += rowsPerStrip * kBlock) {
        const int h = std::min(rowsPerStrip * kBlock, image.height() - y);
        parts << Strip{QImage(image.constScanLine(y), image.width(), h, image.bytesPerLine(), image.format()), {}};
    }
    Strip *strip = parts.data();
    runParts(pool, int(parts.size()), [strip, quality](int i) {
        strip[i].jpeg = JpegCodec::encode(strip[i].rows, quality, JpegCodec::Chroma::Full444);
    });
    ScanJoiner joiner(image.height(), rowsPerStrip * blocksPerRow);
    for (const Strip &s : std::as_const(parts)) {
        if (s.jpeg.isEmpty())
            return {};
        if (!joiner.add(s.jpeg))
            return single();
    }
    return joiner.finish();
}

Reencoded reencode444(QByteArrayView bytes, int orientation, const RowPainter &paint, int quality, PartsPool pool,
                      const Reencoding &how)
{
    using Failure = Reencoded::Failure;
    if (orientation < 1 || orientation > 8)
        orientation = 1;
    const bool sideways = orientation >= 5;
    const auto doneWith = [&how](qsizetype upTo) {
        if (how.doneWith)
            how.doneWith(upTo);
    };
    JpegRows decoder;
    if (bytes.isEmpty() || !decoder.start(bytes, sideways ? JpegRows::Layout::Rgb : JpegRows::Layout::Rgba))
        return {{}, Failure::Decoding, decoder.error()};
    const QSize stored(decoder.width(), decoder.height());
    const QSize upright = sideways ? stored.transposed() : stored;
    const std::optional<BandPlan> plan = BandPlan::of(upright, how.bandRows, pool);
    if (!plan)
        return {{}, Failure::Encoding, QStringLiteral("too wide")};
    const int width = plan->picture.width;
    const int height = plan->picture.height;
    const int rowsPerBand = plan->rowsPerBand;
    const int bands = plan->picture.bands;
    const BandPipeline::Picture picture = plan->picture;

    if (!sideways) {
        // Rows stay rows: each band is decoded as it comes, upside down (3,
        // 4) from the last band up, and mirrored (2, 3) by its own task.
        const auto read = [&](uchar **rows, int count) {
            if (!decoder.read(rows, count))
                return false;
            doneWith(decoder.consumed());
            return true;
        };
        Reencoded out = encodeStraight(
            *plan, orientation, read, [&] { doneWith(bytes.size()); }, paint, quality, pool, how);
        if (out.failure == Failure::Decoding)
            out.detail = decoder.error();
        return out;
    }

    // On its side: no upright row exists before the last stored row is
    // decoded, so the stored rows go into column strips first, decoded in
    // parts at once (a file of several scans is read whole by its first
    // decoder anyway, so it has one).
    ColumnStrips strips;
    if (!strips.make(stored, orientation, rowsPerBand))
        return {{}, Failure::Memory, QStringLiteral("no room for the photo's pixels")};
    int parts = how.decoders;
    const double skipShare = skipShareOf(bytes.size(), stored);
    if (parts <= 0)
        parts = qint64(width) * height < kMinPixelsToSplit ? 1 : decodersFor(pool, skipShare, how.alongside ? 1 : 0);
    if (decoder.multiScan())
        parts = 1;
    const std::vector<int> starts = partStarts(stored.height(), decoder.rowGroup(), parts, skipShare);
    // The first part is the decoder that read the header; each other has one of its own.
    std::vector<std::unique_ptr<JpegRows>> decoders(starts.size());
    enum Outcome : char
    {
        Failed,
        Decoded,
        NoRoom
    };
    std::vector<Outcome> outcomes(starts.size(), Failed);
    std::vector<std::function<void()>> jobs;
    for (size_t k = 0; k < starts.size(); ++k) {
        const int from = starts[k];
        const int to = k + 1 < starts.size() ? starts[k + 1] : stored.height();
        jobs.emplace_back([&, k, from, to] {
            try {
                JpegRows *rows = &decoder;
                if (k > 0) {
                    decoders[k] = std::make_unique<JpegRows>();
                    rows = decoders[k].get();
                    if (!rows->start(bytes, JpegRows::Layout::Rgb) || QSize(rows->width(), rows->height()) != stored)
                        return;
                }
                outcomes[k] = decodePart(*rows, from, to, strips) ? Decoded : Failed;
            } catch (const std::bad_alloc &) {
                outcomes[k] = NoRoom;
            }
        });
    }
    bool alongsideNoRoom = false;
    if (how.alongside) {
        // Last: a thread of the pool, or the calling one once its part is done.
        jobs.emplace_back([&how, &alongsideNoRoom] {
            try {
                how.alongside();
            } catch (const std::bad_alloc &) {
                alongsideNoRoom = true;
            }
        });
    }
    Together(pool).run(std::move(jobs));
    if (alongsideNoRoom)
        return {{}, Failure::Memory, QStringLiteral("no room beside the decoders")};
    for (size_t k = 0; k < starts.size(); ++k) {
        if (outcomes[k] == NoRoom)
            return {{}, Failure::Memory, QStringLiteral("no room for a decoder")};
        if (outcomes[k] == Failed)
            return {{}, Failure::Decoding, (k == 0 || !decoders[k] ? decoder : *decoders[k]).error()};
    }
    decoders.clear();
    doneWith(bytes.size());

    // Every band is ready to be laid out: each thread takes the next one
    // until none is left.
    BandPipeline banded(pool, picture, paint, quality,
                        [&strips, width](Band &b) { strips.layOut(b.index, b.pixels.data(), qsizetype(width) * 4); });
    std::vector<Band> own(size_t(pool ? std::min(bands, pool.maxThreadCount() + 1) : 1));
    for (Band &b : own) {
        if (!banded.prepare(b, rowsPerBand))
            return {{}, Failure::Memory, QStringLiteral("no room for the bands")};
    }
    std::atomic<int> next{0};
    std::vector<std::function<void()>> workers;
    for (Band &b : own) {
        workers.emplace_back([&banded, &next, &b, bands, rowsPerBand, height] {
            for (int n = next++; n < bands; n = next++) {
                b.index = n;
                b.y0 = n * rowsPerBand;
                b.count = std::min(rowsPerBand, height - b.y0);
                banded.work(b);
            }
        });
    }
    Together(pool).run(std::move(workers));
    QByteArray joined = banded.finish();
    if (joined.isEmpty())
        return {{}, Failure::Encoding, QStringLiteral("a band could not be encoded")};
    return {std::move(joined), Failure::None, {}};
}

Reencoded encodeRows444(QSize size, const std::function<bool(uchar **rows, int count)> &read, const RowPainter &paint,
                        int quality, PartsPool pool, const Reencoding &how)
{
    const std::optional<BandPlan> plan = BandPlan::of(size, how.bandRows, pool);
    if (!plan)
        return {{}, Reencoded::Failure::Encoding, QStringLiteral("too wide")};
    return encodeStraight(*plan, 1, read, {}, paint, quality, pool, how);
}

} // namespace JpegStrips
