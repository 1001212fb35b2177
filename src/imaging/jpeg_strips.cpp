#include "imaging/jpeg_strips.h"

#include "imaging/image_geometry.h"
#include "imaging/imaging_pool.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_rows.h"

#include <QList>
#include <QRunnable>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <condition_variable>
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

int byteAt(const QByteArray &b, qsizetype i)
{
    return quint8(b.at(i));
}

std::optional<Layout> layoutOf(const QByteArray &jpeg)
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
            out.tables.append(jpeg.mid(pos, end - pos));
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

    // False when the strip is not a plain baseline file or its tables differ.
    bool add(const QByteArray &jpeg)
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
};

class BandPipeline;

// One band's pixels and where they lie in the picture.
struct Band final : QRunnable
{
    Band() { setAutoDelete(false); }
    void run() override;

    BandPipeline *pipeline = nullptr;
    std::unique_ptr<uchar[]> pixels;
    int index = 0;
    int y0 = 0;
    int count = 0;
    bool inFlight = false; // the decoding thread's own
    bool done = false;     // under the pipeline's lock
};

// Bands drawn and encoded on the pool as they are decoded, and joined in
// order as they come in, so only a few bands of pixels and the file exist.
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

    BandPipeline(QThreadPool *pool, Picture picture, const JpegStrips::RowPainter &paint, int quality)
        : m_pool(pool)
        , m_picture(picture)
        , m_paint(paint)
        , m_quality(quality)
        , m_encoded(size_t(picture.bands))
        , m_joiner(picture.height, picture.interval)
    {}
    Q_DISABLE_COPY_MOVE(BandPipeline)
    // Nothing may still run on this pipeline once it goes, failure or not.
    ~BandPipeline()
    {
        for (Band &b : m_slots)
            settle(b);
    }

    [[nodiscard]] qsizetype stride() const { return qsizetype(m_picture.width) * 4; }

    void makeSlots(int count, int rows)
    {
        m_slots = std::vector<Band>(size_t(count));
        for (Band &b : m_slots) {
            b.pipeline = this;
            b.pixels.reset(new uchar[size_t(stride() * rows)]);
        }
    }
    // A free band for band `index` (waiting for the one before in it).
    Band &slotFor(int index)
    {
        Band &b = m_slots.at(size_t(index) % m_slots.size());
        settle(b);
        b.index = index;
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
            m_paint(b.pixels.get(), stride(), m_picture.width, b.y0, b.count);
            const QImage view(b.pixels.get(), m_picture.width, b.count, stride(),
                              QImage::Format_RGBA8888_Premultiplied);
            jpeg = JpegCodec::encode(view, m_quality, JpegCodec::Chroma::Full444);
        } catch (const std::bad_alloc &) {
            jpeg.clear();
        }
        const std::lock_guard lock(m_lock);
        if (jpeg.isEmpty())
            m_failed = true;
        m_encoded[size_t(b.index)] = std::move(jpeg);
        while (!m_failed && m_joined < m_picture.bands && !m_encoded[size_t(m_joined)].isEmpty()) {
            if (!m_joiner.add(m_encoded[size_t(m_joined)]))
                m_failed = true;
            m_encoded[size_t(m_joined)] = QByteArray(); // joined: its bytes can go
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
    std::mutex m_lock;
    std::condition_variable m_settled;
    std::vector<Band> m_slots;
    std::vector<QByteArray> m_encoded;
    int m_joined = 0;
    bool m_failed = false;
    ScanJoiner m_joiner;
};

void Band::run()
{
    pipeline->work(*this); // touches nothing of this band once it says it is done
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
    QtConcurrent::blockingMap(pool, parts, [quality](Strip &s) {
        giveWayToTheUi();
        s.jpeg = JpegCodec::encode(s.rows, quality, JpegCodec::Chroma::Full444);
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

Reencoded reencode444(QByteArrayView bytes, const RowPainter &paint, int quality, QThreadPool *pool, int bandRows)
{
    using Failure = Reencoded::Failure;
    JpegRows decoder;
    if (bytes.isEmpty() || !decoder.start(bytes, JpegRows::Layout::Rgba))
        return {{}, Failure::Decoding, decoder.error()};
    const int width = decoder.width();
    const int height = decoder.height();
    const int blocksPerRow = (width + kBlock - 1) / kBlock;
    if (blocksPerRow > kMaxRestartInterval)
        return {{}, Failure::Encoding, QStringLiteral("too wide")};
    const int byWidth = int(std::max<qint64>(1, kBandPixels / width / kBlock));
    int blockRows = bandRows > 0 ? (bandRows + kBlock - 1) / kBlock : byWidth;
    blockRows = std::clamp(blockRows, 1, kMaxRestartInterval / blocksPerRow);
    const int rowsPerBand = blockRows * kBlock;
    const int bands = (height + rowsPerBand - 1) / rowsPerBand;

    BandPipeline pipeline(pool, {width, height, bands, blockRows * blocksPerRow}, paint, quality);
    // Enough bands for every worker and the decoder to keep busy, no more.
    pipeline.makeSlots(pool ? std::min(bands, pool->maxThreadCount() + 2) : 1, rowsPerBand);
    std::vector<uchar *> rows(static_cast<size_t>(rowsPerBand));
    for (int i = 0; i < bands; ++i) {
        Band &band = pipeline.slotFor(i);
        band.y0 = i * rowsPerBand;
        band.count = std::min(rowsPerBand, height - band.y0);
        for (int r = 0; r < band.count; ++r)
            rows[size_t(r)] = band.pixels.get() + r * pipeline.stride();
        if (!decoder.read(rows.data(), band.count))
            return {{}, Failure::Decoding, decoder.error()};
        pipeline.launch(band);
    }
    QByteArray joined = pipeline.finish();
    if (joined.isEmpty())
        return {{}, Failure::Encoding, QStringLiteral("a band could not be encoded")};
    return {std::move(joined), Failure::None, {}};
}

} // namespace JpegStrips
