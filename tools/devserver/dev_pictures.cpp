/*
 * Draws the pictures for the sample data from nothing but a name and a size. placeholder paints a
 * simple landscape, seeded by the name. The photo-like pictures map a name to one of eight
 * detailed scenes, drawn once per orientation, scaled to the size wanted and cached again as JPEG.
 * templatePreview composes small page mock-ups out of placeholder tiles. sizeFromAddress and
 * thumbnailSize work out the sizes from an address and its query. The caches are plain statics
 * without a lock, so calls that reach them must not run at the same time.
 */
#include "dev_pictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace DevPictures {

namespace {
constexpr int kMaxSide = 12000;
const QSize kDefaultSize(720, 720);

QRandomGenerator generatorFor(const QString &name)
{
    // The 16 digest bytes fill the four seeds exactly, so a name leads to the same random sequence
    // on every run.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    quint32 seeds[4];
    std::memcpy(seeds, digest.constData(), sizeof seeds);
    return QRandomGenerator(seeds);
}

// A ridge across the whole width at about `level` of the height.
QPainterPath ridge(QRandomGenerator &rng, QSizeF size, double level, double roughness)
{
    const int steps = 6 + int(rng.bounded(5));
    const double phase = rng.bounded(6.28);
    QList<QPointF> points;
    for (int i = 0; i <= steps; ++i) {
        // wave stays between -1 and 1, so a ridge strays from level by at most roughness times the
        // height.
        const double wave = std::sin(phase + i * 1.3) * 0.5 + (rng.bounded(1.0) - 0.5);
        points << QPointF(size.width() * i / steps, size.height() * (level + roughness * wave));
    }
    // Rounded through the midpoints, so the hills roll rather than zigzag.
    QPainterPath path(QPointF(0, size.height()));
    path.lineTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.quadTo(points.at(i - 1), (points.at(i - 1) + points.at(i)) / 2);
    path.lineTo(points.last());
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    return path;
}
} // namespace

// Reads the size from the part before the last dash: "a-1-1080x1620-.jpg" gives 1080 by 1620. A
// missing, malformed or zero size gives the default. Six digits always fit an int, and each side
// is then capped on its own, so 24000x6000 becomes 12000x6000.
QSize sizeFromAddress(const QString &address)
{
    static const QRegularExpression sizeRule(QStringLiteral("^(\\d{1,6})x(\\d{1,6})$"));
    const QStringList parts = address.split(QLatin1Char('-'));
    if (parts.size() < 2)
        return kDefaultSize;
    const QRegularExpressionMatch m = sizeRule.match(parts.at(parts.size() - 2));
    if (!m.hasMatch())
        return kDefaultSize;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w <= 0 || h <= 0)
        return kDefaultSize;
    return {std::min(w, kMaxSide), std::min(h, kMaxSide)};
}

// Applies the tightest of the w and h limits to both sides, keeping the proportions. For 1080x1620
// with /w/540/h/405 the scales are 0.5 and 0.25, so the result is 270x405. Scale starts at 1, so
// nothing is enlarged, and a limit of zero or one too large for an int is skipped. An empty size
// returns early, before the division by a side.
QSize thumbnailSize(QSize full, const QString &query)
{
    static const QRegularExpression viewRule(QStringLiteral("imageView2/\\d+((?:/[wh]/\\d+)+)"));
    const QRegularExpressionMatch m = viewRule.match(query);
    if (!m.hasMatch() || full.isEmpty())
        return full;
    const QStringList parts = m.captured(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    double scale = 1.0;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const int limit = parts.at(i + 1).toInt();
        if (limit <= 0)
            continue;
        const int side = parts.at(i) == QLatin1String("w") ? full.width() : full.height();
        scale = std::min(scale, double(limit) / side);
    }
    // A very flat picture could round to zero: 12000x10 limited to w/100 has a height of 0.08,
    // raised to 1.
    return {std::max(1, int(std::lround(full.width() * scale))), std::max(1, int(std::lround(full.height() * scale)))};
}

