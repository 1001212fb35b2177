#include "imaging/jpeg_strips.h"

#include "imaging/image_geometry.h"
#include "imaging/imaging_pool.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_rows.h"
#include "imaging/page_buffer.h"

#include <QList>
#include <QRunnable>
#include <QThreadPool>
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

namespace {

constexpr int kBlock = 8;                  // 4:4:4: one MCU is one 8 x 8 block
constexpr int kMaxRestartInterval = 65535; // MCUs, a 16-bit field
constexpr qint64 kMinPixelsToSplit = 1'000'000;
// Pixels of one band when re-encoding: a 24 MP photo in about 100 bands of
// 1 MiB, small next to the photo and its file, large next to a band's headers.
constexpr qint64 kBandPixels = 256 * 1024;
constexpr uchar kMarker = 0xFF;
constexpr uchar kSof0 = 0xC0;
constexpr uchar kDht = 0xC4;
constexpr uchar kRst0 = 0xD0;
constexpr uchar kEoi = 0xD9;
constexpr uchar kSos = 0xDA;
constexpr uchar kDqt = 0xDB;
constexpr uchar kDri = 0xDD;

// Where the parts of one strip's file lie.
struct Layout
{
    qsizetype sof = -1;     // the frame header
    qsizetype sos = -1;     // the scan header
    qsizetype scan = -1;    // the entropy-coded data
    qsizetype scanEnd = -1; // its end: the end-of-image marker
    QByteArray tables;      // quantisation and Huffman tables, to compare
};

int byteAt(QByteArrayView b, qsizetype i)
{
    return quint8(b.at(i));
}

std::optional<Layout> layoutOf(QByteArrayView jpeg)
{
    const qsizetype n = jpeg.size();
    if (n < 4 || byteAt(jpeg, 0) != kMarker || byteAt(jpeg, 1) != 0xD8 || byteAt(jpeg, n - 2) != kMarker ||
        byteAt(jpeg, n - 1) != kEoi)
        return std::nullopt;
    Layout out;
    qsizetype pos = 2;
    while (pos + 4 <= n) {
        if (byteAt(jpeg, pos) != kMarker)
            return std::nullopt;
        const int marker = byteAt(jpeg, pos + 1);
        const qsizetype end = pos + 2 + ((byteAt(jpeg, pos + 2) << 8) | byteAt(jpeg, pos + 3));
        if (end > n || marker == kDri)
            return std::nullopt;
        if (marker == kSof0)
            out.sof = pos;
        else if (marker == kDqt || marker == kDht)
            out.tables.append(jpeg.sliced(pos, end - pos));
        if (marker == kSos) {
            out.sos = pos;
            out.scan = end;
            out.scanEnd = n - 2;
            return out.sof < 0 ? std::nullopt : std::optional<Layout>(out);
        }
        pos = end;
    }
    return std::nullopt;
}

// The strips' files as one, strip by strip in order: the first one's
// headers with the full height and the restart interval, then every scan,
// restart markers between them. A strip's file can go once it is added.
class ScanJoiner
{
public:
    ScanJoiner(int height, int interval)
        : m_height(height)
        , m_interval(interval)
    {}

    // Room for `bytes` of file taken at once: a file grown piece by piece
    // may be copied to a larger place, and the old one kept by the
    // allocator. Pages are only taken as the file reaches them.
    void reserve(qsizetype bytes)
    {
        try {
            m_out.reserve(bytes);
            // Written through once, band after band: large pages spare a
            // page fault every 4 KiB under the joining lock.
            preferLargePages(m_out.data(), m_out.capacity());
        } catch (const std::bad_alloc &) {
            // grown as it comes, then
        }
    }

    // The pages of the file's first `bytes` taken now (within the room
    // reserved): for strips that wait to be joined all at once.
    void takePagesFor(qsizetype bytes)
    {
        const qsizetype upTo = std::min(bytes, m_out.capacity());
        if (upTo > m_taken) {
            takePages(m_out.data() + m_taken, upTo - m_taken);
            m_taken = upTo;
        }
    }

