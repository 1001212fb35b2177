#include "platform/upload_task.h"

#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/cloud_uploader.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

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

void addField(QHttpMultiPart *multi, const char *name, const QByteArray &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
    part.setBody(value);
    multi->append(part);
}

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

    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addField(multi, "token", m_token.toUtf8());
    if (!m_key.isEmpty())
        addField(multi, "key", m_key.toUtf8());
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(formFileName(m_key)));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    if (m_path.isEmpty()) {
        filePart.setBody(m_bytes);
    } else {
        // Streamed: a large file is never held in memory.
        auto *file = new QFile(m_path, multi);
        if (!file->open(QIODevice::ReadOnly)) {
            delete multi;
            finish(CloudUploadResult::Outcome::Error, kUnreadable);
            return;
        }
        filePart.setBodyDevice(file);
    }
    multi->append(filePart);

    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = CloudUploader::manager()->post(request, multi);
    multi->setParent(reply);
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
