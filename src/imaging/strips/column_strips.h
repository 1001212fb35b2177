#pragma once

// One of the parts JpegStrips works with (jpeg_strips.cpp): the stored
// columns of a photo on its side, one strip an upright band.
//
// Every strip is written (scatter, by several decoders at once, each its own
// stored rows) before any is laid out; then each strip is laid out once, by
// whichever thread takes its band. Invariants: the pages given back are
// those of strips all laid out, whole large pages of them, and never one of
// a strip still to be laid out (its own lock covers that book).

#include "imaging/page_buffer.h"

#include <QSize>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>
#include <mutex>
#include <vector>

namespace StripParts {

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
        Q_ASSERT(sy >= 0 && sy < m_stored.height());
        for (const Strip &s : m_strips)
            std::memcpy(at(s, sy), row + qsizetype(s.first) * 3, size_t(s.width) * 3);
    }

    // Band `index` laid upright into `pixels` (R, G, B, 255; `stride` bytes
    // a row), then its strip given back.
    void layOut(int index, uchar *pixels, qsizetype stride)
    {
        const Strip &s = m_strips.at(size_t(index));
        const int height = m_stored.height(); // the upright width
        Q_ASSERT(s.offset >= m_given);        // its pages are still there: it is laid out once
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
        Q_ASSERT(!m_laidOut[size_t(index)]);
        m_laidOut[size_t(index)] = true;
        while (m_firstPending < m_strips.size() && m_laidOut[m_firstPending])
            ++m_firstPending;
        const qsizetype upTo = m_firstPending < m_strips.size() ? m_strips[m_firstPending].offset : m_pages.size();
        if (upTo > m_given) {
            m_pages.release(m_given, upTo - m_given, PageBuffer::Pages::Large);
            m_given = upTo / PageBuffer::largePageSize() * PageBuffer::largePageSize(); // data() is on one's boundary
        }
        // Only the strips before the first not laid out are given back.
        Q_ASSERT(m_firstPending == m_strips.size() || m_given <= m_strips[m_firstPending].offset);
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

} // namespace StripParts
