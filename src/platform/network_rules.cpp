/*
 * Feeds a request body to the network manager in one forward pass. OneShotBody strings together a
 * head, an optional source and a tail, and readData() finds the current part from m_pos, which
 * only grows. prepare() takes the finished body, since it announces its size, and sets the request
 * to stream from it.
 */
#include "platform/network_rules.h"

#include <algorithm>
#include <cstring>

namespace NetworkRules {

namespace {

qint64 copyOut(const QByteArray &from, qint64 at, char *to, qint64 maxSize)
{
    // With 10 bytes, `at` 8 and `maxSize` 5 this gives 2; a position past the end gives 0.
    const qint64 n = std::clamp<qint64>(qint64(from.size()) - at, 0, maxSize);
    if (n > 0)
        std::memcpy(to, from.constData() + at, size_t(n));
    return n;
}

class BytesSource final : public BodySource
{
public:
    explicit BytesSource(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {}
    qint64 length() const override { return m_bytes.size(); }
    qint64 take(char *to, qint64 maxSize) override
    {
        const qint64 n = copyOut(m_bytes, m_at, to, maxSize);
        m_at += n;
        return n;
    }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

} // namespace

std::unique_ptr<BodySource> bytesSource(QByteArray bytes)
{
    return std::make_unique<BytesSource>(std::move(bytes));
}

OneShotBody::OneShotBody(QByteArray bytes, QObject *parent)
    : OneShotBody(std::move(bytes), nullptr, {}, parent)
{}

OneShotBody::OneShotBody(QByteArray head, std::unique_ptr<BodySource> middle, QByteArray tail, QObject *parent)
    : QIODevice(parent)
    , m_head(std::move(head))
    , m_middle(std::move(middle))
    , m_tail(std::move(tail))
    , m_middleLength(m_middle ? m_middle->length() : 0)
    , m_total(m_head.size() + m_middleLength + m_tail.size())
{
    if (m_middle) {
        // The connection waits for readyRead when a read gave nothing.
        m_middle->ready = [this] { Q_EMIT readyRead(); };
    }
    // Unbuffered keeps QIODevice from reading ahead, so m_pos, and with it isTaken(), counts only
    // what the reader asked for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

OneShotBody::~OneShotBody()
{
    // The callback captures this body, so it is cleared before the body goes.
    if (m_middle)
        m_middle->ready = nullptr;
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    const qint64 middleEnd = m_head.size() + m_middleLength;
    qint64 n = 0;
    while (n < maxSize && m_pos < m_total) {
        qint64 got = 0;
        if (m_pos < m_head.size()) {
            got = copyOut(m_head, m_pos, data + n, maxSize - n);
        } else if (m_pos < middleEnd) {
            // The cap keeps the source within its announced length, so the tail starts at the
            // right offset.
            got = m_middle->take(data + n, std::min(maxSize - n, middleEnd - m_pos));
            if (got < 0) {
                // Shorter than announced: the request can only fail now.
                m_broken = true;
                return n > 0 ? n : -1;
            }
            // Returning here instead of looping avoids spinning on a source that has nothing yet;
            // its `ready` brings the reader back.
            if (got == 0)
                return n; // the rest when it is ready
        } else {
            got = copyOut(m_tail, m_pos - middleEnd, data + n, maxSize - n);
        }
        n += got;
        m_pos += got;
    }
    return n;
}

void prepare(QNetworkRequest &request, const OneShotBody &body)
{
    // Qt needs the length set beforehand to upload without buffering; otherwise it would collect
    // the whole body first.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
}

} // namespace NetworkRules
