#include "page/widget/custom/viewer_pictures.h"

#include "imaging/image_geometry.h"
#include "page/widget/custom/zoom_image_view.h"
#include "utils/common_util.h"

#include <QEvent>

ViewerPictures::ViewerPictures(ZoomImageView *view, PhotoAt photoAt, DetailPx detailPx, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_photoAt(std::move(photoAt))
    , m_detailPx(std::move(detailPx))
    , m_lookahead(new PictureLookahead(
          [this](int index, PictureLookahead::Size size) { return requestFor(index, size); }, this))
{
    view->installEventFilter(this);
    connect(m_lookahead, &PictureLookahead::arrived, this, [this](int index) {
        if (index == m_index)
            present();
    });
}

QSize ViewerPictures::hostCopySize(const QString &url, int maxWidth)
{
    const QStringList wh = CommonUtil::getSizeStr(url).split(QLatin1Char('x'));
    if (wh.size() != 2 || wh.at(0).toInt() <= 0 || wh.at(1).toInt() <= 0)
        return {};
    const QSize natural(wh.at(0).toInt(), wh.at(1).toInt());
    if (natural.width() <= maxWidth)
        return natural;
    return {maxWidth, std::max(1, int(qint64(natural.height()) * maxWidth / natural.width()))};
}

void ViewerPictures::setCount(int count)
{
    m_lookahead->setCount(count);
}

void ViewerPictures::show(int index)
{
    m_index = index;
    if (index >= 0)
        m_lookahead->show(index);
    present();
}

QSize ViewerPictures::viewPx() const
{
    // Until the view is laid out its size says nothing of what it will show.
    if (!m_view || !m_view->isVisible() || m_view->width() <= 0 || m_view->height() <= 0)
        return {};
    return m_view->size() * m_view->devicePixelRatioF();
}

PictureLookahead::Request ViewerPictures::requestFor(int index, PictureLookahead::Size size) const
{
    const Photo photo = m_photoAt(index);
    const QSize px = viewPx();
    if (px.isEmpty())
        return {photo.source, photo.localFile, QSize()};
    return {photo.source, photo.localFile, size == PictureLookahead::Size::Shown ? px : m_detailPx(px)};
}

bool ViewerPictures::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a view going away still sends events, and is no ZoomImageView by then.
    if (event->type() == QEvent::Hide && m_view && watched == m_view.get()) {
        // Hidden, the view asks for nothing and lets its pictures go (a step
        // meanwhile, a picture that came meanwhile): shown again, even at the
        // same size, it asks anew.
        m_laidOut = QSize();
    } else if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && m_view &&
               watched == m_view.get()) {
        const QSize px = viewPx();
        if (!px.isEmpty() && px != m_laidOut) {
            m_laidOut = px;
            m_lookahead->refresh();
            present();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ViewerPictures::setWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    Q_EMIT waitingChanged(waiting);
}

void ViewerPictures::present()
{
    if (!m_view)
        return;
    if (m_index < 0) {
        m_view->clearImage();
        m_shownSource.clear();
        m_shownKey = 0;
        m_shownStandIn = false;
        setWaiting(false);
        return;
    }
    const Photo photo = m_photoAt(m_index);
    const QImage shown = m_lookahead->picture(m_index, PictureLookahead::Size::Shown);
    const QImage detail = m_lookahead->picture(m_index, PictureLookahead::Size::Detail);
    const bool same = !m_shownSource.isEmpty() && photo.source == m_shownSource;
    if (shown.isNull() && detail.isNull()) {
        // A picture of this photo at another size stays until the new one
        // comes; else its stand-in shows meanwhile, scaled up by the view.
        if (!same) {
            const QImage standIn = m_standIn ? m_standIn(m_index) : QImage();
            if (standIn.isNull()) {
                m_view->clearImage();
                m_shownSource.clear();
                m_shownKey = 0;
                m_shownStandIn = false;
            } else {
                QSize natural = photo.natural;
                if (natural.isEmpty()) {
                    const QSize px = viewPx();
                    natural = px.isEmpty() ? standIn.size() : standIn.size().scaled(px, Qt::KeepAspectRatio);
                }
                m_view->setImage(standIn, natural);
                // Made as large as the view draws it here and now: the view
                // would scale it smoothly on Qt's global pool, which the
                // decoders keep busy while the photographer steps.
                const QSize box = (m_view->imageRect().size() * m_view->devicePixelRatioF()).toSize();
                if (!box.isEmpty())
                    m_view->setFittedImage(ImageGeometry::enlarged(standIn, box));
                m_shownSource = photo.source;
                m_shownKey = standIn.cacheKey();
                m_shownStandIn = true;
            }
        }
        setWaiting((!same || m_shownStandIn) && !m_lookahead->hasFailed(m_index));
        return;
    }
    setWaiting(false);
    m_shownStandIn = false;
    const QImage &image = detail.isNull() ? shown : detail;
    if (same && image.cacheKey() == m_shownKey)
        return;
    // The size the picture stands for: known from the photo, or else that of
    // the picture at the size shown (fitted to the view, never enlarged).
    QSize natural = photo.natural;
    const auto aspect = [](QSize s) { return qreal(s.width()) / s.height(); };
    if (!shown.isNull() && (natural.isEmpty() || std::abs(aspect(natural) / aspect(shown.size()) - 1) > 0.02))
        natural = shown.size(); // an address that tells no size, or a wrong one
    if (natural.isEmpty()) {
        const QSize px = viewPx();
        natural = px.isEmpty() || (detail.width() <= px.width() && detail.height() <= px.height())
                      ? detail.size()
                      : detail.size().scaled(px, Qt::KeepAspectRatio);
    }
    m_view->setImage(image, natural);
    if (!detail.isNull() && !shown.isNull())
        m_view->setFittedImage(shown);
    m_shownSource = photo.source;
    m_shownKey = image.cacheKey();
}
