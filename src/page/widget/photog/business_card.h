#pragma once

#include "imaging/remote_picture.h"
#include "model/photog.h"

#include <QImage>
#include <QWidget>

// The photographer's business card as clients receive it, 355 x 540: the
// background under a dark veil, and from the bottom up the codes, the city
// and number, the introduction and the nickname. It shows the saved profile.
class BusinessCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusinessCard)
public:
    static constexpr QSize kSize{355, 540};
    static constexpr int kBackgroundRequest = 2000;
    static constexpr int kCodeFrame = 90;
    static constexpr int kCode = 70;

    explicit BusinessCard(QWidget *parent = nullptr);

    // `pxRatio`: the thumbnail scale the pictures are requested at.
    void setPhotog(const Photog &photog, qreal pxRatio);
    void setMiniCode(const QImage &code);
    // A background already at hand in place of the profile's (the benchmark's photo).
    void setBackgroundImage(const QImage &image) { m_background.setImage(image); }

    [[nodiscard]] bool showsContact() const;
    [[nodiscard]] bool showsCity() const;
    [[nodiscard]] bool showsWxQr() const;
    [[nodiscard]] bool hasMiniCode() const { return !m_miniCode.isNull(); }
    // Whether the pictures it asked for are all in (for saving it).
    [[nodiscard]] bool isComplete() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Photog m_photog;
    RemotePicture m_background;
    RemotePicture m_wxQr;
    QImage m_miniCode;
};
