#pragma once

#include "mini_http_server.h"
#include "wait_asleep.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QSize>
#include <QString>
#include <QStringList>

class QColor;

#include <functional>
#include <optional>

// A scripted HTTP service on 127.0.0.1 (a free port) that the program's own
// client code talks to. Each request is recorded; each reply is scripted per
// method and path: a status and body, held until the test releases it, or no
// reply at all.
class FakeService : public QObject
{
    Q_OBJECT
public:
    struct Recorded
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        [[nodiscard]] QByteArray header(const QByteArray &name) const;
        [[nodiscard]] QJsonObject json() const; // the body as a JSON object
        [[nodiscard]] QString queryValue(const QString &key) const
        {
            return query.queryItemValue(key, QUrl::FullyDecoded);
        }
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
        bool noReply = false; // accept the request and never answer
        bool hangUp = false;  // read the request, then close the connection without a word
        bool hold = false;    // answer only when the test calls release()
        qint64 cutAfter = -1; // not negative: the connection closes after this much of the body
    };

    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // Listens on 127.0.0.1, on `port` (0 picks a free one); false on failure.
    bool start(quint16 port = 0);
    [[nodiscard]] QString origin() const { return m_server.origin(); }
    // Serves a picture of `size` filled with `color`, as PNG, at a fresh
    // address ending in `suffix` (a picture cache on disk outlives the test
    // and the port may come round again), and returns the whole address.
    QString servePicture(QSize size, const QColor &color, const QString &suffix);
    [[nodiscard]] quint16 port() const { return m_server.port(); }

    // The standing reply of a route (used whenever no queued reply is left).
    void on(const QByteArray &method, const QString &path, const Reply &reply);
    // A reply used once, before the standing one; queued in order.
    void once(const QByteArray &method, const QString &path, const Reply &reply);
    // A computed reply; tried before the scripted ones; nullopt falls through.
    using Handler = std::function<std::optional<Reply>(const Recorded &)>;
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // The usual envelopes.
    static Reply ok(const QJsonValue &data = QJsonValue(QJsonValue::Undefined));
    static Reply envelope(const QString &code, const QString &message = {},
                          const QJsonValue &data = QJsonValue(QJsonValue::Undefined));
    static Reply json(const QJsonObject &object, int status = 200);
    static Reply status(int code, const QByteArray &body = "{}");
    static Reply silence();         // no reply at all
    static Reply hangUp();          // the connection closed once the request was read
    static Reply held(Reply reply); // a held hangUp() closes the connection when released
    // `reply` announced whole, but the connection closes after `bytes` of its body.
    static Reply cutShort(Reply reply, qint64 bytes);
    // The page of `all` a paged list route gives for `request` (its body's
    // "pageNum", from 1, and "size"): {"total": pages, "list": [...]}.
    static Reply pageOf(const Recorded &request, const QJsonArray &all);

    [[nodiscard]] const QList<Recorded> &requests() const { return m_requests; }
    [[nodiscard]] QList<Recorded> requests(const QString &path) const;
    [[nodiscard]] int count(const QString &path) const { return int(requests(path).size()); }
    void clearRequests() { m_requests.clear(); }

    // Spins the event loop until `n` requests in all (or for `path`) arrived.
    bool waitForRequests(int n, int timeoutMs = kWaitLimitMs);
    bool waitForRequests(const QString &path, int n, int timeoutMs = kWaitLimitMs);

    [[nodiscard]] int heldCount() const { return int(m_held.size()); }
    // How many requests were met with silence (no reply at all) so far.
    [[nodiscard]] int silencedCount() const { return int(m_silent.size()); }
    // Requests that got no answer yet and whose caller still waits for one: held
    // ones and those never answered, but not those whose connection closed (a
    // caller that gave up is no longer an exchange the program has open).
    [[nodiscard]] int unansweredCount() const;
    // The same over every fake service alive in this process.
    [[nodiscard]] static int unansweredInAll();
    // The paths of those requests, one per request: a caller that gave up
    // may leave its connection open (Qt keeps it after an abort), so only
    // the path tells it from an exchange still waited for.
    [[nodiscard]] QStringList unansweredPaths() const;
    // The same over every fake service alive in this process.
    [[nodiscard]] static QStringList unansweredPathsInAll();
    // Sends the oldest held reply (of `path` when given), or closes its
    // connection when it is a hang-up; false if none.
    bool release(const QString &path = {});

signals:
    void requestArrived(const QString &path);

private:
    void handle(const MiniHttp::Request &request, MiniHttp::Responder responder);

    MiniHttp::Server m_server;
    QHash<QString, Reply> m_standing;
    QHash<QString, QQueue<Reply>> m_queued;
    Handler m_handler;
    QList<Recorded> m_requests;
    struct Held
    {
        QString path;
        Reply reply;
        MiniHttp::Responder responder;
    };
    QList<Held> m_held;
    QList<Held> m_silent; // kept so their sockets stay open
};
