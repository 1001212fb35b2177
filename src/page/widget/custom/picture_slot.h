#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;
class QRectF;

// One picture of a widget that paints itself (a card, a tile): a web address
// (http or https) or a file the user chose, decoded off the UI loop by the
// ImageLoader at the width asked for. The owner is repainted when it lands;
// a picture asked for later replaces one still on its way.
class PictureSlot
{
public:
    explicit PictureSlot(QWidget *owner);
    ~PictureSlot();
    PictureSlot(const PictureSlot &) = delete;
    PictureSlot &operator=(const PictureSlot &) = delete;

    // `widthPx`: device pixels, the height following the picture's proportions.
    void setUrl(const QString &url, int widthPx);
    void setFile(const QString &path, int widthPx);
    // A picture already at hand.
    void setImage(const QImage &image);
    void clear();

    [[nodiscard]] const QImage &image() const;
    [[nodiscard]] bool hasImage() const { return !image().isNull(); }
    [[nodiscard]] QString source() const { return m_source; }

    // Draws the picture cropped to fill `box`, its corners rounded by
    // `radius`; nothing while there is none.
    void paintCover(QPainter &painter, const QRectF &box, qreal radius = 0) const;
    // Draws `image` cropped to fill `box`.
    static void drawCover(QPainter &painter, const QImage &image, const QRectF &box, qreal radius = 0);

private:
    struct State;
    void start(const QString &source, bool file, int widthPx);
    static QCoro::Task<> fetch(std::shared_ptr<State> state, QString source, bool file, QSize target,
                               quint64 generation);

    QString m_source;
    std::shared_ptr<State> m_state;
};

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
    void clear() { m_picture.clear(); }
    void setRadius(qreal radius);
    void setPlaceholder(const QColor &color);

    [[nodiscard]] bool hasImage() const { return m_picture.hasImage(); }
    [[nodiscard]] QString source() const { return m_picture.source(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureSlot m_picture;
    qreal m_radius = 0;
    QColor m_placeholder;
};
