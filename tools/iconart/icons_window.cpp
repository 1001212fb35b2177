// Window buttons, carets, plus and eyes. The window buttons are drawn at 13 px,
// so their lines are about one pixel there (80 units of 1024).
#include "art_kit.h"

#include <QtMath>

#include <cmath>

namespace art {

namespace {

const QString kWhite = QStringLiteral("#FFFFFF");

// The line is taken inward from the square, so side is the full outer size whatever the width.
P squareOutline(double x, double y, double side, double w)
{
    return rect(x, y, side, side) - rect(x + w, y + w, side - 2 * w, side - 2 * w);
}

P roundOutline(double x, double y, double side, double w, double r)
{
    // The inner corner shrinks by 0.6 of the width, not all of it: a radius of 88 with a width of
    // 92 gives 32.8, where a plain difference would be negative.
    return rrect(x, y, side, side, r) - rrect(x + w, y + w, side - 2 * w, side - 2 * w, r - w * 0.6);
}

P cross(double inset, double w, Qt::PenCapStyle cap)
{
    const double a = inset, b = 1024 - inset;
    return line({QPointF(a, a), QPointF(b, b)}, w, cap) | line({QPointF(b, a), QPointF(a, b)}, w, cap);
}

P eyeLens(double r, double halfGap)
{
    // Where two circles overlap: the almond of an open eye.
    return circle(512, 512 + halfGap, r) & circle(512, 512 - halfGap, r);
}

} // namespace

QList<Icon> windowIcons()
{
    QList<Icon> icons;
    // The sharp set the title bar uses.
    icons.append({"zuidahua_windows_2", 1024, {{squareOutline(200, 200, 624, 80), kWhite}}});
    icons.append({"zuixiaohua_windowsbeifen", 1024, {{rect(176, 472, 672, 80), kWhite}}});
    icons.append({"guanbi_windowsbeifen", 1024, {{cross(208, 84, Qt::FlatCap), kWhite}}});
    P front = squareOutline(176, 336, 512, 80);
    // The whole square of the front window is cut away, not just its outline, or the back window's
    // lines would show inside the front one.
    P back = squareOutline(336, 176, 512, 80) - rect(176, 336, 512, 512);
    icons.append({"zuidahua_windowsbeifen", 1024, {{front | back, kWhite}}});

    // The rounded set.
    P roundFront = roundOutline(168, 344, 512, 92, 88);
    P roundBack = roundOutline(344, 168, 512, 92, 88) - grow(rrect(168, 344, 512, 512, 88), 4);
    icons.append({"huisuo", 1024, {{roundFront | roundBack, kWhite}}});
    icons.append({"zuixiaohua", 1024, {{rrect(160, 464, 704, 96, 48), kWhite}}});
    icons.append({"zuidahua", 1024, {{roundOutline(168, 168, 688, 92, 104), kWhite}}});
    icons.append({"guanbi", 1024, {{cross(200, 100, Qt::RoundCap), kWhite}}});

    // The plus is centred on 530.5 across but on 512 down: 464 + 48 and 112 + 400.
    const double mid = 1061 / 2.0;
    icons.append({"jiahao",
                  1061,
                  {{rrect(mid - 400, 464, 800, 96, 48), "#00E64B"}, {rrect(mid - 48, 112, 96, 800, 48), "#00E64B"}}});

    const QString caret = QStringLiteral("#979797");
    P down = grow(poly({QPointF(300, 300), QPointF(1389, 300), QPointF(844.5, 800)}), 44);
    // The flip takes y to 1024 - y: the base goes from 300 to 724 and the point from 800 to 224.
    QTransform flip(1, 0, 0, -1, 0, 1024);
    icons.append({"xiala", 1689, {{down, caret}}});
    icons.append({"shangla", 1689, {{flip.map(down), caret}}});

    // Closed eye: the lower lid with its lashes.
    P lid = arc(512, 180, 520, 222, 96, 84);
    P lashes;
    // The angles are mirrored about 270, straight down. Lashes start at radius 540, inside the
    // lid's stroke, which reaches 520 + 42 = 562, so they join it.
    for (double deg : {236.0, 257.0, 283.0, 304.0}) {
        const double t = qDegreesToRadians(deg);
        const QPointF from(512 + 540 * std::cos(t), 180 - 540 * std::sin(t));
        const QPointF to(512 + 660 * std::cos(t), 180 - 660 * std::sin(t));
        lashes = lashes | line({from, to}, 76);
    }
    icons.append({"biyan", 1024, {{lid, kWhite}, {lashes, kWhite}}});

    // The overlap is r - halfGap high on either side of the middle: 212 outside and 132 inside, a
    // line of 80. The pupil's radius of 124 just fits within 132.
    P lens = eyeLens(640, 428) - eyeLens(560, 428);
    icons.append({"zhengyan", 1024, {{lens, kWhite}, {circle(512, 512, 124), kWhite}}});
    return icons;
}

} // namespace art