    // False when the strip is not a plain baseline file or its tables differ.
    bool add(QByteArrayView jpeg)
    {
        const std::optional<Layout> l = layoutOf(jpeg);
        if (!l)
            return false;
        if (m_strips == 0) {
            m_tables = l->tables;
            m_out.append(jpeg.constData(), l->sos);
            // The frame header's height: two bytes after its length and precision.
            m_out[l->sof + 5] = char(m_height >> 8);
            m_out[l->sof + 6] = char(m_height & 0xFF);
            const char dri[] = {char(kMarker), char(kDri), 0, 4, char(m_interval >> 8), char(m_interval & 0xFF)};
            m_out.append(dri, sizeof dri);
            m_out.append(jpeg.constData() + l->sos, l->scan - l->sos);
        } else {
            if (l->tables != m_tables)
                return false;
            m_out.append(char(kMarker));
            m_out.append(char(kRst0 + (m_strips - 1) % 8));
        }
        m_out.append(jpeg.constData() + l->scan, l->scanEnd - l->scan);
        ++m_strips;
        return true;
    }

    QByteArray finish()
    {
        m_out.append(char(kMarker));
        m_out.append(char(kEoi));
        return std::move(m_out);
    }

private:
    int m_height;
    int m_interval;
    int m_strips = 0;
    QByteArray m_tables;
    QByteArray m_out;
    qsizetype m_taken = 0; // the file's first bytes whose pages are taken
};

// Encoded bands that wait for their turn to be joined, laid one after
// another on large pages of their own (a photo upside down has nearly all
// its bands wait, a few megabytes of them). A band that finds no room left
// takes pages of its own. The whole pages of bands all joined are given
// back as they are joined, so what waits leaves the process with it.
class WaitingRoom
{
public:
    explicit WaitingRoom(int bands)
        : m_bands(size_t(bands))
    {}

    // Room for all the file at once, taken only as it is written.
    void make(qsizetype bytes)
    {
        if (!m_room.allocate(bytes, PageBuffer::Pages::Large))
            m_room = PageBuffer();
    }

    // Where `bytes` of band `index` go; null when there is no room anywhere.
    uchar *take(int index, qsizetype bytes)
    {
        Waiting &w = m_bands.at(size_t(index));
        if (m_room.data() && m_used + bytes <= m_room.size()) {
            w.at = m_used;
            w.place = m_order.size();
            m_order.push_back(index);
            m_used += bytes;
            w.size = bytes;
            return m_room.data() + w.at;
        }
        if (!w.own.allocate(bytes))
            return nullptr;
        w.size = bytes;
        return w.own.data();
    }
    void markReady(int index) { m_bands.at(size_t(index)).ready = true; }

    // Band `index`'s bytes, if they are all there.
    [[nodiscard]] std::optional<QByteArrayView> ready(int index) const
    {
        const Waiting &w = m_bands.at(size_t(index));
        if (!w.ready)
            return std::nullopt;
        return QByteArrayView(w.at >= 0 ? m_room.data() + w.at : w.own.data(), w.size);
    }

    // Band `index` joined: its pages go, with those it shares with bands
    // joined before.
    void joined(int index)
    {
        Waiting &w = m_bands.at(size_t(index));
        w.own = PageBuffer();
        w.gone = true;
        if (w.at < 0)
            return;
        size_t first = w.place;
        size_t last = w.place;
        while (first > 0 && m_bands[size_t(m_order[first - 1])].gone)
            --first;
        while (last + 1 < m_order.size() && m_bands[size_t(m_order[last + 1])].gone)
            ++last;
        const qsizetype from = m_bands[size_t(m_order[first])].at;
        const Waiting &end = m_bands[size_t(m_order[last])];
        m_room.release(from, end.at + end.size - from, PageBuffer::Pages::Large);
    }

private:
    struct Waiting
    {
        qsizetype at = -1; // in the room; its own pages otherwise
        size_t place = 0;  // among the bands in the room, in the order they came
        qsizetype size = 0;
        bool ready = false;
        bool gone = false;
        PageBuffer own;
    };
    std::vector<Waiting> m_bands;
    std::vector<int> m_order; // bands in the room, as they lie there
    PageBuffer m_room;
    qsizetype m_used = 0;
};

class BandPipeline;

// One band's pixels and where they lie in the upright picture.
struct Band final : QRunnable
{
    Band() { setAutoDelete(false); }
    void run() override;

