#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

// One picture that arrives later, as a view holds it: a web address (http or
// https, from the service) or a file on disk, decoded on the imaging pool at
// the size it is shown through the ImageLoader's caches, or a data address. A request made
// while another is on its way supersedes it, and a handle that goes away
// takes its pending result with it: neither ever lands. The holder shows its
// own placeholder while `image()` is null.
class RemotePicture final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemotePicture)
public:
    enum class State
    {
        Empty,
        Loading,
        Ready,
        Failed
    };

    explicit RemotePicture(QObject *parent = nullptr);

    // `targetPx` in device pixels; a zero height keeps the picture's
    // proportions. The same request again is a no-op while it loads or once it
    // is in (one that failed is asked again); another size of the same
    // picture keeps the one shown until it lands; an empty source or width
    // clears. A picture the memory cache holds, or a refusal, is settled
    // before this returns.
    void setUrl(const QString &url, QSize targetPx);
    void setFile(const QString &path, QSize targetPx);
    void setSource(const QString &source, bool localFile, QSize targetPx);
    // A picture the service sent inline as a data address (DataUrl),
    // decoded on the imaging pool at its own size: the UI thread never
    // waits on it. The same address again is a no-op (its outcome would be
    // the same); an empty one clears.
    void setDataAddress(const QString &address);
    // A picture already at hand.
    void setImage(const QImage &image);
    // Forgets the picture and drops any result still on its way.
    void clear();

    [[nodiscard]] const QImage &image() const { return m_image; }
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isLoading() const { return m_state == State::Loading; }
    [[nodiscard]] QString source() const { return m_source; }
    [[nodiscard]] bool isLocalFile() const { return m_localFile; }
    [[nodiscard]] QSize targetSize() const { return m_target; }

signals:
    // image() holds the picture.
    void ready();
    // The request ended without a picture (unreachable, not a picture, not a web address).
    void failed();

private:
    void settle(quint64 generation, const QImage &image);

    QString m_source;
    bool m_localFile = false;
    bool m_dataAddress = false;
    QSize m_target;
    QImage m_image;
    State m_state = State::Empty;
    quint64 m_generation = 0;
};
