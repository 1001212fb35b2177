#include "page/widget/custom/picture_slot.h"

#include "platform/image_loader.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

struct PictureSlot::State
{
    QPointer<QWidget> owner;
    QImage image;
    quint64 generation = 0;
};

PictureSlot::PictureSlot(QWidget *owner)
    : m_state(std::make_shared<State>())
{
    m_state->owner = owner;
}

PictureSlot::~PictureSlot()
{
    // A load still on its way finds no owner to paint.
    m_state->owner = nullptr;
    ++m_state->generation;
}

const QImage &PictureSlot::image() const
{
    return m_state->image;
}

void PictureSlot::clear()
{
    m_source.clear();
    ++m_state->generation;
    if (!m_state->image.isNull()) {
        m_state->image = QImage();
        if (m_state->owner)
            m_state->owner->update();
    }
}

void PictureSlot::setUrl(const QString &url, int widthPx)
{
    start(url, false, widthPx);
}

void PictureSlot::setFile(const QString &path, int widthPx)
{
    start(path, true, widthPx);
}

void PictureSlot::setImage(const QImage &image)
{
    clear();
    m_source = QStringLiteral("image:") + QString::number(image.cacheKey());
    m_state->image = image;
    if (m_state->owner)
        m_state->owner->update();
}

void PictureSlot::start(const QString &source, bool file, int widthPx)
{
    const QString key =
        (file ? QStringLiteral("file:") : QString()) + source + QLatin1Char('@') + QString::number(widthPx);
    if (key == m_source)
        return;
    clear();
    if (source.isEmpty() || widthPx <= 0)
        return;
    m_source = key;
    const QSize target(widthPx, 0);
    if (!file) {
        const QImage hit = ImageLoader::instance().cached(QUrl(source), target);
        if (!hit.isNull()) {
            m_state->image = hit;
            return;
        }
    }
    fetch(m_state, source, file, target, ++m_state->generation);
}

QCoro::Task<> PictureSlot::fetch(std::shared_ptr<State> state, QString source, bool file, QSize target,
                                 quint64 generation)
{
    // Not `file ? co_await a : co_await b` (g++ 12 destroys the result twice on a cache hit).
    QImage image;
    if (file) {
        image = co_await ImageLoader::instance().loadFile(source, target);
    } else {
        const QUrl address(source);
        image = co_await ImageLoader::instance().load(address, target);
    }
    if (state->generation != generation || !state->owner)
        co_return;
    state->image = image;
    state->owner->update();
}

void PictureSlot::paintCover(QPainter &painter, const QRectF &box, qreal radius) const
{
    drawCover(painter, image(), box, radius);
}

void PictureSlot::drawCover(QPainter &painter, const QImage &image, const QRectF &box, qreal radius)
{
    if (image.isNull() || box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    const QSizeF img = image.size();
    const qreal scale = std::max(box.width() / img.width(), box.height() / img.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source(QPointF((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2), shown);
    painter.drawImage(box, image, source);
    painter.restore();
}

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
    , m_picture(this)
    , m_placeholder(Theme::surfaceRaised)
{}

void PictureBox::setUrl(const QString &url, int widthPx)
{
    m_picture.setUrl(url, widthPx);
    update();
}

void PictureBox::setFile(const QString &path, int widthPx)
{
    m_picture.setFile(path, widthPx);
    update();
}

void PictureBox::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PictureBox::setPlaceholder(const QColor &color)
{
    m_placeholder = color;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal radius = m_radius < 0 ? std::min(box.width(), box.height()) / 2 : m_radius;
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    if (!m_picture.hasImage()) {
        p.fillRect(rect(), m_placeholder);
        return;
    }
    m_picture.paintCover(p, box);
}