    BandPipeline *pipeline = nullptr;
    PageBuffer pixels; // its own pages: they leave the process with the band
    int index = 0;     // the band's place from the top
    int y0 = 0;
    int count = 0;
    bool inFlight = false; // the launching thread's own
    bool done = false;     // under the pipeline's lock
};

// Bands laid out, drawn and encoded on the pool as they are handed in, and
// joined in order as they come in, so only a few bands of pixels and the
// file exist. Bands may be handed in in any order; those that come before
// the next one to join wait, encoded.
class BandPipeline
{
public:
    struct Picture
    {
        int width = 0;
        int height = 0;
        int bands = 0;
        int interval = 0; // MCUs a band
    };
    // What a band's task does to its pixels before they are drawn on, if anything.
    using Fill = std::function<void(Band &)>;

    BandPipeline(QThreadPool *pool, Picture picture, const JpegStrips::RowPainter &paint, int quality, Fill fill = {})
        : m_pool(pool)
        , m_picture(picture)
        , m_paint(paint)
        , m_quality(quality)
        , m_fill(std::move(fill))
        , m_waiting(picture.bands)
        , m_joiner(picture.height, picture.interval)
    {
        // A 4:4:4 file of quality 100 rarely takes more than a byte and a half a pixel.
        const qsizetype fileBytes = qsizetype(picture.width) * picture.height * 3 / 2 + 4096;
        m_joiner.reserve(fileBytes);
        m_waiting.make(fileBytes);
    }
    Q_DISABLE_COPY_MOVE(BandPipeline)
    // Nothing may still run on this pipeline once it goes, failure or not.
    ~BandPipeline()
    {
        for (Band &b : m_slots)
            settle(b);
    }

    [[nodiscard]] qsizetype stride() const { return qsizetype(m_picture.width) * 4; }

    // False when there is no room for the bands' pixels.
    [[nodiscard]] bool makeSlots(int count, int rows)
    {
        m_slots = std::vector<Band>(size_t(count));
        for (Band &b : m_slots) {
            if (!prepare(b, rows))
                return false;
        }
        return true;
    }
    // `b` made a band of this pipeline with room for `rows` rows, for a
    // caller that runs work() itself; false when there is no room.
    [[nodiscard]] bool prepare(Band &b, int rows)
    {
        b.pipeline = this;
        return b.pixels.allocate(stride() * rows);
    }
    // A free slot for the `n`th band handed in (waiting for the one before in it).
    Band &slotFor(int n)
    {
        Band &b = m_slots.at(size_t(n) % m_slots.size());
        settle(b);
        return b;
    }

    void launch(Band &b)
    {
        b.done = false;
        b.inFlight = true;
        if (m_pool)
            m_pool->start(&b);
        else
            b.run();
    }

    void work(Band &b)
    {
        giveWayToTheUi();
        QByteArray jpeg;
        try {
            if (m_fill)
                m_fill(b);
            m_paint(b.pixels.data(), stride(), m_picture.width, b.y0, b.count);
            const QImage view(b.pixels.data(), m_picture.width, b.count, stride(),
                              QImage::Format_RGBA8888_Premultiplied);
            jpeg = JpegCodec::encode(view, m_quality, JpegCodec::Chroma::Full444);
        } catch (const std::bad_alloc &) {
            jpeg.clear();
        }
        std::unique_lock lock(m_lock);
        if (jpeg.isEmpty()) {
            m_failed = true;
        } else if (b.index != m_joined && !m_failed) {
            // Ahead of the band to join next: it waits in the waiting room,
            // written there without the lock (a photo upside down has all
            // its bands wait for the last one decoded).
            if (uchar *to = m_waiting.take(b.index, jpeg.size())) {
                lock.unlock();
                std::memcpy(to, jpeg.constData(), size_t(jpeg.size()));
                lock.lock();
                m_waiting.markReady(b.index);
                // The file will take at least what waits: its pages are taken
                // now, while the decoding goes on, not once it is all joined.
                m_parked += jpeg.size();
                m_joiner.takePagesFor(m_parked);
            } else {
                m_failed = true;
            }
        } else if (!m_failed) {
            m_failed = !m_joiner.add(jpeg);
            ++m_joined;
        }
        // Bands that waited for the one joined, or for a band joined while
        // this one was being written to the waiting room.
        while (!m_failed && m_joined < m_picture.bands) {
            const std::optional<QByteArrayView> waited = m_waiting.ready(m_joined);
            if (!waited)
                break;
            if (!m_joiner.add(*waited))
                m_failed = true;
            m_waiting.joined(m_joined);
            ++m_joined;
        }
        b.done = true;
        m_settled.notify_all();
    }

