/*
 * Reads mark and photo files, measures and draws text and picture marks, and works out the area a
 * turned mark covers. The drawing and the bounds functions share the same origin and the same turn
 * about the centre, so a change to one side must be made to the other, or the bounds no longer
 * match the pixels. Each draw call saves and restores the painter, so marks do not inherit one
 * another's turn.
 */
#include "imaging/watermark_marks.h"

#include "platform/native_file.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace WatermarkMarks {

namespace {

// Antialiased edges and smooth scaling may touch a pixel beyond the shape.
constexpr qreal kEdge = 2;

// Brings any angle into 0..359. C++ keeps the sign of a remainder, hence the added 360: -90 gives
// 270, and -360 gives 0.
int wholeTurnsOff(int rotation)
{
    return ((rotation % 360) + 360) % 360;
}

// Every mark is drawn turned about its own centre. Whole turns are no turn
// (rotate(360) would leave a rounding error that changes the pixels).
QTransform turnAbout(QPointF centre, int rotation)
{
    QTransform t;
    if (const int degrees = wholeTurnsOff(rotation); degrees != 0)
        t.translate(centre.x(), centre.y()).rotate(degrees).translate(-centre.x(), -centre.y());
    return t;
}

// The painter's counterpart of turnAbout. It changes the painter's transform for good, so callers
// wrap it in save and restore.
void turn(QPainter &p, QPointF centre, int rotation)
{
    const int degrees = wholeTurnsOff(rotation);
    if (degrees == 0)
        return;
    p.translate(centre);
    p.rotate(degrees);
    p.translate(-centre);
}

// Qt draws text from the left end of its baseline, so the ascent is added to the top of the
// centred box.
QPointF textOrigin(const TextMark &m, QPointF centre)
{
    return {centre.x() - m.size.width() / 2, centre.y() - m.size.height() / 2 + m.ascent};
}

// mapRect gives the upright rectangle around the turned one, larger than the mark at slanted
// angles.
QRectF turned(const QRectF &r, QPointF centre, int rotation)
{
    return turnAbout(centre, rotation).mapRect(r).adjusted(-kEdge, -kEdge, kEdge, kEdge);
}

} // namespace

QString markTooLargeText(const PictureGuard::Verdict &verdict)
{
    return QStringLiteral("水印图片像素过多，") + PictureGuard::boundText(verdict);
}

QString markRefusal(QByteArrayView bytes)
{
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
    switch (seen.refusal) {
    case PictureGuard::Refusal::None:
        return {};
    case PictureGuard::Refusal::TooLarge:
        return markTooLargeText(seen);
    case PictureGuard::Refusal::NotAPicture:
        break;
    }
    return kMarkUnreadable;
}

std::optional<QByteArray> readFile(const QString &path, bool *notAFile)
{
    NativeFile::Refusal refusal = NativeFile::Refusal::None;
    std::optional<QByteArray> bytes = NativeFile::readRegular(NativeFile::pathBytes(path), kMaxFileBytes, &refusal);
    // Written on success too, as false, so a caller's old value does not linger.
    if (notAFile)
        *notAFile = refusal == NativeFile::Refusal::NotAFile;
    return bytes;
}

std::optional<QByteArray> readEntry(int folder, const QByteArray &name, bool *notAFile)
{
    NativeFile::Refusal refusal = NativeFile::Refusal::None;
    std::optional<QByteArray> bytes = NativeFile::readRegular(name, kMaxFileBytes, &refusal, folder, false);
    if (notAFile)
        *notAFile = refusal == NativeFile::Refusal::NotAFile;
    return bytes;
}

TextMark textMark(MarkColor color, const QString &text, qreal fontSize, int alpha)
{
    TextMark m;
    m.text = text;
    // Whole pixel sizes: the glyphs are then the ones the preview shows.
    m.font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    const QFontMetricsF metrics(m.font);
    // The width is the pen's advance, not the extent of the ink; textBounds makes up the
    // difference.
    m.size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    m.ascent = metrics.ascent();
    // The opacity travels in the pen's colour, so drawText needs no painter opacity.
    m.color = QColor(color.red, color.green, color.blue, alpha);
    return m;
}

void prepare(QPainter &p)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

void drawText(QPainter &p, const TextMark &m, QPointF centre, int rotation)
{
    p.save();
    turn(p, centre, rotation);
    p.setFont(m.font);
    p.setPen(m.color);
    p.drawText(textOrigin(m, centre), m.text);
    p.restore();
}

// Done once per picture, exactly: the painter's own opacity works in 256ths.
QImage faded(QImage mark, int alpha)
{
    if (alpha >= 255)
        return mark;
    // With premultiplied pixels one factor fits all four channels, and no colour can exceed its
    // alpha. A fully opaque mark has returned above in whatever format it came.
    mark.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mark.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(mark.scanLine(y));
        for (int x = 0; x < mark.width(); ++x) {
            const QRgb c = line[x];
            // Adding 127 rounds to the nearest: 200 at alpha 127 is 25400 / 255 = 99.6, giving 100
            // where plain division gives 99.
            const auto mul = [alpha](int v) { return (v * alpha + 127) / 255; };
            line[x] = qRgba(mul(qRed(c)), mul(qGreen(c)), mul(qBlue(c)), mul(qAlpha(c)));
        }
    }
    return mark;
}

void drawPicture(QPainter &p, const QImage &mark, QSizeF box, QPointF centre, int rotation)
{
    p.save();
    turn(p, centre, rotation);
    // The box only places the picture and does not scale it, so the mark must already have the
    // box's size.
    p.drawImage(QPointF(centre.x() - box.width() / 2, centre.y() - box.height() / 2), mark);
    p.restore();
}

QRectF textBounds(const TextMark &m, QPointF centre, int rotation)
{
    // Glyphs may reach past the line's box (overhangs, accents): take their outlines too.
    QPainterPath ink;
    ink.addText(textOrigin(m, centre), m.font, m.text);
    const QRectF box(centre.x() - m.size.width() / 2, centre.y() - m.size.height() / 2, m.size.width(),
                     m.size.height());
    // The union keeps the line's box even when the text has no outlines, such as spaces alone.
    return turned(ink.boundingRect() | box, centre, rotation);
}

QRectF pictureBounds(QSizeF box, QPointF centre, int rotation)
{
    return turned(QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height()),
                  centre, rotation);
}

std::optional<int> wholeWidth(qreal width)
{
    // Tested before the cast, since NaN or a huge value does not fit an int.
    if (!std::isfinite(width) || width >= 1e6)
        return std::nullopt;
    const int w = int(std::floor(width));
    // 1.9 gives 1, while 0.9 floors to 0 and gives nothing.
    return w >= 1 ? std::optional<int>(w) : std::nullopt;
}

bool reaches(QPointF centre, QSizeF mark, QSizeF canvas)
{
    // Half the diagonal reaches the corners at any angle, so the rotation is not needed. A 300 x
    // 400 mark has r = 251: a centre at x = -251 still counts, one at -252 does not. Near a corner
    // it may accept a mark that touches no pixel.
    const qreal r = std::hypot(mark.width(), mark.height()) / 2 + 1;
    return centre.x() + r >= 0 && centre.y() + r >= 0 && centre.x() - r <= canvas.width() &&
           centre.y() - r <= canvas.height();
}

} // namespace WatermarkMarks
