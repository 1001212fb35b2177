/*
 * Paints a stack icon and, once a file's picture is decoded, that picture cropped into a rounded
 * box in its middle. A new path starts the decoding, and the ready signal repaints.
 */
#include "page/widget/upload/stack_picture.h"

#include "iconfont/icon_art.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>

StackPicture::StackPicture(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stackPicture"));
    setFixedSize(kSide, kSide);
    connect(&m_picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
}

void StackPicture::setPath(const QString &path)
{
    // The same path again would only decode the same file twice.
    if (path == m_path)
        return;
    m_path = path;
    m_picture.setFile(path, QSize(kDecodeWidth, 0));
    update();
}

void StackPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(),
                 iconfont::pixmap(IconNames::xuanzeduozhang, kSide, QStringLiteral("#6E6E72"), devicePixelRatioF()));
    const QImage &picture = m_picture.image();
    if (picture.isNull())
        return;
    const QRectF box((width() - kPicture.width()) / 2.0, (height() - kPicture.height()) / 2.0, kPicture.width(),
                     kPicture.height());
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    p.setClipPath(clip);
    const QSizeF s = picture.size();
    // The larger ratio fills the box. A 500 x 750 picture in 85 x 100 gives 0.17 and 0.133; at
    // 0.17 it is 85 x 127.5, so 13.75 pixels are cut at the top and at the bottom.
    const qreal scale = std::max(box.width() / s.width(), box.height() / s.height());
    const QSizeF shown = s * scale;
    p.drawImage(QRectF(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2, shown.width(),
                       shown.height()),
                picture);
}