    // Every band in and joined: the file; empty when a band failed.
    QByteArray finish()
    {
        for (Band &b : m_slots)
            settle(b);
        m_slots.clear(); // the bands' pixels go before the file is handed on
        return m_failed || m_joined != m_picture.bands ? QByteArray() : m_joiner.finish();
    }

private:
    // Waits for the band in `b`; one still queued runs here instead, so a
    // pool whose threads all wait like this one still moves.
    void settle(Band &b)
    {
        if (!b.inFlight)
            return;
        if (m_pool && m_pool->tryTake(&b))
            b.run();
        std::unique_lock lock(m_lock);
        m_settled.wait(lock, [&b] { return b.done; });
        b.inFlight = false;
    }

    QThreadPool *m_pool;
    const Picture m_picture;
    const JpegStrips::RowPainter &m_paint;
    const int m_quality;
    const Fill m_fill;
    std::mutex m_lock;
    std::condition_variable m_settled;
    std::vector<Band> m_slots;
    WaitingRoom m_waiting;  // bands encoded before their turn to be joined
    qsizetype m_parked = 0; // the bytes of every band that has waited
    int m_joined = 0;
    bool m_failed = false;
    ScanJoiner m_joiner;
};

void Band::run()
{
    pipeline->work(*this); // touches nothing of this band once it says it is done
}

// A photo stored on its side, decoded into strips of its stored columns,
// one strip an upright band: R, G, B a pixel, stored row by stored row,
// each strip on pages of its own so that it can be given back as soon as
// its band has been laid out.
class ColumnStrips
{
public:
    // Strips for a photo of `stored` pixels turned by `orientation` (5..8)
    // into bands of `rows` upright rows; false when there is no room.
    bool make(QSize stored, int orientation, int rows)
    {
        m_stored = stored;
        m_orientation = orientation;
        const int bands = (stored.width() + rows - 1) / rows;
        qsizetype at = 0;
        for (int i = 0; i < bands; ++i) {
            const int count = std::min(rows, stored.width() - i * rows);
            // Upright row y is stored column y (5, 6) or the last but y (7, 8).
            const int first = backwards() ? stored.width() - i * rows - count : i * rows;
            m_strips.push_back({first, count, at});
            at += PageBuffer::roundedUp(qsizetype(count) * 3 * stored.height());
        }
        m_laidOut.assign(m_strips.size(), false);
        // Every strip is written through before the first is read.
        return m_pages.allocate(at + 4, PageBuffer::Pages::Large);
    }

    // One decoded stored row (R, G, B a pixel) cut into the strips.
    void scatter(const uchar *row, int sy)
    {
        for (const Strip &s : m_strips)
            std::memcpy(at(s, sy), row + qsizetype(s.first) * 3, size_t(s.width) * 3);
    }

    // Band `index` laid upright into `pixels` (R, G, B, 255; `stride` bytes
    // a row), then its strip given back.
    void layOut(int index, uchar *pixels, qsizetype stride)
    {
        const Strip &s = m_strips.at(size_t(index));
        const int height = m_stored.height(); // the upright width
        // Upright column x is stored row x (5, 8) or the last but x (6, 7).
        const bool rowsBackwards = m_orientation == 6 || m_orientation == 7;
        constexpr int kRun = 16; // stored rows at a time: one cache line of each upright row
        for (int sy0 = 0; sy0 < height; sy0 += kRun) {
            const int n = std::min(kRun, height - sy0);
            for (int r = 0; r < s.width; ++r) {
                const int column = backwards() ? s.width - 1 - r : r;
                const uchar *from = at(s, sy0) + qsizetype(column) * 3;
                const qsizetype fromStride = qsizetype(s.width) * 3;
                uchar *row = pixels + r * stride;
                if (rowsBackwards) {
                    uchar *to = row + qsizetype(height - 1 - sy0) * 4;
                    for (int j = 0; j < n; ++j, from += fromStride, to -= 4)
                        put(to, from);
                } else {
                    uchar *to = row + qsizetype(sy0) * 4;
                    for (int j = 0; j < n; ++j, from += fromStride, to += 4)
                        put(to, from);
                }
            }
        }
        giveBackLaidOut(index);
    }

private:
    struct Strip
    {
        int first = 0; // stored column
        int width = 0;
        qsizetype offset = 0;
    };

