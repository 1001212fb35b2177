#include "dev_pictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace DevPictures {

namespace {
constexpr int kMaxSide = 12000;
const QSize kDefaultSize(720, 720);

QRandomGenerator generatorFor(const QString &name)
{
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

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return out;
}

} // namespace DevPictures
