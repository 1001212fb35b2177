#pragma once

// One of the parts JpegStrips works with (jpeg_strips.cpp): bands drawn and
// encoded on a pool and joined in order.
//
// One lock (m_lock) covers what the bands' tasks share: which band is joined
// next, whether one failed, the waiting room's books and the joiner. A
// band's pixels and the bytes it writes into the waiting room are its own and
// are touched without it. Invariants: bands are joined in their order from
// the top, each once (m_joined counts them, never past the picture's
// bands); a band ahead of its turn waits, encoded, in the waiting room; a
// band in flight is settled (its task done) before its slot is reused and
// before the pipeline goes; a band still queued when it is waited for runs
// on the waiting thread ("a queued one runs here"), so a pool whose workers
// all wait like it still moves.

#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_strips.h"
#include "imaging/strips/band.h"
#include "imaging/strips/scan_joiner.h"
#include "imaging/strips/waiting_room.h"
#include "imaging/work_pools.h"

#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace StripParts {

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

    BandPipeline(PartsPool pool, Picture picture, const JpegStrips::RowPainter &paint, int quality, Fill fill = {})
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
        Q_ASSERT(!b.inFlight && b.pipeline == this); // a band settled before it is reused
        Q_ASSERT(b.index >= 0 && b.index < m_picture.bands && b.count > 0);
        b.done = false;
        b.inFlight = true;
        m_pool.start(&b);
    }

    void work(Band &b)
    {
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
        Q_ASSERT(m_joined <= b.index); // bands are joined in order, each once: this one is not yet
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
        Q_ASSERT(m_joined <= m_picture.bands);
        b.done = true;
        m_settled.notify_all();
    }

    // Every band in and joined: the file; empty when a band failed.
    QByteArray finish()
    {
        for (Band &b : m_slots)
            settle(b);
        Q_ASSERT(std::none_of(m_slots.begin(), m_slots.end(), [](const Band &b) { return b.inFlight; }));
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
        if (m_pool.tryTake(&b))
            b.run();
        std::unique_lock lock(m_lock);
        m_settled.wait(lock, [&b] { return b.done; });
        b.inFlight = false;
    }

    PartsPool m_pool;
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

inline void Band::work()
{
    pipeline->work(*this); // touches nothing of this band once it says it is done
}

} // namespace StripParts
