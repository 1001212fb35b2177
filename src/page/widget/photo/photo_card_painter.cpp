/*
 * Draws one photo card, or the upload tile, with a QPainter in logical coordinates. The work is
 * split in two: layoutCaption() and fitted() do the costly text layout and scaling ahead of time,
 * and paint() then puts their results on screen. Nothing is kept between calls, so the caller
 * holds the Caption and the fitted image and must make them again when the card width changes, and
 * the image also when the device pixel ratio changes. The layout and paint steps share measures
 * such as the 4 taken off the caption's width and the 8 of padding in a chip, which have to be
 * changed together.
 */
#include "page/widget/photo/photo_card_painter.h"

#include "widget/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace PhotoCardPainter {
namespace {

constexpr QColor kBoxBg{0x0C, 0x0C, 0x0E};
// The same colour as the box background, so an idle card shows no frame on the blank parts of its
// box, though the line still covers the picture's outermost edge.
constexpr QColor kBorderIdle{0x0C, 0x0C, 0x0E};
constexpr QColor kRibbon{0xFF, 0xF1, 0xB8};
constexpr QColor kChipBg{0x0F, 0x3D, 0x22};
// White at alpha 0x99, which is 153 of 255 or 60 percent. The score stars are filled with it too.
constexpr QColor kCaption{0xFF, 0xFF, 0xFF, 0x99};
constexpr qreal kBorder = 1.5;
constexpr int kLineHeight = 14;
constexpr int kChipGap = 5;

QFont captionFont(int px)
{
    return Theme::font(px);
}

// For a Draft the 3 lines are a budget shared with the chips and the stars: layoutCaption() takes
// a line off for each of them before it wraps the name.
int nameLinesOf(PhotoCardStyle style)
{
    return style == PhotoCardStyle::Draft ? 3 : 2;
}
int namePx(PhotoCardStyle style)
{
    return style == PhotoCardStyle::Draft ? 10 : 12;
}

// Lays `text` out in at most `lines` lines of `width`, the last cut with an ellipsis.
QStringList wrap(const QString &text, const QFont &font, qreal width, int lines)
{
    QStringList out;
    // Without this check a budget of 0 would still start a layout, and an empty name would give
    // one empty line that paint() counts as a row.
    if (lines <= 0 || text.isEmpty())
        return out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    while (out.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        start = line.textStart();
        // The last permitted line takes all the text that is left, not just what Qt would break
        // onto it, so that the ellipsis stands for everything cut off. If the rest fits the width,
        // elidedText() returns it unchanged.
        if (out.size() == lines - 1) {
            const QFontMetricsF fm(font);
            out.append(fm.elidedText(text.mid(start), Qt::ElideRight, width));
            break;
        }
        out.append(text.mid(start, line.textLength()));
    }
    layout.endLayout();
    return out;
}

// Ten corners, 36 degrees apart from straight up, alternate between the outer and the inner
// radius. A size of 8 gives radii of 4 and 1.8. The caller's pen and brush are used, so they must
// be set first.
void paintStar(QPainter &p, const QPointF &centre, qreal size)
{
    QPolygonF star;
    const qreal outer = size / 2;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2) ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.drawPolygon(star);
}

// `r` with its edges moved to whole device pixels. An edge on half a pixel
// (the box's inset) falls on either side as rounding goes, which let a
// column of the picture show outside the border.
QRectF snapped(const QRectF &r, qreal dpr)
{
    // At a ratio of 1.5 an edge at 10.5 is device pixel 15.75, rounds to 16 and comes back as
    // 10.67. The two sides are rounded separately, so a width can change by a device pixel
    // depending on where the box lies.
    const auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    return {QPointF(snap(r.left()), snap(r.top())), QPointF(snap(r.right()), snap(r.bottom()))};
}

