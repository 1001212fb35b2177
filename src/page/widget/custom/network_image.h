#pragma once

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>

// A picture from the web or from the program's own resources, loaded off the
// UI thread at the size shown. Covers (cropping) or fits (letterboxing) its
// rectangle; paints the placeholder colour until the picture is there.
//
// Addresses come from the service (avatars, promotions), so nothing else is
// read: a local path, a file: address or any other scheme shows the
// placeholder and reports loaded(false).
class NetworkImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkImage)
public:
    enum class Fit
    {
        Cover,
        Contain
    };

    explicit NetworkImage(QWidget *parent = nullptr);

    // An http or https address, or a resource (":/..." or "qrc:/...").
    void setSource(const QString &source);
    [[nodiscard]] QString source() const { return m_source; }
    void setFit(Fit fit);
    void setPlaceholder(const QColor &color);
    void setRadius(qreal radius);
    // Requests at this width (device pixels) instead of the widget's own.
    void setRequestWidth(int px) { m_requestWidth = px; }

    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }

signals:
    void loaded(bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    static QCoro::Task<> fetch(QPointer<NetworkImage> self, QString source, QSize target, quint64 generation);

    QString m_source;
    QImage m_image;
    Fit m_fit = Fit::Cover;
    QColor m_placeholder = Qt::black;
    qreal m_radius = 0;
    int m_requestWidth = 0;
    QSize m_requested;
    quint64 m_generation = 0;
};
