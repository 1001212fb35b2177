// Lettering: the product's name, its slogan, the watermark lettering and the
// logo. Characters are outlines of Noto Sans CJK SC Bold; the emblem is a
// pomelo with a leaf.
#include "art_kit.h"

#include <QFont>
#include <QFontMetricsF>

namespace art {

namespace {

const QString kCjk = QStringLiteral("Noto Sans CJK SC");
const QString kWhite = QStringLiteral("#FFFFFF");
const QString kGreen = QStringLiteral("#00E64B");

QFont cjkFont(double px)
{
    QFont f(kCjk);
    f.setPixelSize(int(px));
    f.setWeight(QFont::Bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Characters set in a row `px` high, the ideographs' box centred on `centreY`,
// starting at `left`, `gap` apart. Returns the outline; `right` gets where it ends.
P cjkRow(const QString &s, double px, double left, double centreY, double gap, double *right = nullptr)
{
    const QFont f = cjkFont(px);
    P ref;
    ref.addText(0, 0, f, QStringLiteral("国"));
    const QRectF box = ref.boundingRect();
    const double baseline = centreY - (box.top() + box.bottom()) / 2;
    const QFontMetricsF fm(f);
    P out;
    double x = left;
    for (const QChar ch : s) {
        out.addText(x, baseline, f, QString(ch));
        x += fm.horizontalAdvance(ch) + gap;
    }
    if (right)
        *right = x - gap;
    out.setFillRule(Qt::WindingFill);
    return out;
}

double cjkRowWidth(const QString &s, double px, double gap)
{
    const QFontMetricsF fm(cjkFont(px));
    double w = 0;
    for (const QChar ch : s)
        w += fm.horizontalAdvance(ch) + gap;
    return w - gap;
}

// The emblem: a round fruit with a highlight and a leaf, inside the square at
// (x, y) with side `side`.
P pomelo(double x, double y, double side, bool outline)
{
    const double k = side / 1024;
    auto tf = [&](const P &p) {
        QTransform m;
        m.translate(x, y);
        m.scale(k, k);
        return m.map(p);
    };
    const P fruit = circle(512, 580, 400);
    P leaf = circle(612, 150, 170) & circle(772, 310, 170);
    const P stem = line({QPointF(512, 210), QPointF(540, 120)}, 44);
    const P shine = arc(512, 580, 280, 110, 60, 60);
    P body = outline ? ring(512, 580, 400, 88) | shine : fruit - shine;
    return tf((body - grow(leaf | stem, 28)) | leaf | stem);
}

} // namespace

QList<Icon> letteringIcons()
{
    QList<Icon> icons;

    // Slogan on two lines; "新朋友" stands out in green.
    {
        const double px = 396;
        const QString first = QStringLiteral("摄影师的");
        const QString accent = QStringLiteral("新朋友");
        const QString second = QStringLiteral("一站式选片神器");
        const double width = cjkRowWidth(second, px, 0);
        const double left = (3056 - width) / 2;
        double end = 0;
        const P a = cjkRow(first, px, left, 272, 0, &end);
        const P b = cjkRow(accent, px, end, 272, 0);
        const P c = cjkRow(second, px, left, 756, 0);
        icons.append(
            {"a_sheyingshidexinpengyouyizhanshixuanpianshenqi", 3056, {{a, kWhite}, {b, kGreen}, {c, kWhite}}});
    }

    // Product lettering: emblem and three characters, evenly spaced.
    {
        const double px = 900;
        const QString name = QStringLiteral("青柚册");
        const double gap = 200;
        const double emblem = 940;
        const double total = emblem + gap + cjkRowWidth(name, px, gap);
        const double left = (4512 - total) / 2;
        const double x0 = left + emblem + gap;
        const double step = QFontMetricsF(cjkFont(px)).horizontalAdvance(name.at(0)) + gap;
        icons.append({"qingyouce_1",
                      4512,
                      {{cjkRow(name.mid(0, 1), px, x0, 512, 0), kWhite},
                       {cjkRow(name.mid(1, 1), px, x0 + step, 512, 0), kWhite},
                       {pomelo(left, 42, emblem, false), kGreen},
                       {cjkRow(name.mid(2, 1), px, x0 + 2 * step, 512, 0), kWhite}}});
    }

    // Watermark lettering: the emblem in outline and the name, spaced wide.
    {
        const double px = 860;
        const QString name = QStringLiteral("青柚册");
        const double gap = 240;
        const double emblem = 900;
        const double total = emblem + gap + cjkRowWidth(name, px, gap);
        const double left = (4512 - total) / 2;
        icons.append(
            {"shuiyin",
             4512,
             {{pomelo(left, 62, emblem, true), kWhite}, {cjkRow(name, px, left + emblem + gap, 512, gap), kWhite}}});
    }

    // Logo: a white tile with the dark fruit and a green leaf, then the name
    // and its spelling in dark letters.
    {
        const QString dark = QStringLiteral("#1E1E1F");
        const P tile = rrect(40, 40, 944, 944, 220);
        const P fruit = circle(512, 590, 300) - arc(512, 590, 206, 110, 60, 48);
        const P leaf =
            (circle(590, 250, 130) & circle(712, 372, 130)) | line({QPointF(512, 300), QPointF(534, 226)}, 36);
        const double right = 2531 - 60;
        const double left = 1104;
        const double px = 430;
        const double w = cjkRowWidth(QStringLiteral("青柚册"), px, 0);
        const double gap = (right - left - w) / 2;
        const P name = cjkRow(QStringLiteral("青柚册"), px, left, 330, gap);
        const P spelling = text(QStringLiteral("QINGYOUCE"), QStringLiteral("DejaVu Sans"), 700,
                                QRectF(left, 640, right - left, 190), 40);
        icons.append(
            {"logo",
             2531,
             {{tile, kWhite}, {fruit, dark}, {leaf - grow(fruit, 24), kGreen}, {name, dark}, {spelling, dark}}});
    }
    return icons;
}

} // namespace art
