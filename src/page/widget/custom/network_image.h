#pragma once

#include "page/widget/custom/remote_picture_view.h"

// A picture from the web or from the program's own resources, loaded off the
// UI thread at the size shown. Covers (cropping) or fits (letterboxing) its
// rectangle; paints the placeholder colour until the picture is there.
//
// Addresses come from the service (avatars, promotions), so nothing else is
// read: a local path, a file: address or any other scheme shows the
// placeholder and reports loaded(false).
class NetworkImage final : public RemotePictureView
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
    // A wash over the picture and the placeholder alike (transparent: none).
    void setShade(const QColor &color);
    void setRadius(qreal radius);
    // Requests at this width (device pixels) instead of the widget's own.
    void setRequestWidth(int px) { m_requestWidth = px; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reload();

    QString m_source;
    Fit m_fit = Fit::Cover;
    QColor m_placeholder = Qt::black;
    QColor m_shade = Qt::transparent;
    qreal m_radius = 0;
    int m_requestWidth = 0;
};
