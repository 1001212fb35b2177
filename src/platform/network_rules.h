#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>

#include <functional>
#include <memory>

// What every request of the program keeps to, the service's and the cloud
// store's alike: a body goes on the wire at most once, and no cookie is kept.
namespace NetworkRules {

// Keeps no cookie: none is stored from a reply, none is sent. The service is
// stateless apart from its headers, and a picture or upload host could
// otherwise follow the photographer from request to request.
class NoCookies final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// A part of a body whose bytes come over time (a file read on a worker).
class BodySource
{
public:
    BodySource() = default;
    virtual ~BodySource() = default;
    BodySource(const BodySource &) = delete;
    BodySource &operator=(const BodySource &) = delete;

    // The bytes it gives in all.
    [[nodiscard]] virtual qint64 length() const = 0;
    // Copies up to `maxSize` of the bytes that are ready into `to`: 0 while
    // none is (then `ready` is called once some is), -1 when it cannot give
    // what it announced.
    virtual qint64 take(char *to, qint64 maxSize) = 0;

    // Set by the body that reads it; called on the body's thread.
    std::function<void()> ready;
};

// A source of bytes already in memory.
[[nodiscard]] std::unique_ptr<BodySource> bytesSource(QByteArray bytes);

// A request body as the network manager reads it: once, from start to end.
// When a connection drops after the request went out, the manager would
// quietly send it again (the server then sees a create, a payment or an
// upload twice); a body that cannot be rewound makes it give up instead, and
// the caller alone decides on a resend (see prepare()).
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes, QObject *parent = nullptr);
    // `head`, then the source's bytes as they come, then `tail`.
    OneShotBody(QByteArray head, std::unique_ptr<BodySource> middle, QByteArray tail, QObject *parent = nullptr);
    ~OneShotBody() override;

    bool isSequential() const override { return true; }
    qint64 size() const override { return m_total; }
    qint64 bytesAvailable() const override { return m_total - m_pos; }
    bool atEnd() const override { return m_pos >= m_total; }
    bool reset() override { return false; }

    // Some of the body went to the connection: the server may have the
    // request even before the reply's signals saying so have come through.
    // An attempt that ends now was sent, and is never sent again.
    [[nodiscard]] bool isTaken() const { return m_pos > 0; }
    // The source could not give what it announced: the request is cut short.
    [[nodiscard]] bool isBroken() const { return m_broken; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    std::unique_ptr<BodySource> m_middle;
    QByteArray m_tail;
    qint64 m_middleLength = 0;
    qint64 m_total = 0;
    qint64 m_pos = 0;
    bool m_broken = false;
};

// Makes `request` carry `body` as the rules above want it: streamed from the
// body (never copied into a buffer the manager could rewind), with its
// length announced, no cookie either way and nothing from or to a cache.
void prepare(QNetworkRequest &request, const OneShotBody &body);

} // namespace NetworkRules
