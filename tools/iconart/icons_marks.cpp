// Payment and messaging marks: plain glyphs in the payment services' colours,
// not anybody's logo.
#include "art_kit.h"

namespace art {

namespace {

// The yen sign as one outline, centred on (cx, cy), `h` high.
P yen(double cx, double cy, double h, double weight)
{
    const double k = h / 600;
    auto at = [&](double x, double y) { return QPointF(cx + x * k, cy + y * k); };
    return line({at(-170, -300), at(0, -40)}, weight * k, Qt::FlatCap, Qt::MiterJoin) |
           line({at(170, -300), at(0, -40)}, weight * k, Qt::FlatCap, Qt::MiterJoin) |
           line({at(0, -60), at(0, 300)}, weight * k, Qt::FlatCap) |
           line({at(-160, 40), at(160, 40)}, weight * k, Qt::FlatCap) |
           line({at(-160, 168), at(160, 168)}, weight * k, Qt::FlatCap);
}

// A rounded speech bubble with its tail on the lower left.
P bubble(double x, double y, double w, double h, double r, QPointF tail)
{
    const P body = rrect(x, y, w, h, r);
    const double baseX = x + w * 0.18;
    return body | grow(poly({QPointF(baseX, y + h - 40), tail, QPointF(baseX + w * 0.26, y + h - 20)}), 16);
}

} // namespace

QList<Icon> markIcons()
{
    QList<Icon> icons;
    icons.append({"zhifubao", 1024, {{rrect(64, 64, 896, 896, 200) - yen(512, 520, 600, 92), "#06B4FD"}}});

    const QString chatGreen = QStringLiteral("#28C445");
    const P front = bubble(64, 112, 704, 520, 150, QPointF(150, 760));
    const P dots = circle(248, 372, 54) | circle(416, 372, 54) | circle(584, 372, 54);
    P back = rrect(448, 424, 512, 400, 130) | grow(poly({QPointF(800, 800), QPointF(920, 920), QPointF(700, 820)}), 16);
    back = back - grow(front, 44);
    icons.append({"weixin", 1024, {{front - dots, chatGreen}, {back, chatGreen}}});

    const P payBubble = bubble(64, 96, 1100, 712, 190, QPointF(196, 948));
    icons.append({"weixinzhifu", 1228, {{payBubble - yen(614, 452, 520, 96), "#15BA11"}}});
    return icons;
}

} // namespace art
