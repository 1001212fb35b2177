#include "page/widget/custom/network_image.h"

#include "platform/image_loader.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

NetworkImage::NetworkImage(QWidget *parent)
    : QWidget(parent)
{}

void NetworkImage::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    m_image = QImage();
    m_requested = QSize();
    update();
    reload();
}

void NetworkImage::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

void NetworkImage::setPlaceholder(const QColor &color)
{
    m_placeholder = color;
    update();
}

void NetworkImage::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void NetworkImage::resizeEvent(QResizeEvent *)
{
    reload();
}

void NetworkImage::showEvent(QShowEvent *)
{
    reload();
}

void NetworkImage::reload()
{
    if (m_source.isEmpty() || !isVisible() || width() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    const int w = m_requestWidth > 0 ? m_requestWidth : int(width() * dpr);
    // Covering needs the shorter side filled: ask by both sides.
    const QSize target = m_fit == Fit::Cover ? QSize(w, int(height() * dpr)) : QSize(w, 0);
    if (target == m_requested && !m_image.isNull())
        return;
    m_requested = target;
    fetch(this, m_source, m_fit == Fit::Cover ? QSize(w, 0) : target, ++m_generation);
}

namespace {

bool isWeb(const QString &source)
{
    const QUrl url(source);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// The resource path of ":/x" or "qrc:/x"; empty for anything else.
QString resourcePath(const QString &source)
{
    if (source.startsWith(QLatin1String(":/")))
        return source;
    if (source.startsWith(QLatin1String("qrc:/")))
        return source.mid(3);
    return {};
}

} // namespace

QCoro::Task<> NetworkImage::fetch(QPointer<NetworkImage> self, QString source, QSize target, quint64 generation)
{
    // Not `web ? co_await a : co_await b`: g++ 12 then destroys the result twice
    // when the load completes at once (a memory-cache hit), freeing the cached picture.
    QImage image;
    if (isWeb(source)) {
        const QUrl address(source);
        image = co_await ImageLoader::instance().load(address, target);
    } else if (const QString resource = resourcePath(source);
               !resource.isEmpty() && QFileInfo(resource).size() <= ImageLoader::kMaxBytes) {
        image = co_await ImageLoader::instance().loadFile(resource, target);
    }
    if (!self || self->m_generation != generation)
        co_return; // gone, or asked for something else meanwhile
    self->m_image = image;
    self->update();
    Q_EMIT self->loaded(!image.isNull());
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    if (m_image.isNull()) {
        p.fillRect(rect(), m_placeholder);
        return;
    }
    const QSizeF img = m_image.size();
    QRectF target(rect());
    QRectF source(QPointF(0, 0), img);
    if (m_fit == Fit::Cover) {
        const qreal scale = std::max(width() / img.width(), height() / img.height());
        const QSizeF shown(width() / scale, height() / scale);
        source = QRectF(QPointF((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2), shown);
    } else {
        const qreal scale = std::min(width() / img.width(), height() / img.height());
        const QSizeF drawn = img * scale;
        target = QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    }
    p.drawImage(target, m_image, source);
}
