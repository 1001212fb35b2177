#pragma once

// One of the parts JpegStrips works with (jpeg_strips.cpp): encoded bands
// that wait for their turn to be joined. Used under its owner's lock, but
// for the bytes of a band, written between take() and markReady() without it.
//
// Invariants: a band takes room once, is marked ready once after its bytes
// are written, and is joined once after it is ready; the pages given back
// are only those of bands all joined, so a band never reads given-back room.

#include "imaging/page_buffer.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace StripParts {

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
        Q_ASSERT(w.size == 0 && !w.ready && !w.gone); // a band waits once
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
    void markReady(int index)
    {
        Waiting &w = m_bands.at(size_t(index));
        Q_ASSERT(w.size > 0 && !w.ready); // taken room first, written once
        w.ready = true;
    }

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
        Q_ASSERT(w.ready && !w.gone); // only a band that waited, once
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
        Q_ASSERT(from >= 0 && end.at + end.size <= m_used); // only what bands all joined hold goes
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

} // namespace StripParts
