// Interface glyphs: search, help, phone, place, layouts, settings, statistics,
// recycling, home, notifications, security.
#include "art_kit.h"

#include <QTransform>
#include <QtMath>

#include <cmath>

namespace art {

namespace {

const QString kDark = QStringLiteral("#333333");
const QString kWhite = QStringLiteral("#FFFFFF");
const QString kGreen = QStringLiteral("#00E64B");

// Both search icons lay their bar or plus over the ring's centre at (440, 440): 280 + 320 / 2
// across and 394 + 92 / 2 down. Move them together.
P magnifierLens()
{
    return ring(440, 440, 340, 92) | line({QPointF(690, 690), QPointF(900, 900)}, 128);
}

P questionHook()
{
    P c;
    const QRectF box(512 - 150, 392 - 150, 300, 300);
    // Angles run counterclockwise from three o'clock, so the negative sweep goes from 165 degrees
    // over the top to -45, at the lower right, before the line turns back to the middle.
    c.arcMoveTo(box, 165);
    c.arcTo(box, 165, -210);
    c.lineTo(512, 584);
    c.lineTo(512, 640);
    // The round cap carries the stroke on to 640 + 50 = 690. The dot of the icon starts at 770 -
    // 62 = 708, which leaves 18 units between them.
    return stroke(c, 100, Qt::RoundCap, Qt::RoundJoin);
}

P handset()
{
    const double cx = 720, cy = 300, r = 460;
    P spine = arc(cx, cy, r, 180, 90, 150, Qt::FlatCap);
    P ear = rrect(170, 140, 292, 200, 72);
    // The mouthpiece mirrors the earpiece across the handset's diagonal.
    const QTransform m(0, -1, -1, 0, cx + cy, cx + cy);
    // m takes (x, y) to (1020 - y, 1020 - x), so the spine's end at (260, 300) maps to its other
    // end at (720, 760), and the mouthpiece sits there as the earpiece does here.
    P mouth = m.map(ear);
    return move(spine | ear | mouth, -20, 20);
}

P pin()
{
    const double cx = 512, cy = 400, r = 320;
    const QPointF tip(512, 960);
    const double d = tip.y() - cy;
    // The straight sides leave the circle as tangents, where the angle from the downward axis has
    // the cosine r / d. Here 320 / 560 gives about 55 degrees and puts left near (249, 583). The
    // tip must stay outside the circle, or acos has no result.
    const double a = std::acos(r / d);
    const QPointF left(cx - r * std::sin(a), cy + r * std::cos(a));
    const QPointF right(cx + r * std::sin(a), cy + r * std::cos(a));
    return (circle(cx, cy, r) | grow(poly({left, QPointF(tip.x(), tip.y() - 30), right}), 8)) - circle(cx, cy, 128);
}

P shuffleLine(double fromY, double toY)
{
    P c;
    c.moveTo(96, fromY);
    c.lineTo(352, fromY);
    // Each control point keeps the height of its own end, so the curve leaves and arrives level.
    // Two lines with swapped heights 288 and 736 cross at (640, 512).
    c.cubicTo(640, fromY, 640, toY, 928, toY);
    c.lineTo(1060, toY);
    return stroke(c, 92, Qt::FlatCap, Qt::RoundJoin) | arrowHead(QPointF(1200, toY), QPointF(1, 0), 160, 280);
}

P pencil()
{
    // Drawn along the x axis with its tip at the origin, then laid at 45 degrees.
    P tip = grow(poly({QPointF(14, 0), QPointF(140, -56), QPointF(140, 56)}), 10);
    P body = rect(172, -66, 450, 132);
    P cap = rrect(654, -66, 120, 132, 28);
    QTransform m;
    // QTransform applies the later call to the points first: the pencil turns about its tip at the
    // origin, then the tip moves to (150, 874). Swapping the calls would move it elsewhere.
    m.translate(150, 874);
    m.rotate(-45);
    return m.map(tip | body | cap);
}

P bars(double left, double base, double width, double gap, QList<double> heights)
{
    P out;
    // Bars stand on base and grow upward, so the top is base minus height: with left 200, width
    // 152 and gap 84, the second bar of height 608 starts at x = 436, y = 800 - 608 = 192.
    for (qsizetype i = 0; i < heights.size(); ++i)
        out = out | rrect(left + i * (width + gap), base - heights[i], width, heights[i], 28);
    return out;
}

// One of the three chasing arrows of the recycling mark, turning clockwise.
P chasingArrow(int i)
{
    const double cx = 512, cy = 530, r = 330, w = 112;
    // Arrow 0 runs from 120 degrees down to 42 with its tip at 8, just short of arrow 1, which
    // starts at 0. Span and head together must stay under 120 degrees, or the arrows run into each
    // other.
    const double start = 90 - 120 * i + 30;
    const double span = -78;
    const double end = start + span;
    const double tipAngle = end - 34;
    auto at = [&](double deg, double radius) {
        const double t = qDegreesToRadians(deg);
        return QPointF(cx + radius * std::cos(t), cy - radius * std::sin(t));
    };
    // The shaft goes two degrees past the base of the head, so that the union has no seam.
    P shaft = arc(cx, cy, r, start, span - 2, w, Qt::FlatCap);
    P head = poly({at(end, r + 120), at(tipAngle, r), at(end, r - 120)});
    return shaft | grow(head, 6);
}

P bell()
{
    P dome = circle(512, 440, 256) & rect(0, 0, 1024, 440);
    P walls = poly({QPointF(256, 438), QPointF(768, 438), QPointF(800, 730), QPointF(224, 730)});
    P rim = rrect(152, 704, 720, 84, 42);
    P knob = circle(512, 160, 64);
    // Only the part of the circle below 820 is kept; the rim ends at 788, so the clapper hangs 32
    // units clear of it.
    P clapper = circle(512, 816, 100) - rect(0, 0, 1024, 820);
    return dome | walls | rim | knob | clapper;
}

P shield()
{
    P s;
    s.moveTo(512, 88);
    s.lineTo(872, 204);
    s.lineTo(872, 504);
    s.cubicTo(872, 736, 712, 876, 512, 948);
    s.cubicTo(312, 876, 152, 736, 152, 504);
    s.lineTo(152, 204);
    s.closeSubpath();
    // Scaling by 0.95 takes the half width from 360 to 342, which leaves 18 units, the amount
    // given to grow. The check is cut out, so the background shows through it.
    return grow(scaleAbout(s, 0.95, QPointF(512, 512)), 18) - check(352, 396, 320, 236, 92);
}

P houseOutline()
{
    // The walls start at y = 430, inside the stroke of the roof, so the two lines meet without a
    // gap.
    return line({QPointF(96, 500), QPointF(512, 136), QPointF(928, 500)}, 92) |
           line({QPointF(224, 430), QPointF(224, 884), QPointF(800, 884), QPointF(800, 430)}, 92);
}

} // namespace

// The names become file names and resource aliases in main, which stops at a name used twice in
// any of the lists.
QList<Icon> uiIcons()
{
    QList<Icon> icons;
    P screen = rrect(64, 128, 896, 600, 64) - rrect(148, 212, 728, 432, 16);
    icons.append({"xianshiqi", 1024, {{screen | rect(452, 700, 120, 160) | rrect(272, 836, 480, 84, 42), "#425766"}}});

    icons.append({"sousuobianxiao", 1024, {{magnifierLens(), kDark}, {rrect(280, 394, 320, 92, 46), kDark}}});
    icons.append({"sousuofangda",
                  1024,
                  {{magnifierLens(), kDark}, {rrect(280, 394, 320, 92, 46) | rrect(394, 280, 92, 320, 46), kDark}}});

    const QString q = QStringLiteral("#272636");
    icons.append(
        {"icon_question", 1024, {{ring(512, 512, 452, 84), q}, {questionHook(), q}, {circle(512, 770, 62), q}}});

    icons.append({"lightningbshandian",
                  1024,
                  {{grow(poly({QPointF(576, 80), QPointF(776, 80), QPointF(616, 404), QPointF(812, 404),
                               QPointF(392, 952), QPointF(480, 572), QPointF(248, 572)}),
                         12),
                    "#231815"}}});

    icons.append({"dianhua", 1024, {{handset(), kDark}}});
    icons.append({"location", 1024, {{pin(), kDark}}});
    icons.append({"luanxu", 1280, {{shuffleLine(288, 736) | shuffleLine(736, 288), kWhite}}});
    icons.append({"bianjisekuai", 1024, {{pencil() | rrect(560, 860, 368, 76, 38), kDark}}});

    // Both columns end at 928 with a gap of 64: 96 + 480 + 64 + 288 on the left, and the same
    // heights in reverse on the right.
    icons.append({"pubuliuzhanshi",
                  1024,
                  {{rrect(96, 96, 376, 480, 48) | rrect(96, 640, 376, 288, 48) | rrect(552, 96, 376, 288, 48) |
                        rrect(552, 448, 376, 480, 48),
                    kWhite}}});
    P grid;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            grid = grid | rrect(112 + col * 288, 112 + row * 288, 224, 224, 40);
    icons.append({"juzhenzhanshi", 1024, {{grid, kWhite}}});

    icons.append({"shezhi", 1024, {{gear(512, 512, 312, 8, 150, 120, 184), kWhite}, {circle(512, 512, 96), kWhite}}});
    icons.append({"xitongshezhi_2", 1024, {{gear(512, 512, 318, 6, 176, 124, 140), kGreen}}});
    icons.append({"xitongshezhi_1", 1024, {{gear(512, 512, 318, 6, 176, 124, 140), kWhite}}});

    icons.append(
        {"shuju_1", 1024, {{bars(200, 800, 152, 84, {320, 608, 448}) | rrect(120, 856, 784, 80, 40), kWhite}}});
    icons.append({"shuju_2",
                  1024,
                  {{line({QPointF(128, 112), QPointF(128, 896), QPointF(912, 896)}, 88), kGreen},
                   {bars(280, 792, 152, 72, {288, 576, 416}), kGreen}}});

    // The arrows are separate layers rather than one union because the middle one has its own
    // colour.
    icons.append(
        {"huishou_2", 1024, {{chasingArrow(0), kGreen}, {chasingArrow(1), "#08BB42"}, {chasingArrow(2), kGreen}}});
    icons.append(
        {"huishou_1", 1024, {{chasingArrow(0), "#767676"}, {chasingArrow(1), "#EAEAEA"}, {chasingArrow(2), kWhite}}});

    // The hole is cut from the handle alone. Cut from the union, it would also notch the lid
    // between y = 204 and 264.
    P lid = rrect(144, 204, 736, 92, 46) | (rrect(384, 100, 256, 160, 52) - rrect(456, 164, 112, 100, 16));
    P can = grow(poly({QPointF(240, 352), QPointF(784, 352), QPointF(740, 904), QPointF(284, 904)}), 24);
    P slats;
    for (int i = -1; i <= 1; ++i)
        slats = slats | rrect(512 + i * 132 - 30, 452, 60, 356, 30);
    // The can is cut with grown slats and the plain ones are laid in the openings, which leaves a
    // see-through rim around each.
    icons.append({"huishouzhan_dahao", 1024, {{lid, kWhite}, {can - grow(slats, 22), "#C2C2C2"}, {slats, kWhite}}});

    icons.append({"zhuye_1", 1024, {{houseOutline(), kWhite}, {rrect(436, 620, 152, 240, 24), kWhite}}});
    icons.append({"zhuye_2",
                  1024,
                  {{grow(poly({QPointF(112, 472), QPointF(512, 120), QPointF(912, 472)}), 28), kGreen},
                   {rrect(200, 548, 624, 380, 40) - rrect(436, 680, 152, 260, 24), kGreen}}});

    icons.append({"tongzhi", 1024, {{bell(), kWhite}}});
    icons.append({"anquanshezhi", 1024, {{shield(), kWhite}}});
    return icons;
}

} // namespace art
