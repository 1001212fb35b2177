#pragma once

// One of the parts JpegStrips works with (jpeg_strips.cpp): the strips'
// files joined into one. Not thread-safe: its owner adds strips in order,
// under its own lock when several threads encode them.
//
// Invariants: strips are added in the order they lie in the picture (the
// restart marker after strip k is RST((k - 1) mod 8)); every strip has the
// first one's tables; nothing is added once the file is finished; the pages
// taken ahead lie within the room reserved.

#include "imaging/page_buffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <algorithm>
#include <new>
#include <optional>

namespace StripParts {

inline constexpr uchar kMarker = 0xFF;
inline constexpr uchar kSof0 = 0xC0;
inline constexpr uchar kDht = 0xC4;
inline constexpr uchar kRst0 = 0xD0;
inline constexpr uchar kEoi = 0xD9;
inline constexpr uchar kSos = 0xDA;
inline constexpr uchar kDqt = 0xDB;
inline constexpr uchar kDri = 0xDD;

// Where the parts of one strip's file lie.
struct Layout
{
    qsizetype sof = -1;     // the frame header
    qsizetype sos = -1;     // the scan header
    qsizetype scan = -1;    // the entropy-coded data
    qsizetype scanEnd = -1; // its end: the end-of-image marker
    QByteArray tables;      // quantisation and Huffman tables, to compare
};

inline int byteAt(QByteArrayView b, qsizetype i)
{
    return quint8(b.at(i));
}

inline std::optional<Layout> layoutOf(QByteArrayView jpeg)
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
        Q_ASSERT(m_taken <= m_out.capacity());
        if (upTo > m_taken) {
            takePages(m_out.data() + m_taken, upTo - m_taken);
            m_taken = upTo;
        }
    }

    // False when the strip is not a plain baseline file or its tables differ.
    bool add(QByteArrayView jpeg)
    {
        Q_ASSERT(!m_finished); // nothing is added to a file once it is ended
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
        Q_ASSERT(!m_finished && m_strips > 0);
        m_finished = true;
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
    bool m_finished = false;
};

} // namespace StripParts