    // R, G, B to R, G, B, 255, reading one byte past the pixel (the strips
    // have room after their last).
    static void put(uchar *to, const uchar *from)
    {
        quint32 pixel;
        std::memcpy(&pixel, from, 4);
        pixel = qToLittleEndian(qFromLittleEndian(pixel) | 0xFF000000u);
        std::memcpy(to, &pixel, 4);
    }
    // The strips before the first one still to be laid out are given back
    // by whole large pages: giving back part of one costs more than the
    // page faults it saved. Bands are taken in order, so the first strips
    // are laid out first.
    void giveBackLaidOut(int index)
    {
        const std::lock_guard lock(m_lock);
        m_laidOut[size_t(index)] = true;
        while (m_firstPending < m_strips.size() && m_laidOut[m_firstPending])
            ++m_firstPending;
        const qsizetype upTo = m_firstPending < m_strips.size() ? m_strips[m_firstPending].offset : m_pages.size();
        if (upTo > m_given) {
            m_pages.release(m_given, upTo - m_given, PageBuffer::Pages::Large);
            m_given = upTo / PageBuffer::largePageSize() * PageBuffer::largePageSize(); // data() is on one's boundary
        }
    }
    [[nodiscard]] bool backwards() const { return m_orientation == 7 || m_orientation == 8; }
    [[nodiscard]] uchar *at(const Strip &s, int sy) const
    {
        return m_pages.data() + s.offset + qsizetype(sy) * s.width * 3;
    }

    QSize m_stored;
    int m_orientation = 1;
    std::vector<Strip> m_strips;
    PageBuffer m_pages;
    std::mutex m_lock; // for what follows
    std::vector<bool> m_laidOut;
    size_t m_firstPending = 0;
    qsizetype m_given = 0; // the first bytes given back
};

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

int decodersFor(QThreadPool *pool, double skipShare, int otherJobs)
{
    int parts = 1;
    double share = 1;
    double sum = 1;
    const int threads = pool ? std::max(1, pool->maxThreadCount() + 1 - otherJobs) : 1;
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

// How a picture of an upright size is cut into bands to encode.
struct BandPlan
{
    BandPipeline::Picture picture;
    int rowsPerBand = 0;
    int slotCount = 1;

    // Nothing when the picture is too wide for a band's restart interval.
    static std::optional<BandPlan> of(QSize upright, int bandRows, QThreadPool *pool)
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
        plan.slotCount = pool ? std::min(bands, pool->maxThreadCount() + 2) : 1;
        return plan;
    }
};

// Rows that stay rows (orientation 1 to 4), from `read` as they come: each
// band read and handed to the pool, upside down (3, 4) from the last band
// up, and mirrored (2, 3) by its own task. `how.alongside` runs first,
// `allRead` once the last rows are read, while the last bands are encoded.
JpegStrips::Reencoded encodeStraight(const BandPlan &plan, int orientation,
                                     const std::function<bool(uchar **, int)> &read,
                                     const std::function<void()> &allRead, const JpegStrips::RowPainter &paint,
                                     int quality, QThreadPool *pool, const JpegStrips::Reencoding &how)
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

QByteArray encode444(const QImage &image, int quality, QThreadPool *pool, int strips)
{
    const auto single = [&] { return JpegCodec::encode(image, quality, JpegCodec::Chroma::Full444); };
    if (image.isNull() || !pool)
        return single();
    const int blockRows = (image.height() + kBlock - 1) / kBlock;
    const int blocksPerRow = (image.width() + kBlock - 1) / kBlock;
    if (strips <= 0)
        strips = qint64(image.width()) * image.height() < kMinPixelsToSplit ? 1 : 2 * (pool->maxThreadCount() + 1);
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

Reencoded reencode444(QByteArrayView bytes, int orientation, const RowPainter &paint, int quality, QThreadPool *pool,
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
    std::vector<Band> own(size_t(pool ? std::min(bands, pool->maxThreadCount() + 1) : 1));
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
                        int quality, QThreadPool *pool, const Reencoding &how)
{
    const std::optional<BandPlan> plan = BandPlan::of(size, how.bandRows, pool);
    if (!plan)
        return {{}, Reencoded::Failure::Encoding, QStringLiteral("too wide")};
    return encodeStraight(*plan, 1, read, {}, paint, quality, pool, how);
}

} // namespace JpegStrips
