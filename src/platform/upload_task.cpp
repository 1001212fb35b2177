#include "platform/upload_task.h"

#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/cloud_uploader.h"

#include <QCoroSignal>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace {

const QString kEmptyToken = QStringLiteral("上传凭证为空");
const QString kNoAddress = QStringLiteral("上传地址无效");
const QString kAddressNotSet = QStringLiteral("上传地址尚未配置（uploadUrl）");
const QString kUnreadable = QStringLiteral("无法读取文件");
const QString kTimedOut = QStringLiteral("上传超时");
constexpr qsizetype kMaxMessageBody = 200;

// Failures where nothing reached the store: safe to try once more.
bool isConnectionFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    // The connection dropped and the body, read once, could not be sent again.
    case QNetworkReply::ContentReSendError:
        return true;
    default:
        return false;
    }
}

// The store answers errors as {"error": "..."}; anything else is shown as it came.
QString httpMessage(int status, const QByteArray &body)
{
    QString detail = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toString();
    if (detail.isEmpty())
        detail = QString::fromUtf8(body).simplified().left(kMaxMessageBody);
    const QString head = QStringLiteral("上传失败（HTTP %1）").arg(status);
    return detail.isEmpty() ? head : head + QStringLiteral("：") + detail;
}

// The form's file name: the key's last part, kept inside its quotes.
QString formFileName(const QString &key)
{
    QString name = key.section(QLatin1Char('/'), -1);
    name.remove(QLatin1Char('"')).remove(QLatin1Char('\\')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return name.isEmpty() ? QStringLiteral("file") : name;
}

QByteArray field(const QByteArray &boundary, const char *name, const QByteArray &value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// The form as the manager reads it: once, from start to end. When the
// connection drops after the store took the request, Qt's HTTP layer would
// quietly post it again (the store then sees the photo twice); a body that
// cannot be rewound makes it give up instead, and the task alone decides on
// a resend. The file is streamed, up to the length it had when opened.
class OneShotForm final : public QIODevice
{
public:
    OneShotForm(QByteArray head, QByteArray bytes, QFile *file, QByteArray tail, QObject *parent)
        : QIODevice(parent)
        , m_head(std::move(head))
        , m_bytes(std::move(bytes))
        , m_file(file)
        , m_tail(std::move(tail))
        , m_bodyLength(file ? file->size() : m_bytes.size())
        , m_total(m_head.size() + m_bodyLength + m_tail.size())
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 size() const override { return m_total; }
    qint64 bytesAvailable() const override { return m_total - m_pos; }
    bool atEnd() const override { return m_pos >= m_total; }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 bodyEnd = m_head.size() + m_bodyLength;
        qint64 n = 0;
        while (n < maxSize && m_pos < m_total) {
            qint64 got = 0;
            if (m_pos < m_head.size()) {
                got = copy(m_head, m_pos, data + n, maxSize - n);
            } else if (m_pos < bodyEnd) {
                const qint64 at = m_pos - m_head.size();
                const qint64 want = std::min(maxSize - n, m_bodyLength - at);
                got = m_file ? m_file->read(data + n, want) : copy(m_bytes, at, data + n, want);
                if (got <= 0) // the file became shorter than announced: the upload fails
                    return n > 0 ? n : -1;
            } else {
                got = copy(m_tail, m_pos - bodyEnd, data + n, maxSize - n);
            }
            n += got;
            m_pos += got;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static qint64 copy(const QByteArray &from, qint64 at, char *to, qint64 maxSize)
    {
        const qint64 n = std::min(maxSize, qint64(from.size()) - at);
        std::memcpy(to, from.constData() + at, size_t(n));
        return n;
    }

    QByteArray m_head;
    QByteArray m_bytes;
    QFile *m_file = nullptr; // a child, when the body is a file
    QByteArray m_tail;
    qint64 m_bodyLength = 0;
    qint64 m_total = 0;
    qint64 m_pos = 0;
};

} // namespace

UploadTaskPtr UploadTask::fromBytes(QByteArray bytes, QString key, QString token)
{
    return UploadTaskPtr(new UploadTask(std::move(bytes), {}, std::move(key), std::move(token)), DeleteLater());
}

UploadTaskPtr UploadTask::fromFile(QString path, QString key, QString token)
{
    return UploadTaskPtr(new UploadTask({}, std::move(path), std::move(key), std::move(token)), DeleteLater());
}

UploadTask::UploadTask(QByteArray bytes, QString path, QString key, QString token)
    : m_bytes(std::move(bytes))
    , m_path(std::move(path))
    , m_key(std::move(key))
    , m_token(std::move(token))
{
    m_idleTimer = Clock::instance().createTimer(this);
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &Timer::timeout, this, &UploadTask::onInactive);
}

UploadTask::~UploadTask()
{
    dropReply();
}

bool UploadTask::isFinished() const
{
    return m_status == Status::Error || m_status == Status::Success || m_status == Status::Cancelled;
}

void UploadTask::start()
{
    if (m_status != Status::Idle)
        return;
    if (m_token.isEmpty()) {
        finish(CloudUploadResult::Outcome::Error, kEmptyToken);
        return;
    }
    m_url = AppSettings::instance().uploadUrl;
    if (m_url.isEmpty()) {
        finish(CloudUploadResult::Outcome::Error, kAddressNotSet);
        return;
    }
    if (!m_url.isValid() || m_url.host().isEmpty()) {
        finish(CloudUploadResult::Outcome::Error, kNoAddress);
        return;
    }
    if (m_url.path().isEmpty())
        m_url.setPath(QStringLiteral("/"));
    setStatus(Status::Started);
    sendAttempt();
}

void UploadTask::cancel()
{
    if (isFinished())
        return;
    dropReply();
    finish(CloudUploadResult::Outcome::Cancelled, {});
}

QCoro::Task<CloudUploadResult> UploadTask::finished()
{
    if (!isFinished())
        co_await qCoro(this, &UploadTask::done);
    co_return m_result;
}

void UploadTask::sendAttempt()
{
    m_sent = false;
    m_timedOut = false;

    QFile *file = nullptr;
    if (!m_path.isEmpty()) {
        // Streamed: a large file is never held in memory.
        file = new QFile(m_path);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            finish(CloudUploadResult::Outcome::Error, kUnreadable);
            return;
        }
    }
    const QByteArray boundary = "qyc" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray head = field(boundary, "token", m_token.toUtf8());
    if (!m_key.isEmpty())
        head += field(boundary, "key", m_key.toUtf8());
    head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
            formFileName(m_key).toUtf8() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    auto *form = new OneShotForm(std::move(head), m_path.isEmpty() ? m_bytes : QByteArray(), file,
                                 "\r\n--" + boundary + "--\r\n", nullptr);
    if (file)
        file->setParent(form);

    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=\"" + boundary + "\""));
    request.setHeader(QNetworkRequest::ContentLengthHeader, form->size());
    // Streamed from the one-shot form rather than copied into a buffer the manager could rewind.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = CloudUploader::manager()->post(request, form);
    form->setParent(reply);
    m_reply = reply;
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        m_sent = true;
        restartInactivityTimer();
        setStatus(Status::RequestSent);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, &UploadTask::restartInactivityTimer);
    connect(reply, &QNetworkReply::downloadProgress, this, &UploadTask::restartInactivityTimer);
    connect(reply, &QNetworkReply::metaDataChanged, this, &UploadTask::restartInactivityTimer);
    connect(reply, &QNetworkReply::finished, this, &UploadTask::onReplyFinished);
    restartInactivityTimer();
}

