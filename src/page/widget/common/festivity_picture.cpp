#include "page/widget/common/festivity_picture.h"

#include "page/widget/custom/network_image.h"
#include "platform/image_loader.h"

#include <QVBoxLayout>

FestivityPicture::FestivityPicture(Fixed fixed, int length, QWidget *parent)
    : QAbstractButton(parent)
    , m_fixed(fixed)
    , m_length(length)
    , m_image(new NetworkImage(this))
{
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
    probe(this, url, width, ++m_generation);
}

QCoro::Task<> FestivityPicture::probe(QPointer<FestivityPicture> self, QString url, int width, quint64 generation)
{
    const QUrl address(url); // named: no temporaries inside the awaited call (g++ 12)
    const QSize target(width, 0);
    const QImage image = co_await ImageLoader::instance().load(address, target);
    if (!self || self->m_generation != generation || image.isNull() || image.height() <= 0)
        co_return; // gone, replaced, or no picture: the default shape stays
    self->applyAspect(qreal(image.width()) / image.height());
    self->m_sized = true;
    Q_EMIT self->sized();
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
