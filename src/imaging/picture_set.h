#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

class RemotePicture;

// The pictures of a painted view that shows many (a grid, a strip, a phone's
// page). Each is asked for once, through its own RemotePicture while it is
// on its way; once in, the ImageLoader's byte-bounded cache keeps it, so the
// view holds no pictures of its own and what scrolled far away may go. One
// that cannot be read is not asked for again: its place keeps the view's
// placeholder.
class PictureSet final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureSet)
public:
    explicit PictureSet(QObject *parent = nullptr);

    // The picture when the cache holds it at that size; otherwise null, and
    // it is asked for (arrived() follows). `targetPx` as RemotePicture takes it.
    QImage image(const QString &source, bool localFile, QSize targetPx);
    // The same without asking.
    [[nodiscard]] static QImage cached(const QString &source, bool localFile, QSize targetPx);

signals:
    void arrived(const QString &source);

private:
    QHash<QString, RemotePicture *> m_pending;
    QSet<QString> m_failed;
};
