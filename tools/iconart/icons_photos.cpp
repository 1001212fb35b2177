// Photos: a single photo, picked photos, picking settings, adding photos, a
// stack of photos and the watermark tile.
#include "art_kit.h"

namespace art {

namespace {

const QString kWhite = QStringLiteral("#FFFFFF");
const QString kGreen = QStringLiteral("#00E64B");

P frameOutline(const QRectF &r, double w)
{
    // w has to stay below half the shorter side, or the inner rectangle has no size left to cut
    // out.
    return rrect(r.x(), r.y(), r.width(), r.height(), 88) -
           rrect(r.x() + w, r.y() + w, r.width() - 2 * w, r.height() - 2 * w, 40);
}

// A photo frame with a badge on its lower right corner.
struct Badged
{
    P frame;
    P picture;
    P badge;
};

Badged picked()
{
    const QRectF r(64, 96, 800, 672);
    // The tick is a hole in the disc, so it takes on the colour behind the icon and stays visible
    // when the whole icon has one fill.
    const P badge = circle(768, 768, 192) - check(672, 700, 192, 132, 64);
    // The same circle of radius 236 is cut from frame and picture, leaving a clear band 44 wide
    // around the badge.
    const P gap = circle(768, 768, 192 + 44);
    return {frameOutline(r, 84) - gap, mountain(r.adjusted(84, 84, -84, -84)) - gap, badge};
}

Badged pickingSettings()
{
    const QRectF r(64, 96, 800, 672);
    const P badge = gear(768, 768, 136, 8, 80, 64, 56);
    // The teeth reach 136 + 64 = 200 from the centre and 40 is added as clearance. The gap is a
    // plain circle and doesn't follow the teeth.
    const P gap = circle(768, 768, 136 + 64 + 40);
    return {frameOutline(r, 84) - gap, mountain(r.adjusted(84, 84, -84, -84)) - gap, badge};
}

struct Adding
{
    P back;
    P front;
    P picture;
    P plus;
};

Adding adding()
{
    const QRectF front(64, 256, 800, 672);
    const P frontFull = rrect(front.x(), front.y(), front.width(), front.height(), 88);
    // The front photo is cut out as a solid card. Cutting only its frame would let the back photo
    // show through the open middle.
    const P back = frameOutline(front.translated(120, -144), 80) - grow(frontFull, 40);
    const P plus = rrect(1028, 548, 256, 88, 44) | rrect(1112, 464, 88, 256, 44);
    return {back, frameOutline(front, 84), mountain(front.adjusted(84, 84, -84, -84)), plus};
}

} // namespace

QList<Icon> photoIcons()
{
    QList<Icon> icons;
    const QRectF photo(64, 128, 896, 768);
    // The smaller, paler peak is listed first, so the white one covers it where they overlap.
    icons.append({"zhaopian",
                  1024,
                  {{rrect(photo.x(), photo.y(), photo.width(), photo.height(), 96), "#4FC275"},
                   {circle(704, 336, 88), kWhite},
                   {grow(poly({QPointF(392, 808), QPointF(664, 468), QPointF(880, 808)}), 24), "#8AE8A8"},
                   {grow(poly({QPointF(144, 808), QPointF(392, 460), QPointF(640, 808)}), 24), kWhite}}});

    const auto p = picked();
    icons.append({"yixuanpian", 1024, {{p.frame, kWhite}, {p.picture, kWhite}, {p.badge, kWhite}}});
    icons.append({"yixuanpian_xuanzhong", 1024, {{p.frame, kGreen}, {p.picture, kGreen}, {p.badge, kGreen}}});

    const auto s = pickingSettings();
    icons.append({"xuanpianshezhi", 1024, {{s.frame, kWhite}, {s.picture, kWhite}, {s.badge, kWhite}}});
    icons.append({"xuanpianshezhi_xuanzhong", 1024, {{s.frame, kGreen}, {s.picture, kGreen}, {s.badge, kGreen}}});

    const auto a = adding();
    // Here frame, back and picture are merged into one path, so they share a fill; the green
    // variant below keeps them as separate layers.
    icons.append({"jiapian", 1316, {{a.back | a.front | a.picture, kWhite}, {a.plus, kWhite}}});
    icons.append({"jiapianbeifen", 1316, {{a.back, kGreen}, {a.front, kGreen}, {a.picture, kGreen}, {a.plus, kGreen}}});

    // Picked photos, large: two white cards, a dark picture and a dark check badge.
    const P frontCard = rrect(64, 232, 900, 728, 72);
    // The gap of 36 separates two cards of the same white, which would otherwise run together.
    const P backCard = rrect(378, 64, 900, 728, 72) - grow(frontCard, 36);
    const P badge = circle(838, 362, 132) - check(770, 306, 136, 104, 52);
    // The picture is cut back by 30 around the badge, because the two greys are close and would
    // blur into one shape.
    icons.append({"yixuanpian_da",
                  1342,
                  {{backCard, kWhite},
                   {frontCard, kWhite},
                   {mountain(QRectF(120, 320, 700, 600)) - grow(badge, 30), "#525252"},
                   {badge, "#585858"}}});

    // A stack of three photos, the front one on top.
    const P front = rrect(96, 320, 640, 608, 56);
    const P middle = rrect(192, 208, 640, 608, 56);
    const P back = rrect(288, 96, 640, 608, 56);
    // Each card is cut only by the one directly in front. That is enough, because the grown middle
    // card covers the whole area where back and front overlap.
    icons.append({"xuanzeduozhang",
                  1024,
                  {{back - grow(middle, 32), "#757575"}, {middle - grow(front, 32), "#D8D8D8"}, {front, kWhite}}});

    // Watermark: a drop over a photo frame.
    P drop;
    // Four cubics run clockwise from the tip and return to it. Left and right control points
    // mirror each other about x = 512, so a change on one side needs its twin.
    drop.moveTo(512, 250);
    drop.cubicTo(560, 330, 680, 440, 680, 556);
    drop.cubicTo(680, 650, 604, 724, 512, 724);
    drop.cubicTo(420, 724, 344, 650, 344, 556);
    drop.cubicTo(344, 440, 464, 330, 512, 250);
    drop.closeSubpath();
    // The highlight sweeps from 200 to 270 degrees, the lower left of the drop. Its outer radius
    // is 126, so it stays inside the outline and becomes a closed hole.
    const P shine = arc(512, 556, 104, 200, 70, 44);
    icons.append({"shuiyin_1",
                  1024,
                  {{frameOutline(QRectF(64, 112, 896, 800), 80), kWhite},
                   {drop - shine, kWhite},
                   {rrect(336, 768, 352, 56, 28), kWhite}}});
    return icons;
}

} // namespace art
