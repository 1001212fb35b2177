#pragma once

#include <QImage>
#include <QWidget>

class RemotePicture;

// A widget that shows one picture arriving later: it holds the picture's
// handle, repaints when the picture lands and tells whether it came. Each
// kind of picture widget says what to ask for and how to draw it.
class RemotePictureView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemotePictureView)
public:
    [[nodiscard]] bool hasImage() const;
    [[nodiscard]] const QImage &image() const;

signals:
    void loaded(bool ok);

protected:
    explicit RemotePictureView(QWidget *parent = nullptr);

    [[nodiscard]] RemotePicture *picture() const { return m_picture; }

private:
    RemotePicture *m_picture;
};
