// A quick look at the art while drawing it; the program's own contact sheet is
// made by its tests from the installed files.
#include "art_kit.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace art {

namespace {

void drawAt(QPainter &p, QSvgRenderer &svg, const QRectF &box)
{
    const QSizeF s = svg.viewBoxF().size();
    // The smaller scale keeps the proportions and fits both sides: a view box of 200 by 100 in a
    // box of 128 by 128 gets k = 0.64 and is drawn 128 by 64, centred.
    const double k = std::min(box.width() / s.width(), box.height() / s.height());
    const QSizeF d(s.width() * k, s.height() * k);
    svg.render(&p, QRectF(box.center() - QPointF(d.width() / 2, d.height() / 2), d));
}

} // namespace

bool writePreview(const QList<Icon> &icons, const QString &file)
{
    const int cellW = 420, cellH = 170, cols = 3;
    // Rounds up, so 7 icons take 3 rows. With no icons the image has no height and is null, and
    // the save at the end returns false.
    const int rows = int((icons.size() + cols - 1) / cols);
    QImage img(cellW * cols, cellH * rows, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor("#202020"));
    QPainter p(&img);
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const QPoint o(int(i % cols) * cellW, int(i / cols) * cellH);
        p.fillRect(QRect(o + QPoint(210, 0), QSize(210, cellH)), QColor("#E8E8E8"));
        QSvgRenderer svg(toSvg(icons[i]));
        // Each icon is drawn on the dark half and again on the light one, so that both white and
        // dark art can be seen, at 128, 24, 16 and 13 px.
        for (int half = 0; half < 2; ++half) {
            const QPoint h = o + QPoint(half * 210, 0);
            drawAt(p, svg, QRectF(h + QPoint(8, 8), QSizeF(128, 128)));
            drawAt(p, svg, QRectF(h + QPoint(144, 16), QSizeF(24, 24)));
            drawAt(p, svg, QRectF(h + QPoint(148, 56), QSizeF(16, 16)));
            drawAt(p, svg, QRectF(h + QPoint(150, 84), QSizeF(13, 13)));
        }
        p.setPen(QColor("#FF8080"));
        p.drawText(QRect(o + QPoint(4, 142), QSize(cellW - 8, 24)), Qt::AlignLeft, icons[i].name);
    }
    p.end();
    return img.save(file);
}

} // namespace art
