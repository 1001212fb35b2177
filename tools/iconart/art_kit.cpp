/*
 * Builds icon shapes as filled Qt painter paths and writes finished icons as SVG text. Simple
 * outlines and widened centre lines are joined or cut with the path operators | and -, and larger
 * pictures such as gears and document pages are put together from them. For output, toSvg takes an
 * icon's layers from bottom to top, and pathData splits each path into subpaths, thins the
 * straight-edged ones and writes rounded relative steps. The functions share no state; each
 * returns a new value.
 */
#include "art_kit.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace art {

P rect(double x, double y, double w, double h)
{
    P p;
    p.addRect(x, y, w, h);
    return p;
}

P rrect(double x, double y, double w, double h, double r)
{
    P p;
    p.addRoundedRect(x, y, w, h, r, r);
    return p;
}

P circle(double cx, double cy, double r)
{
    return ellipse(cx, cy, r, r);
}

P ellipse(double cx, double cy, double rx, double ry)
{
    P p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

P ring(double cx, double cy, double r, double w)
{
    // The width is measured inwards from r, so w has to stay below r: r 400 and w 88 leave the
    // band between radii 312 and 400.
    return circle(cx, cy, r) - circle(cx, cy, r - w);
}

P poly(const QList<QPointF> &pts)
{
    P p;
    p.addPolygon(QPolygonF(pts));
    p.closeSubpath();
    return p;
}

P stroke(const P &centre, double w, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPainterPathStroker s;
    s.setWidth(w);
    s.setCapStyle(cap);
    s.setJoinStyle(join);
    s.setMiterLimit(8);
    P out = s.createStroke(centre);
    // A stroke's outline can overlap itself at bends and crossings; under the odd-even rule those
    // overlaps would become holes.
    out.setFillRule(Qt::WindingFill);
    return out;
}

P line(const QList<QPointF> &pts, double w, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    P c;
    // The list must hold at least one point, since front() is read untested.
    c.moveTo(pts.front());
    for (qsizetype i = 1; i < pts.size(); ++i)
        c.lineTo(pts[i]);
    return stroke(c, w, cap, join);
}

P arc(double cx, double cy, double r, double startDeg, double spanDeg, double w, Qt::PenCapStyle cap)
{
    P c;
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // arcTo first draws a line from the current position to the arc's start; without this move
    // that line would come from the origin.
    c.arcMoveTo(box, startDeg);
    c.arcTo(box, startDeg, spanDeg);
    return stroke(c, w, cap, Qt::RoundJoin);
}

P grow(const P &p, double d)
{
    // The stroke straddles the edge, half inside and half outside, so a width of 2 * d adds d all
    // round. Holes in the shape shrink by d too.
    return p | stroke(p, 2 * d, Qt::RoundCap, Qt::RoundJoin);
}

P arrowHead(QPointF tip, QPointF dir, double length, double width)
{
    // dir needs a length above zero, as it is divided by it. Tip (654, 830), dir (0, 1), length
    // 170 and width 300 put the base corners at (504, 660) and (804, 660).
    const double n = std::hypot(dir.x(), dir.y());
    const QPointF u(dir.x() / n, dir.y() / n);
    const QPointF side(-u.y(), u.x());
    const QPointF base = tip - u * length;
    return poly({tip, base + side * (width / 2), base - side * (width / 2)});
}

P gear(double cx, double cy, double r, int teeth, double toothW, double toothH, double holeR)
{
    P g = circle(cx, cy, r);
    for (int i = 0; i < teeth; ++i) {
        const double deg = 360.0 * i / teeth;
        // Each tooth is built at twelve o'clock and then turned into place. It reaches r * 0.3
        // into the disc, which buries its rounded lower corners and leaves no gap at the root.
        P tooth = rrect(cx - toothW / 2, cy - r - toothH, toothW, toothH + r * 0.3, toothW * 0.22);
        g = g | rotate(tooth, deg, QPointF(cx, cy));
    }
    if (holeR > 0)
        g = g - circle(cx, cy, holeR);
    return g;
}

P check(double x, double y, double w, double h, double weight)
{
    // The box bounds the centre line, so the round ends reach weight / 2 beyond it.
    return line({QPointF(x, y + h * 0.55), QPointF(x + w * 0.38, y + h), QPointF(x + w, y)}, weight);
}

P text(const QString &s, const QString &family, int weight, const QRectF &box, double letterSpacing)
{
    QFont f(family);
    // Outlines are taken large and unhinted, then scaled, so letterSpacing counts in units of a
    // 1000 pixel font and shrinks with the glyphs.
    f.setPixelSize(1000);
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    P t;
    t.addText(0, 0, f, s);
    const QRectF b = t.boundingRect();
    // The smaller ratio keeps the proportions and fits both directions. The text must leave a
    // visible outline, or these divisions have a zero divisor.
    const double k = std::min(box.width() / b.width(), box.height() / b.height());
    QTransform m;
    // The last call acts on the points first: the glyphs' centre goes to the origin, is scaled
    // there, then moves to the box's centre.
    m.translate(box.center().x(), box.center().y());
    m.scale(k, k);
    m.translate(-b.center().x(), -b.center().y());
    P out = m.map(t);
    out.setFillRule(Qt::WindingFill);
    return out;
}

P rotate(const P &p, double deg, QPointF c)
{
    // With y growing downwards, a positive angle turns clockwise on screen, the opposite sense to
    // arc().
    QTransform m;
    m.translate(c.x(), c.y());
    m.rotate(deg);
    m.translate(-c.x(), -c.y());
    return m.map(p);
}

P move(const P &p, double dx, double dy)
{
    return p.translated(dx, dy);
}

P scaleAbout(const P &p, double s, QPointF c)
{
    QTransform m;
    m.translate(c.x(), c.y());
    m.scale(s, s);
    m.translate(-c.x(), -c.y());
    return m.map(p);
}

P mirrorX(const P &p, double axisX)
{
    // Maps x to 2 * axisX - x and keeps y: about axis 512, 226 becomes 798.
    QTransform m(-1, 0, 0, 1, 2 * axisX, 0);
    P out = m.map(p);
    return out;
}

P documentBody(double x, double y, double w, double h, double fold, double r)
{
    P body = rrect(x, y, w, h, r);
    // The cutting triangle sticks out by 1 past the top and right edges, so no sliver of the body
    // survives along them.
    body = body - poly({QPointF(x + w - fold, y - 1), QPointF(x + w + 1, y - 1), QPointF(x + w + 1, y + fold)});
    return body;
}

P documentFold(double x, double y, double w, double fold, double r)
{
    // The triangle is inset by r * 0.4 and grown back by the same amount, which rounds it while
    // its left and lower edges land on fx and y + fold. fold has to exceed 1.4 * r, or the
    // triangle turns inside out.
    const double fx = x + w - fold;
    return grow(poly({QPointF(fx + r * 0.4, y + r * 1.0), QPointF(fx + r * 0.4, y + fold - r * 0.4),
                      QPointF(x + w - r * 1.0, y + fold - r * 0.4)}),
                r * 0.4);
}

P mountain(const QRectF &f)
{
    auto at = [&](double u, double v) { return QPointF(f.left() + u * f.width(), f.top() + v * f.height()); };
    P hills = grow(poly({at(0.12, 0.86), at(0.40, 0.44), at(0.60, 0.70), at(0.72, 0.56), at(0.88, 0.86)}),
                   std::min(f.width(), f.height()) * 0.03);
    const double sun = std::min(f.width(), f.height()) * 0.1;
    return hills | circle(at(0.74, 0.28).x(), at(0.74, 0.28).y(), sun);
}

// ---- SVG output ----

namespace {

struct Seg
{
    bool curve = false;
    QPointF c1, c2, to;
};

struct Sub
{
    QPointF start;
    QList<Seg> segs;
};

QList<Sub> subpaths(const P &p)
{
    QList<Sub> out;
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        if (e.type == P::MoveToElement) {
            out.append(Sub{QPointF(e.x, e.y), {}});
        } else if (e.type == P::LineToElement) {
            out.back().segs.append(Seg{false, {}, {}, QPointF(e.x, e.y)});
        } else if (e.type == P::CurveToElement) {
            // A cubic takes three consecutive elements: the first control point, the second, then
            // the end point. The extra step of 2 passes over the last two.
            const auto d1 = p.elementAt(i + 1);
            const auto d2 = p.elementAt(i + 2);
            out.back().segs.append(Seg{true, QPointF(e.x, e.y), QPointF(d1.x, d1.y), QPointF(d2.x, d2.y)});
            i += 2;
        }
    }
    return out;
}

double distToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // Both ends can coincide, and the projection below would then divide by zero.
    if (len2 == 0)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0);
    const QPointF q = a + ab * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

