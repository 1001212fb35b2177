#include "imaging/watermark_pattern.h"

#include "imaging/compress_image.h"
#include "imaging/watermark_geometry.h"
#include "imaging/watermark_marks.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace WatermarkMarks;

namespace {

// x * a / 255 as the painter rounds it.
inline uint mul255(uint x, uint a)
{
    const uint t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// `count` premultiplied RGBA pixels of `src` laid over `dst` (source over).
void over(uchar *dst, const uchar *src, int count)
{
    for (int i = 0; i < count; ++i, dst += 4, src += 4) {
        const uint alpha = src[3];
        if (alpha == 0)
            continue;
        if (alpha == 255) {
            std::memcpy(dst, src, 4);
            continue;
        }
        const uint rest = 255 - alpha;
        for (int c = 0; c < 4; ++c)
            dst[c] = uchar(std::min(255u, src[c] + mul255(dst[c], rest)));
    }
}

bool sameMark(const WatermarkJob &a, const WatermarkJob &b)
{
    return a.kind == b.kind && a.layout == b.layout && a.text == b.text && a.color == b.color &&
           a.fontSize == b.fontSize && a.markPath == b.markPath && a.markSize == b.markSize && a.offset == b.offset &&
           a.opacity == b.opacity && a.reference == b.reference && a.rotation == b.rotation;
}

// Rows of a picture mark drawn at a time: a band is small beside the box the
// turned mark needs.
constexpr int kDrawRows = 64;

struct Run
{
    int from = 0;
    int to = 0;
};

// The run of a premultiplied RGBA row from its first to past its last pixel
// with any alpha; empty (from == to) when it has none.
Run inkOf(const uchar *line, int width)
{
    int from = 0;
    while (from < width && line[4 * from + 3] == 0)
        ++from;
    int to = width;
    while (to > from && line[4 * to - 1] == 0)
        --to;
    return {from, to};
}

// The marks of a job without pixels yet: where they go, how far one can
// reach, and how to draw one.
struct Marks
{
    QList<QPointF> centres; // in drawing order; the first is drawn exactly
    std::function<QRectF(QPointF)> bounds;
    std::function<void(QPainter &, QPointF)> draw;
    QString error;
    // Rows drawn at a time. Text is drawn whole: glyphs cut at a band's edge
    // come out a shade different.
    int drawRows = std::numeric_limits<int>::max();
};

Marks textMarks(const WatermarkJob &job, QSizeF photo, qreal f)
{
    Marks out;
    const TextMark mark = textMark(job.color, job.text, job.fontSize * f, WatermarkGeometry::alphaOf(job.opacity));
    if (job.layout == WatermarkJob::Layout::Single) {
        out.centres << QPointF(photo.width() / 2, photo.height() / 2) + job.offset.value_or(QPointF()) * f;
    } else {
        const auto grid = WatermarkGeometry::tileGrid(photo, mark.size, WatermarkGeometry::kTextCellFactor);
        if (grid.isEmpty())
            return {{}, {}, {}, kEmptyMark};
        out.centres = grid.centres();
    }
    const int rotation = job.rotation;
    out.bounds = [mark, rotation](QPointF c) { return textBounds(mark, c, rotation); };
    out.draw = [mark, rotation](QPainter &p, QPointF c) { drawText(p, mark, c, rotation); };
    return out;
}

Marks pictureMarks(const WatermarkJob &job, QSizeF photo, qreal f)
{
    const std::optional<int> width = wholeWidth(job.markSize.width() * f);
    if (!width)
        return {{}, {}, {}, kEmptyMark};
    QString why;
    QImage mark =
        faded(WaterMarkUtil::loadImageByFile(job.markPath, width, &why), WatermarkGeometry::alphaOf(job.opacity));
    if (mark.isNull()) {
        // Too large for its pixels, as its choice says it; anything else: unreadable, as its choice says that.
        if (why.isEmpty() || why == kUnreadable || why == kUndecodable)
            why = kMarkUnreadable;
        return {{}, {}, {}, why};
    }
    const QSizeF box(mark.size());
    Marks out;
    if (job.layout == WatermarkJob::Layout::Single) {
        out.centres << QPointF(photo.width() / 2, photo.height() / 2) + job.offset.value_or(QPointF()) * f;
    } else {
        const auto grid = WatermarkGeometry::tileGrid(photo, box, WatermarkGeometry::kImageCellFactor);
        if (grid.isEmpty())
            return {{}, {}, {}, kEmptyMark};
        out.centres = grid.centres();
    }
    const int rotation = job.rotation;
    out.bounds = [box, rotation](QPointF c) { return pictureBounds(box, c, rotation); };
    out.draw = [mark = std::move(mark), box, rotation](QPainter &p, QPointF c) {
        drawPicture(p, mark, box, c, rotation);
    };
    out.drawRows = kDrawRows;
    return out;
}

} // namespace

WatermarkPattern::Made WatermarkPattern::make(const WatermarkJob &job, QSize canvas)
{
    const QSizeF photo(canvas);
    const qreal f = WatermarkGeometry::scaleFactor(photo, job.reference);
    if (!(f > 0) || canvas.isEmpty())
        return {nullptr, kNoReference};
    const Marks marks = job.kind == WatermarkJob::Kind::Text ? textMarks(job, photo, f) : pictureMarks(job, photo, f);
    if (!marks.error.isEmpty())
        return {nullptr, marks.error};

    // The first mark's pixels, and each mark's whole-pixel shift from it.
    const QPointF first = marks.centres.first();
    const QRect reach = marks.bounds(first).toAlignedRect();
    const QRect photoRect(QPoint(0, 0), canvas);
    QList<QPoint> shifts;
    QRect needed; // the part of the first mark's pixels that some mark lays on the photo
    for (const QPointF &c : marks.centres) {
        const QPoint shift(qRound(c.x() - first.x()), qRound(c.y() - first.y()));
        const QRect on = reach.translated(shift) & photoRect;
        if (on.isEmpty())
            continue;
        shifts << shift;
        needed |= on.translated(-shift);
    }
    auto pattern = std::make_shared<WatermarkPattern>();
    pattern->m_canvas = canvas;
    if (needed.isEmpty())
        return {pattern, {}};
    if (qint64(needed.width()) * needed.height() > kMaxSourcePixels)
        return {nullptr, kTooLarge};

    // Kept of each row is only its run from the first to the last pixel with
    // ink: a turned mark fills about half of the box it turns in. A picture
    // is drawn a band of rows at a time, so that box is never held whole.
    QImage band(needed.width(), std::min(marks.drawRows, needed.height()), QImage::Format_RGBA8888_Premultiplied);
    if (band.isNull())
        return {nullptr, kOutOfMemory};
    pattern->m_rows.reserve(needed.height());
    for (int top = 0; top < needed.height(); top += band.height()) {
        band.fill(Qt::transparent);
        {
            QPainter p(&band);
            prepare(p);
            marks.draw(p, first - QPointF(needed.left(), needed.top() + top));
        }
        const int rows = std::min(band.height(), needed.height() - top);
        QList<Run> spans(rows);
        qsizetype bytes = 0;
        for (int y = 0; y < rows; ++y) {
            spans[y] = inkOf(band.constScanLine(y), band.width());
            bytes += qsizetype(spans[y].to - spans[y].from) * 4;
        }
        QByteArray pixels(bytes, Qt::Uninitialized);
        qsizetype at = 0;
        for (int y = 0; y < rows; ++y) {
            const qsizetype length = qsizetype(spans[y].to - spans[y].from) * 4;
            std::memcpy(pixels.data() + at, band.constScanLine(y) + qsizetype(spans[y].from) * 4, size_t(length));
            pattern->m_rows << Row{spans[y].from, spans[y].to,
                                   reinterpret_cast<const uchar *>(pixels.constData()) + at};
            at += length;
        }
        pattern->m_bands << std::move(pixels);
    }
    for (const QPoint &shift : std::as_const(shifts))
        pattern->m_where << needed.topLeft() + shift;
    return {pattern, {}};
}

void WatermarkPattern::paintRows(uchar *rows, qsizetype stride, int y0, int count) const
{
    const int width = m_canvas.width();
    const int height = int(m_rows.size());
    for (const QPoint &at : m_where) {
        const int from = std::max(y0, at.y());
        const int to = std::min(y0 + count, at.y() + height);
        for (int y = from; y < to; ++y) {
            const Row &row = m_rows.at(y - at.y());
            const int left = std::max(0, at.x() + row.from);
            const int right = std::min(width, at.x() + row.to);
            if (left >= right)
                continue;
            over(rows + (y - y0) * stride + qsizetype(left) * 4, row.pixels + qsizetype(left - at.x() - row.from) * 4,
                 right - left);
        }
    }
}

WatermarkPattern::Made WatermarkPatterns::patternFor(const WatermarkJob &job, QSize canvas)
{
    // Held while a pattern is drawn: a second photo waits for it rather than drawing it again.
    const std::lock_guard lock(m_lock);
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        const Kept &kept = m_kept.at(i);
        if (kept.pattern->canvas() == canvas && sameMark(kept.job, job)) {
            m_kept.move(i, 0);
            return {m_kept.first().pattern, {}};
        }
    }
    WatermarkPattern::Made made = WatermarkPattern::make(job, canvas);
    if (made.pattern) {
        WatermarkJob mark = job;
        mark.photoPath.clear();
        mark.patterns.reset(); // the store never holds itself
        mark.stages = nullptr;
        m_kept.prepend({std::move(mark), made.pattern});
        if (m_kept.size() > kKept)
            m_kept.removeLast();
    }
    return made;
}
