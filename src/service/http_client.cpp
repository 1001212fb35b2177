#include "service/http_client.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>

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

QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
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

    QNetworkAccessManager *manager = restManager();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        verb == "GET" ? manager->get(request) : manager->sendCustomRequest(request, verb, body), [](QNetworkReply *r) {
            r->disconnect();
            r->deleteLater();
        });
    QNetworkReply *r = reply.get();

    auto state = std::make_shared<AttemptState>();
    std::unique_ptr<Timer, DeleteLater> timer(Clock::instance().createTimer());
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &Timer::timeout, r, [r, state] {
        state->timedOut = true;
        r->abort();
    });
    // An inactivity time-out: it starts again whenever the exchange moves on.
    Timer *t = timer.get();
    auto restart = [t, timeout] { t->start(timeout); };
    QObject::connect(r, &QNetworkReply::requestSent, r, [state, restart] {
        state->sent = true;
        restart();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, restart);
    QObject::connect(r, &QNetworkReply::downloadProgress, r, restart);
    QObject::connect(r, &QNetworkReply::uploadProgress, r, restart);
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
    timer->stop();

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
