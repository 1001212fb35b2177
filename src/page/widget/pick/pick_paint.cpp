/*
 * Holds the geometry and the painter calls that the picking views share. Each drawing function
 * saves and restores the painter, so no pen, brush or rotation leaks into what the caller draws
 * next.
 */
#include "page/widget/pick/pick_paint.h"

#include "iconfont/icon_art.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace PickPaint {

// The box is scaled to fit inside the picture and the rest is cut evenly from both sides: a 3000 x
// 2000 picture for a 200 x 200 box gives the 2000 x 2000 part at (500, 0). If either size is
// empty, the whole picture is returned.
QRectF coverSource(QSizeF image, QSizeF box)
{
    if (image.isEmpty() || box.isEmpty())
        return {QPointF(), image};
    const QSizeF shown = box.scaled(image, Qt::KeepAspectRatio);
    return {QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown};
}

// A 3000 x 2000 picture in a 600 x 600 box at the origin lies at (0, 100), 600 x 400 large.
// Smaller pictures are enlarged to fit.
QRectF containRect(QSizeF image, const QRectF &box)
{
    if (image.isEmpty())
        return {};
    const QSizeF shown = image.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown};
}

void checkMark(QPainter &p, const QRectF &box, const QColor &color, qreal width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    path.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.32);
    p.drawPath(path);
    p.restore();
}

void pickMark(QPainter &p, const QRectF &circle, bool picked)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A 32 px circle gets a 2 px ring; below 24 px the ring stays 1.5 px wide. The inset by half
    // of it keeps the stroke within the circle.
    const qreal ring = std::max<qreal>(1.5, circle.width() / 16);
    const QRectF inner = circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    if (picked) {
        p.setPen(QPen(kPicked, ring));
        p.setBrush(kPicked);
        p.drawEllipse(inner);
        checkMark(p, circle, Qt::black, std::max<qreal>(1.5, circle.width() / 10));
    } else {
        p.setPen(QPen(Qt::white, ring));
        p.setBrush(QColor(0, 0, 0, 77));
        p.drawEllipse(inner);
    }
    p.restore();
}

void ribbon(QPainter &p, QPointF tileTopLeft, const QString &text)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The band's left end lies 20 px beyond the tile's left edge and 3 px
    // below its top; it turns about its own middle.
    p.translate(tileTopLeft + QPointF(-20 + 35, 3 + 12));
    p.rotate(315);
    // Once turned, the band's ends reach about 10 px past the tile's edges, so the caller has to
    // clip to the tile.
    const QRectF band(-35, -12, 70, 24);
    p.fillRect(band, kRibbon);
    p.setPen(Qt::black);
    p.setFont(Theme::font(12, QFont::Medium));
    p.drawText(band, Qt::AlignCenter, text);
    p.restore();
}

void remarkButton(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 180), 1));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
    const QPixmap icon =
        iconfont::pixmap(IconNames::bianjisekuai, 13, QStringLiteral("#FFFFFF"), p.device()->devicePixelRatioF());
    const QFont font = Theme::font(12);
    const QString text = QStringLiteral("备注");
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Icon, gap and text are centred as one group: a 24 px text makes it 42 px wide, starting 21
    // px left of the middle, with the text 18 px further on.
    const qreal total = 13 + 5 + textWidth;
    const qreal x = r.center().x() - total / 2;
    p.drawPixmap(QRectF(x, r.center().y() - 6.5, 13, 13), icon, QRectF(icon.rect()));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(x + 18, r.top(), textWidth + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

} // namespace PickPaint
