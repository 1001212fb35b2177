#pragma once

#include "imaging/picture_lookahead.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class ZoomImageView;

// The photo a full-window viewer shows on its pan-and-zoom view: the
// pictures are asked of a PictureLookahead at the view's size once it is laid
// out, so the photo shown and its neighbours arrive decoded at the size they
// are drawn; a step shows a ready picture at once, and the detail for zooming
// takes its place when it comes. Every viewer of one photo at a time uses one.
class ViewerPictures final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewerPictures)
public:
    struct Photo
    {
        QString source; // a web address, or a file with localFile
        bool localFile = false;
        QSize natural; // the pixel size the picture stands for, when known
    };
    using PhotoAt = std::function<Photo(int index)>;
    // The size the detail of a photo is decoded to fit, for a view of `viewPx`.
    using DetailPx = std::function<QSize(QSize viewPx)>;

    ViewerPictures(ZoomImageView *view, PhotoAt photoAt, DetailPx detailPx, QObject *parent = nullptr);

    // A smaller picture of photo `index` already in memory (a thumbnail of
    // the same file), or null.
    using StandIn = std::function<QImage(int index)>;

    void setCount(int count);
    // What stands for a photo whose picture has not come yet.
    void setStandIn(StandIn standIn) { m_standIn = std::move(standIn); }
    // Shows the photo at `index` (-1: none): its picture at once when it is
    // ready, else its stand-in, scaled up, or an empty view until it comes.
    void show(int index);

    // The size of the picture host's copy of a photo at most `maxWidth` wide,
    // from the photo's pixel size in its address; empty when it has none.
    [[nodiscard]] static QSize hostCopySize(const QString &url, int maxWidth);

    [[nodiscard]] PictureLookahead *lookahead() const { return m_lookahead; }
    // The photo shown has no picture yet (and has not failed).
    [[nodiscard]] bool isWaiting() const { return m_waiting; }

signals:
    // Whether the view waits for the photo's picture changed: a ring shows meanwhile.
    void waitingChanged(bool waiting);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] QSize viewPx() const;
    [[nodiscard]] PictureLookahead::Request requestFor(int index, PictureLookahead::Size size) const;
    void present();
    void setWaiting(bool waiting);

    QPointer<ZoomImageView> m_view;
    PhotoAt m_photoAt;
    DetailPx m_detailPx;
    StandIn m_standIn;
    PictureLookahead *m_lookahead;
    int m_index = -1;
    QString m_shownSource;       // the photo the view holds a picture of
    qint64 m_shownKey = 0;       // and which picture of it
    bool m_shownStandIn = false; // a stand-in, the picture itself still on its way
    bool m_waiting = false;
    QSize m_laidOut; // the view's size the pictures were asked at
};
