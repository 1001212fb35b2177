#pragma once

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

// Thumbnails for a photo grid or strip, decoded off the UI loop at the size
// shown and kept in the image loader's byte-bounded cache. A view asks for
// what it paints; after the paint flush() starts the wanted requests, at most
// a bounded number at a time (a grid allows a screenful), and forgets what
// scrolled away before its turn, so a fast scroll through thousands of photos
// decodes only what stays on screen.
class PhotoThumbs final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoThumbs)
public:
    static constexpr int kDefaultInFlight = 6;

    explicit PhotoThumbs(QObject *parent = nullptr);

    // Sizes are rounded up to steps of this many device pixels, so a small
    // change of the card width reuses what was decoded.
    static constexpr int kSizeStep = 32;
    [[nodiscard]] static QSize bucket(QSize px);

    // The picture when the cache holds it at that size; otherwise null, and
    // it is wanted (started by the next flush()).
    QImage get(const QString &source, bool localFile, QSize px);
    void flush();
    void setMaxInFlight(int n) { m_maxInFlight = std::max(1, n); }

    // Requests started so far (for tests and the benchmark).
    [[nodiscard]] int started() const { return m_started; }
    [[nodiscard]] int inFlight() const { return int(m_inFlight.size()); }

signals:
    // A picture came in: repaint.
    void arrived();

private:
    struct Want
    {
        QString source;
        bool localFile = false;
        QSize px;
    };
    static QString keyOf(const QString &source, QSize px);
    static QCoro::Task<> fetch(QPointer<PhotoThumbs> self, Want want, QString key);

    QList<Want> m_wanted;
    QSet<QString> m_wantedKeys;
    QSet<QString> m_inFlight;
    QSet<QString> m_failed;
    int m_maxInFlight = kDefaultInFlight;
    int m_started = 0;
};