void douglasPeucker(const QList<QPointF> &pts, int a, int b, double tol, QList<bool> &keep)
{
    // Only points strictly between a and b are judged; the caller marks the two ends as kept.
    if (b <= a + 1)
        return;
    double worst = -1;
    int at = -1;
    for (int i = a + 1; i < b; ++i) {
        const double d = distToSegment(pts[i], pts[a], pts[b]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > tol) {
        keep[at] = true;
        douglasPeucker(pts, a, at, tol, keep);
        douglasPeucker(pts, at, b, tol, keep);
    }
}

// Boolean operations hand back flattened outlines with hundreds of tiny steps;
// a tolerance well under a tenth of a pixel at the largest size in use keeps
// the look and a fraction of the points.
QList<QPointF> simplifyClosed(QList<QPointF> pts, double tol)
{
    // The ring is handled without its repeated closing point, and is returned that way; the "z" in
    // the path data closes it.
    if (!pts.isEmpty() && pts.front() == pts.back())
        pts.removeLast();
    if (pts.size() < 4)
        return pts;
    // Split the ring at its point farthest from the first one.
    int far = 0;
    double best = -1;
    for (int i = 1; i < pts.size(); ++i) {
        const double d = std::hypot(pts[i].x() - pts[0].x(), pts[i].y() - pts[0].y());
        if (d > best) {
            best = d;
            far = i;
        }
    }
    // The first point is repeated at the end so the second half has a chord back to it. A single
    // run over the whole ring would measure against a chord of zero length.
    QList<QPointF> ring = pts;
    ring.append(pts.front());
    QList<bool> keep(ring.size(), false);
    keep[0] = keep[far] = keep[ring.size() - 1] = true;
    douglasPeucker(ring, 0, far, tol, keep);
    douglasPeucker(ring, far, int(ring.size()) - 1, tol, keep);
    QList<QPointF> out;
    for (int i = 0; i + 1 < ring.size(); ++i)
        if (keep[i])
            out.append(ring[i]);
    return out;
}

QString num(double v)
{
    const double r = std::round(v * 10) / 10;
    // Small negatives round to minus zero, which would print as "-0"; -0.04 gives "0" and 12.34
    // gives "12.3".
    QString s = QString::number(r == 0 ? 0.0 : r, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    return s;
}

QString pathData(const P &p)
{
    QString d;
    QPointF pen; // the rounded position the next relative step starts from
    auto rounded = [](QPointF q) { return QPointF(std::round(q.x() * 10) / 10, std::round(q.y() * 10) / 10); };
    for (const Sub &sub : subpaths(p)) {
        bool allLines = true;
        for (const Seg &s : sub.segs)
            allLines = allLines && !s.curve;
        const QPointF start = rounded(sub.start);
        d += QStringLiteral("M%1 %2").arg(num(start.x()), num(start.y()));
        pen = start;
        if (allLines) {
            QList<QPointF> pts{sub.start};
            for (const Seg &s : sub.segs)
                pts.append(s.to);
            // On an icon 128 pixels high, 0.6 units is 0.075 of a pixel. The first point is always
            // kept, so the "M" already written stays right.
            pts = simplifyClosed(pts, 0.6);
            if (pts.size() < 3) {
                // Fewer than three points enclose no area, so the subpath's "M" is taken back.
                // Later steps are lower case, which makes the last "M" this one.
                d.chop(d.size() - d.lastIndexOf(QLatin1Char('M')));
                continue;
            }
            for (qsizetype i = 1; i < pts.size(); ++i) {
                // Steps run between rounded positions, so errors don't add up: 10.04, 20.08, 30.12
                // become 10, 20.1, 30.1, while rounding each raw step of 10.04 would end at 30.
                const QPointF q = rounded(pts[i]);
                d += QStringLiteral("l%1 %2").arg(num(q.x() - pen.x()), num(q.y() - pen.y()));
                pen = q;
            }
        } else {
            for (const Seg &s : sub.segs) {
                const QPointF to = rounded(s.to);
                if (s.curve) {
                    const QPointF c1 = rounded(s.c1), c2 = rounded(s.c2);
                    d += QStringLiteral("c%1 %2 %3 %4 %5 %6")
                             .arg(num(c1.x() - pen.x()), num(c1.y() - pen.y()), num(c2.x() - pen.x()),
                                  num(c2.y() - pen.y()), num(to.x() - pen.x()), num(to.y() - pen.y()));
                } else {
                    d += QStringLiteral("l%1 %2").arg(num(to.x() - pen.x()), num(to.y() - pen.y()));
                }
                pen = to;
            }
        }
        d += QLatin1Char('z');
    }
    // A minus sign already separates two numbers, so "l5 -3" can shrink to "l5-3".
    d.replace(QLatin1String(" -"), QLatin1String("-"));
    return d;
}

} // namespace

QByteArray toSvg(const Icon &icon)
{
    QString out =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 1024\">\n").arg(icon.width);
    for (const Layer &layer : icon.layers) {
        out += QStringLiteral("<path d=\"%1\" fill=\"%2\"").arg(pathData(layer.path), layer.fill);
        // SVG fills by the nonzero rule unless told otherwise, so only odd-even paths need the
        // attribute.
        if (layer.path.fillRule() == Qt::OddEvenFill)
            out += QStringLiteral(" fill-rule=\"evenodd\"");
        if (layer.opacity < 1.0)
            out += QStringLiteral(" opacity=\"%1\"").arg(layer.opacity);
        out += QStringLiteral("/>\n");
    }
    out += QStringLiteral("</svg>\n");
    return out.toUtf8();
}

} // namespace art