void UploadTask::restartInactivityTimer()
{
    m_idleTimer->start(CloudUploader::kInactivityTimeout);
}

void UploadTask::onInactive()
{
    if (!m_reply)
        return;
    m_timedOut = true;
    m_reply->abort(); // finishes the reply at once
}

void UploadTask::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || isFinished())
        return;
    m_idleTimer->stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QByteArray body = (status.isValid() && reply->isOpen()) ? reply->readAll() : QByteArray();
    dropReply();

    if (m_timedOut) {
        finish(CloudUploadResult::Outcome::Error, kTimedOut);
        return;
    }
    if (!status.isValid()) {
        if (!m_sent && !m_resent && isConnectionFailure(error)) {
            m_resent = true;
            setStatus(Status::Retrying);
            sendAttempt();
            return;
        }
        finish(CloudUploadResult::Outcome::Error, QStringLiteral("网络异常：") + errorText);
        return;
    }
    const int code = status.toInt();
    m_result.httpStatus = code;
    m_result.body = body;
    if (code >= 200 && code < 300) {
        const QString stored = QJsonDocument::fromJson(body).object().value(QStringLiteral("key")).toString();
        m_result.key = stored.isEmpty() ? m_key : stored;
        finish(CloudUploadResult::Outcome::Success, {});
        return;
    }
    finish(CloudUploadResult::Outcome::Error, httpMessage(code, body));
}

void UploadTask::finish(CloudUploadResult::Outcome outcome, QString message)
{
    m_idleTimer->stop();
    m_result.outcome = outcome;
    m_result.message = std::move(message);
    switch (outcome) {
    case CloudUploadResult::Outcome::Success:
        setStatus(Status::Success);
        break;
    case CloudUploadResult::Outcome::Error:
        setStatus(Status::Error);
        break;
    case CloudUploadResult::Outcome::Cancelled:
        setStatus(Status::Cancelled);
        break;
    }
    Q_EMIT done();
}

void UploadTask::setStatus(Status status)
{
    m_status = status;
    Q_EMIT statusChanged(status);
}

void UploadTask::dropReply()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}
