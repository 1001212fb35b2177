#include "service/http_client.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>

#include <cstring>
#include <memory>

namespace {

// Refuses every cookie: the service is stateless apart from its headers.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The request body as the manager reads it: once. When a connection drops
// after the request went out, the manager would quietly send it again (the
// server then sees a create or a payment twice); a body that cannot be rewound
// makes it give up instead. GETs carry an empty one for the same reason.
class OneShotBody final : public QIODevice
{
public:
    OneShotBody(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 size() const override { return m_data.size(); }
    qint64 bytesAvailable() const override { return m_data.size() - m_pos; }
    bool atEnd() const override { return m_pos >= m_data.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, qint64(m_data.size()) - m_pos);
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

struct AttemptState
{
    bool timedOut = false;
    bool sent = false;
    bool redirectRefused = false;
};

} // namespace

namespace HttpClient {

QNetworkAccessManager *restManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setCookieJar(new NoCookies(manager));
        manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return manager;
}

namespace {

QList<QNetworkReply *> runningReplies()
{
    QList<QNetworkReply *> running;
    for (QNetworkReply *r : restManager()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        if (r->isRunning())
            running.append(r);
    }
    return running;
}

} // namespace

int openExchanges()
{
    return int(runningReplies().size());
}

int abortAll()
{
    // Callers resumed by an abort may ask again; a few rounds settle that.
    int total = 0;
    for (int round = 0; round < 8; ++round) {
        const QList<QNetworkReply *> running = runningReplies();
        if (running.isEmpty())
            break;
        total += int(running.size());
        for (QNetworkReply *r : running)
            r->abort();
    }
    return total;
}

QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body, qint64 deadlineMs,
                               std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Streamed from the one-shot body rather than copied into a buffer the manager could rewind.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());

    QNetworkAccessManager *manager = restManager();
    auto *payload = new OneShotBody(std::move(body), nullptr);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(manager->sendCustomRequest(request, verb, payload),
                                                                    [](QNetworkReply *r) {
                                                                        r->disconnect();
                                                                        r->deleteLater();
                                                                    });
    QNetworkReply *r = reply.get();
    payload->setParent(r);

    auto state = std::make_shared<AttemptState>();
    const auto expire = [r, state] {
        state->timedOut = true;
        r->abort();
    };
    Clock &clock = Clock::instance();
    std::unique_ptr<Timer, DeleteLater> idle(clock.createTimer());
    idle->setSingleShot(true);
    QObject::connect(idle.get(), &Timer::timeout, r, expire);
    // A trickling reply keeps the inactivity time-out at bay; the deadline does not move.
    std::unique_ptr<Timer, DeleteLater> deadline(clock.createTimer());
    deadline->setSingleShot(true);
    QObject::connect(deadline.get(), &Timer::timeout, r, expire);
    const qint64 until = deadlineMs > 0 ? deadlineMs : clock.nowMs() + kDeadline.count();
    deadline->start(std::chrono::milliseconds(std::max<qint64>(0, until - clock.nowMs())));

    Timer *t = idle.get();
    auto restart = [t, timeout] { t->start(timeout); };
    QObject::connect(r, &QNetworkReply::requestSent, r, [state, restart] {
        state->sent = true;
        restart();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, restart);
    // readyRead as well: progress signals are rate-limited, arriving data is not.
    QObject::connect(r, &QNetworkReply::readyRead, r, restart);
    QObject::connect(r, &QNetworkReply::downloadProgress, r, restart);
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [state, restart](qint64 sent, qint64) {
        // Any byte of the body on the wire means the server may have the request.
        if (sent > 0)
            state->sent = true;
        restart();
    });
    QObject::connect(r, &QNetworkReply::redirected, r, [r, url, state](const QUrl &target) {
        if (sameOrigin(url, target)) {
            Q_EMIT r->redirectAllowed();
        } else {
            state->redirectRefused = true;
            r->abort();
        }
    });
    restart();

    co_await r;
    idle->stop();
    deadline->stop();

    HttpResponse response;
    response.requestSent = state->sent;
    response.timedOut = state->timedOut;
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (state->redirectRefused)
        response.status = status.isValid() ? status.toInt() : 302;
    else if (!state->timedOut && status.isValid())
        response.status = status.toInt();
    if (response.status && r->isOpen())
        response.body = r->readAll();
    co_return response;
}

} // namespace HttpClient
