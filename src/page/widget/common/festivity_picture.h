#pragma once

#include <QAbstractButton>

class NetworkImage;
class RemotePicture;

// A promotion picture held at one fixed side (the title bar's height, the
// dialog's width); the other side follows the picture's own proportions once
// the picture has arrived, and a default shape until then. It is a button so
// that its owner may act on a tap; by itself a tap does nothing.
class FestivityPicture final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FestivityPicture)
public:
    enum class Fixed
    {
        Height,
        Width
    };
    // Width over height of the shape used until the picture is known, and
    // the most lopsided shape a picture may give it (either way).
    static constexpr qreal kDefaultBannerAspect = 4.0;
    static constexpr qreal kMaxAspect = 8.0;
    static constexpr qreal kDefaultDialogAspect = 1.0;

    FestivityPicture(Fixed fixed, int length, QWidget *parent = nullptr);

    void setSource(const QString &url);
    [[nodiscard]] QString source() const { return m_source; }
    // True once the picture's proportions are known.
    [[nodiscard]] bool isSized() const { return m_sized; }

signals:
    void sized();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyAspect(qreal aspect);
    [[nodiscard]] int requestWidth() const;

    Fixed m_fixed;
    int m_length;
    QString m_source;
    NetworkImage *m_image;
    RemotePicture *m_probe;
    bool m_sized = false;
};
