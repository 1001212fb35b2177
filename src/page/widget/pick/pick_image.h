#pragma once

#include "page/widget/custom/remote_picture_view.h"

#include <QCoroTask>
#include <QImage>

// A picture of a picking run: a web address or a file on disk, decoded
// `target` device pixels wide (0 height: the proportions kept).
QCoro::Task<QImage> loadPickPicture(QString source, bool local, QSize target);

// A picture of a picking run fitted whole into the widget: a cloud photo's
// address or a file on disk, decoded off the UI loop at `requestWidth`
// device pixels through the image loader's cache.
class PickImage final : public RemotePictureView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickImage)
public:
    explicit PickImage(QWidget *parent = nullptr);

    void setSource(const QString &source, bool local, int requestWidth);
    void setRadius(qreal radius) { m_radius = radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 0;
};