void paintCheck(QPainter &p, const QRectF &box)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.15, box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.8);
    path.lineTo(box.left() + box.width() * 0.88, box.top() + box.height() * 0.25);
    p.strokePath(path, QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

int captionHeight(PhotoCardStyle style)
{
    // A Draft's 42 is exactly three rows of kLineHeight (14), the most that chips, name and stars
    // take together. A Final has two rows of 17 below a blank of 2, so 36 of its 40 are used.
    return style == PhotoCardStyle::Draft ? 42 : 40;
}

// The box is as high as the card is wide, hence the first term. A Draft 100 wide is 100 + 7 + 42 =
// 149 high.
int cellHeight(PhotoCardStyle style, int width)
{
    return width + kGap + captionHeight(style);
}

QRectF pictureRect(const QRectF &cell)
{
    // Half a unit is left free on the left and the right, but not above or below: a cell 100 wide
    // has a box of 99 by 100. The cell's own height is not read, so a rectangle that includes the
    // caption can be passed. The floor of 1 keeps a tiny cell from giving an empty or negative
    // box.
    return {cell.left() + 0.5, cell.top(), std::max<qreal>(1, cell.width() - 1), cell.width()};
}

Caption layoutCaption(const PhotoCard &card, PhotoCardStyle style, int width)
{
    Caption c;
    c.width = width;
    // Must match the caption rectangle in paint(), which is 2 in from either side of the cell;
    // otherwise lines that fit here would be clipped there.
    const qreal avail = std::max(1, width - 4);
    int lines = nameLinesOf(style);
    if (style == PhotoCardStyle::Draft) {
        if (!card.tags.isEmpty()) {
            const QFontMetricsF fm(captionFont(10));
            qreal used = 0;
            for (const QString &tag : card.tags) {
                const qreal w = fm.horizontalAdvance(tag) + 8;
                // The first tag that does not fit ends the row, even if a later one is shorter, so
                // the chips are always the leading tags in order. With 96 available and text
                // advances of 40 and 45, the first chip takes 48 and a gap of 5; the second would
                // reach 53 + 53 = 106 and is left out.
                if (used + w > avail)
                    break;
                c.chips.append(tag);
                used += w + kChipGap;
            }
            --lines;
        }
        if (card.score > 0)
            --lines;
        // With tags and a score both present, 3 - 1 - 1 leaves a single line for the name, which
        // is the least it may have.
        lines = std::max(1, lines);
    }
    c.nameLines = wrap(card.name, captionFont(namePx(style)), avail, lines);
    return c;
}

QImage scaledOnce(const QImage &picture, QSize px)
{
    // The picture itself is returned, sharing its pixels, when there is nothing to scale or the
    // target has an empty side. fitted() can ask for the latter: a very long, thin picture may
    // round to a height of 0.
    if (picture.isNull() || px.isEmpty() || picture.size() == px)
        return picture;
    return scaledPart(picture, QRectF(picture.rect()), px);
}

QImage scaledPart(const QImage &picture, const QRectF &part, QSize px)
{
    if (px.isEmpty())
        return {};
    // The painter's smooth scaling, as the cards had it at every paint (and
    // cheaper than QImage::scaled's averaging, which a screen of new cards
    // pays all at once while scrolling).
    QImage out(px, picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Source mode writes the scaled pixels, alpha included, in place of the fill rather than
    // blending with it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Works on a copy so that the picture's own device pixel ratio plays no part in the scaling
    // and the caller's image keeps its ratio.
    QImage source = picture;
    source.setDevicePixelRatio(1);
    p.drawImage(QRectF(QPointF(), QSizeF(px)), source, part);
    return out;
}

QImage fitted(const QImage &thumb, int width, qreal dpr)
{
    if (thumb.isNull())
        return {};
    // The snapped box is never narrower or lower than these device pixels.
    const QRectF box = pictureRect(QRectF(0, 0, width, width));
    // Rounding down gives the smallest box that snapping can produce, so the result fits wherever
    // the card is scrolled. For a width of 120 at a ratio of 1.5 the box of 119 by 120 becomes 178
    // by 180 pixels, and a thumbnail of 400 by 300 is scaled to 178 by 133.
    const QSize boxPx(std::max(1, int(std::floor(box.width() * dpr))),
                      std::max(1, int(std::floor(box.height() * dpr))));
    QImage out = thumb.width() > boxPx.width() || thumb.height() > boxPx.height()
                     ? scaledOnce(thumb, thumb.size().scaled(boxPx, Qt::KeepAspectRatio))
                     : thumb;
    // Set on `out` only: QImage detaches on the write, so a thumbnail shared with its owner keeps
    // its ratio. The ratio is what lets paint() work out the logical size and draw pixel for
    // pixel.
    out.setDevicePixelRatio(dpr);
    return out;
}

void drawCentred(QPainter &p, const QPointF &centre, const QImage &picture)
{
    const qreal deviceRatio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRectF target(
        centre - QPointF(picture.deviceIndependentSize().width(), picture.deviceIndependentSize().height()) / 2,
        picture.deviceIndependentSize());
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Only the corner is snapped. The picture keeps its own size, since stretching it to a rounded
    // rectangle would bring scaling back.
    p.drawImage(snapped(target, deviceRatio).topLeft(), picture);
    p.restore();
}

// Paints from the back to the front: box, picture, the Draft marks, the border, then the caption.
// The border comes after the picture and marks so that neither covers it. `caption` must have been
// laid out for this cell's width and style. A null `thumb` leaves the box blank, and the rest is
// drawn as usual.
void paint(QPainter &p, const QRectF &cell, const PhotoCard &card, const Caption &caption, const QImage &thumb,
           PhotoCardStyle style, State state)
{
    const qreal deviceRatio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRectF box = snapped(pictureRect(cell), deviceRatio);
    p.fillRect(box, kBoxBg);
    if (!thumb.isNull()) {
        const qreal dpr = thumb.devicePixelRatio() > 0 ? thumb.devicePixelRatio() : 1.0;
        QSizeF size = QSizeF(thumb.size()) / dpr;
        // Dividing pixels by a fractional ratio leaves tiny rounding errors. Without the slack, a
        // picture made exactly as wide as the box could count as too large and be scaled again,
        // which blurs it.
        constexpr qreal kSlack = 1e-6;
        const bool fits = size.width() <= box.width() + kSlack && size.height() <= box.height() + kSlack;
        // Scaled down to fit, never enlarged.
        if (!fits)
            size.scale(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(box.center());
        p.save();
        p.setClipRect(box);
        if (fits) {
            drawCentred(p, box.center(), thumb);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(snapped(target, deviceRatio), thumb);
        }
        p.restore();
    }

    if (style == PhotoCardStyle::Draft) {
        if (card.recommended) {
            p.save();
            p.setClipRect(box);
            // The band's centre lies 15 right of and 15 below the cell's corner (-20 + 35 and 3 +
            // 12). The painter is moved there and turned, so the band crosses the corner
            // diagonally. The clip is set before the turn and therefore stays the upright box,
            // cutting off the ends.
            const QRectF band(cell.left() - 20, cell.top() + 3, 70, 24);
            p.translate(band.center());
            p.rotate(-45);
            const QRectF local(-35, -12, 70, 24);
            p.fillRect(local, kRibbon);
            QFont f = captionFont(13);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(local, Qt::AlignCenter, QStringLiteral("推荐"));
            p.restore();
        }
        if (!card.remark.isEmpty()) {
            const QRectF bar(box.left(), box.bottom() - 28, box.width(), 28);
            p.fillRect(bar, QColor(0, 0, 0, 128));
            QFont f = captionFont(12);
            p.setFont(f);
            p.setPen(Qt::white);
            const QRectF text = bar.adjusted(5, 0, -5, 0);
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetricsF(f).elidedText(card.remark, Qt::ElideRight, text.width()));
        }
        if (card.picked) {
            QFont f = captionFont(10);
            const qreal textW = QFontMetricsF(f).horizontalAdvance(QStringLiteral("已选"));
            // Left padding 8, check mark 12, gap 3, the text, right padding 8. The text below
            // starts at 23, the sum of the first three; change them together.
            const qreal w = 8 + 12 + 3 + textW + 8;
            const QRectF pill(box.right() - 5 - w, box.top() + 5, w, 20);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 153));
            p.drawRoundedRect(pill, 10, 10);
            paintCheck(p, QRectF(pill.left() + 8, pill.top() + 4, 12, 12));
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(pill.left() + 23, pill.top(), textW + 2, 20), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("已选"));
            p.restore();
        }
    }

    // Selection wins over hover, so a selected card looks the same under the pointer.
    const QColor border = state.selected ? Theme::accent : state.hovered ? QColor(Qt::white) : kBorderIdle;
    p.save();
    p.setPen(QPen(border, kBorder));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path. Moving the path in by half the pen's width, 0.75, keeps the
    // whole stroke within the box.
    p.drawRect(box.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2));
    p.restore();

    // The caption.
    const QRectF cap(cell.left() + 2, box.bottom() + kGap, cell.width() - 4, captionHeight(style));
    p.save();
    p.setClipRect(cap);
    if (style == PhotoCardStyle::Final) {
        p.setFont(captionFont(12));
        p.setPen(kCaption);
        qreal y = cap.top() + 2;
        for (const QString &line : caption.nameLines) {
            p.drawText(QRectF(cap.left(), y, cap.width(), 17), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += 17;
        }
        p.restore();
        return;
    }
    // Rows are counted from what will really be drawn, so the block is centred in the caption
    // height: chips and one name line make 28 of 42, which leaves 7 above.
    int rows = int(caption.nameLines.size()) + (caption.chips.isEmpty() ? 0 : 1) + (card.score > 0 ? 1 : 0);
    qreal y = cap.top() + std::max(0.0, (cap.height() - rows * kLineHeight) / 2);
    if (!caption.chips.isEmpty()) {
        const QFont f = captionFont(10);
        const QFontMetricsF fm(f);
        // Starts one gap below zero because the loop adds a gap for every chip, while n chips have
        // only n - 1 gaps between them.
        qreal total = -kChipGap;
        for (const QString &tag : caption.chips)
            total += fm.horizontalAdvance(tag) + 8 + kChipGap;
        qreal x = cap.left() + (cap.width() - total) / 2;
        p.setFont(f);
        p.setRenderHint(QPainter::Antialiasing);
        for (const QString &tag : caption.chips) {
            const QRectF chip(x, y + 0.5, fm.horizontalAdvance(tag) + 8, kLineHeight - 1);
            p.setPen(Qt::NoPen);
            p.setBrush(kChipBg);
            p.drawRoundedRect(chip, 2, 2);
            p.setPen(Theme::accent);
            p.drawText(chip, Qt::AlignCenter, tag);
            x += chip.width() + kChipGap;
        }
        y += kLineHeight;
    }
    p.setFont(captionFont(10));
    p.setPen(kCaption);
    for (const QString &line : caption.nameLines) {
        p.drawText(QRectF(cap.left(), y, cap.width(), kLineHeight), Qt::AlignCenter, line);
        y += kLineHeight;
    }
    if (card.score > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kCaption);
        const int n = std::min(card.score, 10);
        const qreal step = 10;
        // Centres the row of stars on the caption: three stars have their middles at -10, 0 and
        // +10 from its centre. A score above 10 still draws 10, while a score of 0 or less skips
        // the row.
        qreal x = cap.center().x() - (n * step) / 2 + step / 2;
        for (int i = 0; i < n; ++i, x += step)
            paintStar(p, QPointF(x, y + kLineHeight / 2.0), 8);
    }
    p.restore();
}

void paintUploadTile(QPainter &p, const QRectF &cell, bool hovered)
{
    const QRectF box = pictureRect(cell).adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hovered ? QColor(0xFF, 0xFF, 0xFF, 0x80) : QColor(0xFF, 0xFF, 0xFF, 0x40), 1));
    p.setBrush(hovered ? Theme::hoverOverlay : QColor(Qt::transparent));
    p.drawRoundedRect(box, Theme::kRadius, Theme::kRadius);
    // Half the length of the plus. It grows with the tile but stays between 8 and 15: a cell 120
    // wide gives 118 / 8 = 14.75, and one 200 wide is held at 15.
    const qreal arm = std::clamp(box.width() / 8, 8.0, 15.0);
    p.setPen(QPen(Theme::accent, 2.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    p.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
    p.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
    p.restore();
}

} // namespace PhotoCardPainter
