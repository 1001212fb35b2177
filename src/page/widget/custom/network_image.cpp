#include "page/widget/custom/network_image.h"

#include "imaging/image_loader.h"
#include "imaging/remote_picture.h"
#include "widget/theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {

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

NetworkImage::NetworkImage(QWidget *parent)
    : RemotePictureView(parent)
{}

void NetworkImage::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    picture()->clear();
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

void NetworkImage::setShade(const QColor &color)
{
    m_shade = color;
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
    const int w = m_requestWidth > 0 ? m_requestWidth : int(width() * devicePixelRatioF());
    // Both fits ask by the width: covering crops what the proportions give.
    const QSize target(w, 0);
    const QString resource = resourcePath(m_source);
    if (!resource.isEmpty() && QFileInfo(resource).size() <= ImageLoader::kMaxBytes)
        picture()->setFile(resource, target);
    else
        picture()->setUrl(m_source, target); // anything but a web address is refused
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    const QImage &image = this->image();
    if (image.isNull()) {
        // One fill of the colour the two make: the placeholder shows while
        // the window first paints, and a wash over a whole half is a blend
        // Qt would split across threads it has not started yet.
        p.fillRect(rect(), Theme::over(m_placeholder, m_shade));
        return;
    }
    const QSizeF img = image.size();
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
    p.drawImage(target, image, source);
    if (m_shade.alpha() > 0)
        p.fillRect(rect(), m_shade);
}
