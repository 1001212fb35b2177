#include "page/widget/common/festivity_picture.h"

#include "imaging/remote_picture.h"
#include "page/widget/custom/network_image.h"

#include <QVBoxLayout>

FestivityPicture::FestivityPicture(Fixed fixed, int length, QWidget *parent)
    : QAbstractButton(parent)
    , m_fixed(fixed)
    , m_length(length)
    , m_image(new NetworkImage(this))
    , m_probe(new RemotePicture(this))
{
    connect(m_probe, &RemotePicture::ready, this, [this] {
        const QImage &image = m_probe->image();
        if (image.height() <= 0)
            return;
        applyAspect(qreal(image.width()) / image.height());
        m_sized = true;
        Q_EMIT sized();
    });
    m_image->setFit(NetworkImage::Fit::Contain);
    m_image->setPlaceholder(Qt::transparent);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    setFocusPolicy(Qt::NoFocus);
    applyAspect(fixed == Fixed::Height ? kDefaultBannerAspect : kDefaultDialogAspect);
}

int FestivityPicture::requestWidth() const
{
    // The picture's own pixels up to what the widest shape can show; the
    // image widget asks for the same width, so both share one decode.
    const qreal dpr = devicePixelRatioF();
    const qreal widest = m_fixed == Fixed::Height ? m_length * kMaxAspect : m_length;
    return int(widest * dpr);
}

void FestivityPicture::setSource(const QString &url)
{
    if (url == m_source)
        return;
    m_source = url;
    m_sized = false;
    const int width = requestWidth();
    m_image->setRequestWidth(width);
    m_image->setSource(url);
    // Shown or not, the picture's proportions give the shape; without a
    // picture the default shape stays.
    m_probe->setUrl(url, QSize(width, 0));
}

void FestivityPicture::applyAspect(qreal aspect)
{
    // A freak picture (a one-pixel strip) must not make a giant widget.
    aspect = std::clamp(aspect, 1.0 / kMaxAspect, kMaxAspect);
    if (m_fixed == Fixed::Height)
        setFixedSize(qRound(m_length * aspect), m_length);
    else
        setFixedSize(m_length, qRound(m_length / aspect));
}

void FestivityPicture::paintEvent(QPaintEvent *)
{
    // The image child paints the picture.
}
