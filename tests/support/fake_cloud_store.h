#pragma once

#include "mini_http_server.h"
#include "wait_asleep.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// The cloud store's form upload on 127.0.0.1 (a free port): records every
// upload it receives (token, key, file name, bytes), keeps what it stored and
// serves it back by key. It can answer normally, fail, hold its answer until
// the test releases it, stay silent, or store the upload and close the
// connection without a word (the answer lost on the way back).
class FakeCloudStore : public QObject
{
    Q_OBJECT
public:
    struct Upload
    {
        QString token;
        QString key;
        QByteArray fileName;
        QByteArray bytes;
    };

    enum class Mode
    {
        Store,
        Fail,
        Hold,
        Silent,
        StoreThenHangUp
    };

    explicit FakeCloudStore(QObject *parent = nullptr);

    // Listens on 127.0.0.1, on `port` or a free one; false on failure.
    bool start(quint16 port = 0);
    [[nodiscard]] QString origin() const { return m_server.origin(); }
    // Where the program posts uploads (its AppSettings::uploadUrl).
    [[nodiscard]] QUrl uploadUrl() const { return QUrl(origin() + QStringLiteral("/upload")); }
    // Points the program's settings at this store.
    void install() const;

    // How later uploads are answered. Fail answers `status` with `body`.
    void setMode(Mode mode) { m_mode = mode; }
    void failWith(int status, const QByteArray &body);

    [[nodiscard]] const QList<Upload> &uploads() const { return m_uploads; }
    [[nodiscard]] int uploadCount() const { return int(m_uploads.size()); }
    bool waitForUploads(int n, int timeoutMs = kWaitLimitMs);

    // Stored objects by key; also served by GET <origin>/<key>.
    [[nodiscard]] bool contains(const QString &key) const { return m_objects.contains(key); }
    [[nodiscard]] QByteArray object(const QString &key) const { return m_objects.value(key); }

    [[nodiscard]] int heldCount() const { return int(m_held.size()); }
    // Whether a held upload's client is still connected.
    [[nodiscard]] bool heldConnected() const;
    // Stores and answers the oldest held upload; false if none.
    bool releaseOne();

Q_SIGNALS:
    void uploadArrived(const QString &key);

private:
    void handle(const MiniHttp::Request &request, MiniHttp::Responder responder);
    MiniHttp::Response storeAndAnswer(const Upload &upload);

    MiniHttp::Server m_server;
    Mode m_mode = Mode::Store;
    int m_failStatus = 500;
    QByteArray m_failBody;
    QList<Upload> m_uploads;
    QHash<QString, QByteArray> m_objects;
    struct Held
    {
        Upload upload;
        MiniHttp::Responder responder;
    };
    QList<Held> m_held;
    QList<MiniHttp::Responder> m_silent; // kept so their connections stay open
};
