/*
 * Turns the picture handle's ready and failed signals into a repaint request followed by
 * loaded(true) or loaded(false). Subclasses reach the handle through picture() to make their
 * request.
 */
#include "page/widget/custom/remote_picture_view.h"

#include "imaging/remote_picture.h"

RemotePictureView::RemotePictureView(QWidget *parent)
    : QWidget(parent)
    , m_picture(new RemotePicture(this))
{
    connect(m_picture, &RemotePicture::ready, this, [this] {
        update();
        Q_EMIT loaded(true);
    });
    connect(m_picture, &RemotePicture::failed, this, [this] {
        update();
        Q_EMIT loaded(false);
    });
}

bool RemotePictureView::hasImage() const
{
    return m_picture->hasImage();
}

const QImage &RemotePictureView::image() const
{
    return m_picture->image();
}
