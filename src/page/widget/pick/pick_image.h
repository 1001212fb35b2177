#pragma once

#include <QCoroTask>
#include <QImage>
#include <QWidget>

class RemotePicture;

// A picture of a picking run fitted whole into the widget: a cloud photo's
// address or a file on disk, decoded off the UI loop at `requestWidth`
// device pixels through the image loader's cache.
// A picture of a picking run: a web address or a file on disk, decoded
// `target` device pixels wide (0 height: the proportions kept).
QCoro::Task<QImage> loadPickPicture(QString source, bool local, QSize target);

class PickImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickImage)
public:
    explicit PickImage(QWidget *parent = nullptr);

    void setSource(const QString &source, bool local, int requestWidth);
    void setRadius(qreal radius) { m_radius = radius; }
    [[nodiscard]] bool hasImage() const;
    [[nodiscard]] const QImage &image() const;

signals:
    void loaded(bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RemotePicture *m_picture;
    qreal m_radius = 0;
};
