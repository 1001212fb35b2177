// Cached pixmaps of the icon set, and a QIcon engine over them.
#include "iconfont/icon_art.h"
#include "iconfont/icon_rasters.h"

#include <QCache>
#include <QCoreApplication>
#include <QIconEngine>
#include <QPainter>
#include <QThread>
#include <QtMath>

namespace iconfont {

namespace {

using PixmapCache = QCache<QString, QPixmap>;

PixmapCache *g_cache = nullptr;

// Created on first use and dropped while the application object still exists:
// pixmaps must not outlive it.
PixmapCache &cache()
{
    if (!g_cache) {
        g_cache = new PixmapCache(kPixmapCacheBytes);
        // Registered together with each creation; the pointer goes back to null so that a later
        // call builds a new cache instead of using a deleted one.
        qAddPostRoutine([] {
            delete g_cache;
            g_cache = nullptr;
        });
    }
    return *g_cache;
}

// The ratio is part of the key although the side already includes it: size 20 at 2.0 and size 40
// at 1.0 both give side 40, but their pixmaps carry different ratios. The colour is filled in
// last, so a percent sign in it is not taken for a placeholder.
QString cacheKey(IconNames name, const QString &color, int side, qreal dpr)
{
    return QStringLiteral("%1|%2|%3|%4").arg(int(name)).arg(side).arg(dpr).arg(color);
}

class IconFontEngine final : public QIconEngine
{
public:
    IconFontEngine(IconNames name, QString color)
        : m_name(name)
        , m_color(std::move(color))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal side = std::min(rect.width(), rect.height());
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Qualified, since the member pixmap() hides the free function here.
        const QPixmap pm = iconfont::pixmap(m_name, side, m_color, dpr);
        if (pm.isNull())
            return;
        // Rounding to whole pixels can change the size: 13 at ratio 1.25 is 16.25, drawn as 16
        // pixels, or 12.8 logical. Placing the pixmap by this size, not by side, avoids rescaling
        // it for that difference.
        const QSizeF drawn = pm.deviceIndependentSize();
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * kDisabledOpacity);
        painter->drawPixmap(QRectF(QRectF(rect).center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), pm,
                            QRectF(pm.rect()));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap out(size);
        if (out.isNull())
            return out;
        out.fill(Qt::transparent);
        QPainter painter(&out);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return out;
    }

    QIconEngine *clone() const override { return new IconFontEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("iconfont"); }

private:
    IconNames m_name;
    QString m_color;
};

} // namespace

QPixmap pixmap(IconNames name, qreal size, const QString &color, qreal devicePixelRatio)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Written as negations so that NaN is turned away too.
    if (!(size > 0) || !(devicePixelRatio > 0))
        return {};
    const int side = std::max(1, qRound(size * devicePixelRatio));
    const QString key = cacheKey(name, color, side, devicePixelRatio);
    if (const QPixmap *hit = cache().object(key))
        return *hit;
    // Drawn at build time when it was, else now: the same pixels either way.
    QImage drawn = rastered(name, color, side);
    if (drawn.isNull())
        drawn = render(name, color, QSize(side, side));
    QPixmap pm = QPixmap::fromImage(drawn);
    pm.setDevicePixelRatio(devicePixelRatio);
    const qsizetype cost = qsizetype(side) * side * 4;
    // The cache owns what it is given and may delete it at once when the cost is over its limit,
    // so it gets a QPixmap of its own and the caller gets pm.
    cache().insert(key, new QPixmap(pm), cost);
    return pm;
}

QIcon icon(IconNames name, const QString &color)
{
    return QIcon(new IconFontEngine(name, color));
}

} // namespace iconfont
