#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>

class QPoint;
class QRegion;

// A piece of a widget drawn once and copied at every repaint. Qt splits a
// large antialiased fill or outline, and any picture drawn through a clip that
// is not one rectangle, into spans shared out across its global pool, and the
// repaint waits for them: whenever the machine's cores are busy, it waits for
// a core.

// A clear picture `size` logical pixels large at `dpr`, to draw such a piece in.
QImage clearCanvas(QSizeF size, qreal dpr);

// `cache` as `draw` painted it on a clear canvas `size` large at `dpr`,
// painted again only when the size or the pixel ratio changed.
template <class Draw> const QImage &sizedCanvas(QImage &cache, QSizeF size, qreal dpr, Draw draw)
{
    if (cache.deviceIndependentSize() != size || cache.devicePixelRatio() != dpr) {
        cache = clearCanvas(size, dpr);
        QPainter q(&cache);
        draw(q);
    }
    return cache;
}

// Copies `canvas` to `at` where it meets `area`, one rectangle at a time, so
// each copy is one blend on the painting thread (smooth transforms off: with
// them Qt blends even an unscaled picture span by span). The painter's
// opacity applies.
void copyCanvas(QPainter &p, QPoint at, const QImage &canvas, const QRegion &area);