QImage placeholder(const QString &name, QSize size)
{
    QRandomGenerator rng = generatorFor(name);
    QImage image(size, QImage::Format_RGB32);
    const QSizeF s(size);
    const int hue = int(rng.bounded(360));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 90, 245));
    sky.setColorAt(0.6, QColor::fromHsv((hue + 30) % 360, 140, 200));
    sky.setColorAt(1, QColor::fromHsv((hue + 50) % 360, 170, 120));
    // A new QImage holds undefined pixels, so this opaque fill over the whole area has to come
    // first.
    p.fillRect(image.rect(), sky);

    const QPointF sun(s.width() * (0.15 + rng.bounded(0.7)), s.height() * (0.12 + rng.bounded(0.25)));
    const double radius = std::min(s.width(), s.height()) * (0.06 + rng.bounded(0.06));
    QRadialGradient glow(sun, radius * 3);
    glow.setColorAt(0, QColor(255, 245, 220, 255));
    glow.setColorAt(0.3, QColor(255, 230, 180, 160));
    glow.setColorAt(1, QColor(255, 220, 170, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, radius * 3, radius * 3);

    for (int layer = 0; layer < 3; ++layer) {
        // Far to near: the levels start at 0.50, 0.62 and 0.74, and each layer is darker and
        // flatter and covers the foot of the one behind it.
        const double level = 0.5 + 0.12 * layer + rng.bounded(0.05);
        p.setBrush(QColor::fromHsv((hue + 150 + 20 * layer) % 360, 80 + 40 * layer, 170 - 45 * layer));
        p.drawPath(ridge(rng, s, level, 0.08 - 0.02 * layer));
    }

    for (int i = 0; i < 6; ++i) {
        const QPointF c(rng.bounded(s.width()), s.height() * rng.bounded(0.5));
        const double r = std::min(s.width(), s.height()) * (0.01 + rng.bounded(0.04));
        p.setBrush(QColor(255, 255, 255, 30 + int(rng.bounded(40))));
        p.drawEllipse(c, r, r);
    }
    return image;
}

namespace {
constexpr int kPhotoLikeScenes = 8;
// A camera thumbnail's long side; smaller sizes are scaled from it.
constexpr int kPhotoLikeSide = 1600;

int sceneOf(const QString &name)
{
    // The explicit seed 0 keeps the choice independent of the random hash seed Qt picks for each
    // process.
    return int(qHash(name, 0) % kPhotoLikeScenes);
}

// Fine detail at several scales (foliage, texture) and sensor grain, laid
// over a placeholder scene: what makes a photo's JPEG dense.
void addDetail(QImage &image, quint32 seed)
{
    QRandomGenerator rng(seed);
    const int w = image.width();
    const int h = image.height();
    // Coarse value noise, interpolated, so the texture has structure, not
    // only grain.
    constexpr int kCell = 6;
    // Two spare columns leave room for the x0 + 1 neighbour: at width 1600 the last pixel reads
    // cells 266 and 267 of 268. The rows work the same way.
    const int cw = w / kCell + 2;
    const int ch = h / kCell + 2;
    QList<float> coarse(qsizetype(cw) * ch);
    for (float &v : coarse)
        v = float(rng.bounded(1.0) - 0.5);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float fy = float(y) / kCell;
        const int y0 = int(fy);
        const float ty = fy - float(y0);
        // More texture towards the bottom (ground, foliage) than in the sky.
        const float texture = 18.0F + 40.0F * float(y) / float(h);
        for (int x = 0; x < w; ++x) {
            const float fx = float(x) / kCell;
            const int x0 = int(fx);
            const float tx = fx - float(x0);
            const float *row0 = coarse.constData() + qsizetype(y0) * cw;
            const float *row1 = row0 + cw;
            const float v =
                (row0[x0] * (1 - tx) + row0[x0 + 1] * tx) * (1 - ty) + (row1[x0] * (1 - tx) + row1[x0 + 1] * tx) * ty;
            const int grain = int(rng.bounded(13U)) - 6;
            const int d = int(v * texture) + grain;
            const QRgb c = line[x];
            // The clamps matter because qRgb keeps only the low 8 bits, so 260 would turn into 4.
            // Half the grain shifts green and blue apart, which makes the noise coloured. Writing
            // whole QRgb values requires a 32-bit image, as placeholder returns.
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d + grain / 2, 0, 255),
                           std::clamp(qBlue(c) + d - grain / 2, 0, 255));
        }
    }
}

