#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;
class QRectF;
class RemotePicture;

// Draws `image` cropped to fill `box`, its corners rounded by `radius`;
// nothing while there is none.
void drawPictureCover(QPainter &painter, const QImage &image, const QRectF &box, qreal radius = 0);

// A widget that shows one picture cropped to fill it: round (radius < 0) or
// with rounded corners, a placeholder colour until the picture is there.
class PictureBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureBox)
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // The web address is requested as it is, decoded at `widthPx` device pixels.
    void setUrl(const QString &url, int widthPx);
    void setFile(const QString &path, int widthPx);
    void clear();
    void setRadius(qreal radius);
    void setPlaceholder(const QColor &color);

    [[nodiscard]] bool hasImage() const;
    [[nodiscard]] QString source() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RemotePicture *m_picture;
    qreal m_radius = 0;
    QColor m_placeholder;
};