// Draws each scene on first use, 1600x1066 or 1066x1600. The reference points into the hash and
// may go stale at the next insertion, so use it at once or copy the image.
const QImage &scene(int index, bool landscape)
{
    static QHash<int, QImage> drawn;
    const int key = index * 2 + (landscape ? 1 : 0);
    auto it = drawn.find(key);
    if (it == drawn.end()) {
        const QSize size =
            landscape ? QSize(kPhotoLikeSide, kPhotoLikeSide * 2 / 3) : QSize(kPhotoLikeSide * 2 / 3, kPhotoLikeSide);
        QImage image = placeholder(QStringLiteral("scene-%1").arg(key), size);
        addDetail(image, quint32(key) * 2654435761U + 1);
        it = drawn.insert(key, image);
    }
    return *it;
}
} // namespace

bool isPhotoLike(const QString &key)
{
    return key.startsWith(QLatin1String(kPhotoLikePrefix));
}

namespace {
QImage sceneAt(int index, QSize size)
{
    const QImage &base = scene(index, size.width() >= size.height());
    if (size == base.size())
        return base;
    // The target is filled exactly, so a size with other proportions than 3:2 stretches the scene.
    return base.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QByteArray &sceneJpeg(int index, QSize size)
{
    static QHash<QString, QByteArray> encoded;
    const QString key = QStringLiteral("%1 %2x%3").arg(index).arg(size.width()).arg(size.height());
    auto it = encoded.find(key);
    if (it == encoded.end()) {
        // Emptying happens before the insert, so the entry returned below survives. References
        // from earlier calls do not, which is why photoLikeJpeg returns by value.
        if (encoded.size() >= 256) // odd sizes asked for by hand: keep the memory bounded
            encoded.clear();
        it = encoded.insert(key, encodeJpeg(sceneAt(index, size), 90));
    }
    return *it;
}
} // namespace

QImage photoLike(const QString &name, QSize size)
{
    return sceneAt(sceneOf(name), size);
}

QByteArray photoLikeJpeg(const QString &name, QSize size)
{
    return sceneJpeg(sceneOf(name), size);
}

// Encodes every scene in each size ahead of the first request. The cache takes 256 entries, so up
// to 32 distinct sizes fit for the eight scenes; with more, the early ones are dropped again.
void preparePhotoLike(const QList<QSize> &sizes)
{
    for (int i = 0; i < kPhotoLikeScenes; ++i) {
        for (const QSize size : sizes)
            sceneJpeg(i, size);
    }
}

// The name alone decides the drawing: "temp_port_2_white.jpg" is the works page, kind 2, in light
// colours. Without "port_" it is the home page, and a name that does not match returns a null
// image.
QImage templatePreview(const QString &name)
{
    static const QRegularExpression rule(QStringLiteral("static/img/temp_(port_)?(\\d)(_white)?\\.jpg$"));
    const QRegularExpressionMatch match = rule.match(name);
    if (!match.hasMatch())
        return {};
    const bool works = !match.captured(1).isEmpty();
    const int kind = match.captured(2).toInt();
    const bool white = !match.captured(3).isEmpty();
    const QSize size = works ? QSize(478, 924) : QSize(310, 624);
    QImage image(size, QImage::Format_RGB32);
    const QColor page = white ? QColor(0xF5, 0xF5, 0xF7) : QColor(0x14, 0x14, 0x16);
    const QColor card = white ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x24, 0x24, 0x28);
    const QColor ink = white ? QColor(0x33, 0x33, 0x33) : QColor(0xEE, 0xEE, 0xEE);
    const QColor faint = white ? QColor(0xCC, 0xCC, 0xCC) : QColor(0x55, 0x55, 0x5A);
    image.fill(page);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double w = size.width();
    const double h = size.height();
    const auto photo = [&p, &name](const QRectF &r, int seed, double radius) {
        // The number added to the name gives each tile its own picture, the same one on every
        // call.
        const QImage pic = placeholder(name + QString::number(seed), QSize(int(r.width()), int(r.height())));
        QPainterPath clip;
        clip.addRoundedRect(r, radius, radius);
        p.save();
        p.setClipPath(clip);
        p.drawImage(r.topLeft(), pic);
        p.restore();
    };
    const auto line = [&p](double x, double y, double len, double height, const QColor &c) {
        p.setBrush(c);
        p.drawRoundedRect(QRectF(x, y, len, height), height / 2, height / 2);
    };
    const double m = w * 0.05;
    if (!works) {
        // The showcase home: a cover, the photographer, then the works in the
        // template's arrangement, and the tab bar.
        const double coverH = kind == 2 ? h * 0.42 : h * 0.3;
        photo(QRectF(kind == 3 ? m : 0, kind == 3 ? m : 0, kind == 3 ? w - 2 * m : w, coverH), 0, kind == 3 ? 12 : 0);
        const double top = (kind == 3 ? m : 0) + coverH;
        p.setBrush(faint);
        p.drawEllipse(QPointF(w / 2, top), w * 0.09, w * 0.09);
        line(w * 0.3, top + w * 0.12, w * 0.4, 12, ink);
        line(w * 0.2, top + w * 0.12 + 22, w * 0.6, 8, faint);
        double y = top + w * 0.12 + 46;
        const double gap = m * 0.8;
        if (kind == 2) {
            for (int i = 0; i < 3 && y < h - 80; ++i, y += 110)
                photo(QRectF(m, y, w - 2 * m, 100), i + 1, 8);
        } else {
            const double cw = (w - 2 * m - gap) / 2;
            for (int i = 0; i < 6 && y < h - 80; ++i) {
                photo(QRectF(m + (i % 2) * (cw + gap), y, cw, cw * 1.2), i + 1, 8);
                if (i % 2)
                    y += cw * 1.2 + gap;
            }
        }
        // Painted after the tiles to cover their overhang: in the two-column layout the second row
        // ends near 603, while the bar starts at 568.
        p.setBrush(card);
        p.drawRect(QRectF(0, h - 56, w, 56));
        for (int i = 0; i < 3; ++i)
            line(w * (0.12 + i * 0.3), h - 32, w * 0.16, 8, i == 0 ? QColor(0x00, 0xE6, 0x4B) : faint);
        return image;
    }
    // The works page: one column, two columns, or a waterfall.
    line(m, m, w * 0.3, 14, ink);
    double y = m + 34;
    if (kind == 1) {
        for (int i = 0; y < h; ++i, y += w * 0.62 + 50) {
            photo(QRectF(m, y, w - 2 * m, w * 0.62), i, 10);
            line(m, y + w * 0.62 + 14, w * 0.5, 10, ink);
        }
    } else {
        const double gap = m * 0.6;
        const double cw = (w - 2 * m - gap) / 2;
        double heights[2] = {y, y};
        for (int i = 0; i < 14; ++i) {
            // Kind 2 alternates the columns; other kinds put the next tile in the shorter one, the
            // left on a tie. Their heights cycle through 0.9, 1.175, 1.45, 1.0375 and 1.3125 times
            // the width. Tiles past the bottom edge are simply cut off.
            const int col = kind == 2 ? i % 2 : (heights[0] <= heights[1] ? 0 : 1);
            const double ph = kind == 2 ? cw * 1.25 : cw * (0.9 + 0.55 * ((i * 7) % 5) / 4.0);
            const double x = m + col * (cw + gap);
            photo(QRectF(x, heights[col], cw, ph), i, 10);
            line(x, heights[col] + ph + 10, cw * 0.7, 9, ink);
            heights[col] += ph + 36;
        }
    }
    return image;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return out;
}

} // namespace DevPictures
