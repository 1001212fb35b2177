/*
 * Posts bytes or a file to the configured address as a multipart form holding a token, an optional
 * key and the content. start() checks the inputs and sendAttempt() builds and posts the form;
 * onReplyFinished() then turns the reply into a result or, at most once, into another attempt. A
 * broken file or a long silence aborts the reply, which leads to onReplyFinished() as well.
 * Endings go through finish(), which fills m_result before done() wakes those waiting in
 * finished().
 */
#include "platform/upload_task.h"

#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/cloud_uploader.h"
#include "platform/hand_over.h"
#include "platform/network_rules.h"
#include "platform/upload_file_feed.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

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
    // The error alone does not prove that nothing went out: a remote host can also close after
    // taking data. onReplyFinished() therefore checks the sent marks too before it retries.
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
    // A body that is not a JSON object yields an empty text here, so the raw body is used, on one
    // line and cut to 200 characters.
    QString detail = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toString();
    if (detail.isEmpty())
        detail = QString::fromUtf8(body).simplified().left(kMaxMessageBody);
    const QString head = QStringLiteral("上传失败（HTTP %1）").arg(status);
    return detail.isEmpty() ? head : head + QStringLiteral("：") + detail;
}

// The form's file name: the key's last part, kept inside its quotes.
QString formFileName(const QString &key)
{
    // "a/b/c.jpg" gives "c.jpg"; "a/" gives an empty name and so "file". A quote or line break
    // left in would end the header's value early.
    QString name = key.section(QLatin1Char('/'), -1);
    name.remove(QLatin1Char('"')).remove(QLatin1Char('\\')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return name.isEmpty() ? QStringLiteral("file") : name;
}

QByteArray field(const QByteArray &boundary, const char *name, const QByteArray &value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

} // namespace

UploadTaskPtr UploadTask::fromBytes(QByteArray bytes, QString key, QString token)
{
    // The empty path is what tells start() to send the bytes.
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
    // Detaches from the reply first, so its abort cannot call into a task being destroyed.
    dropReply();
}

bool UploadTask::isFinished() const
{
    return m_status == Status::Error || m_status == Status::Success || m_status == Status::Cancelled;
}

void UploadTask::start()
{
    // A task runs once: a second start, or one after cancel(), does nothing.
    if (m_status != Status::Idle)
        return;
    if (m_token.isEmpty()) {
        finish(CloudUploadResult::Outcome::Error, kEmptyToken);
        return;
    }
    // Read once and kept, so a retry goes to the same address.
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
    if (m_path.isEmpty()) {
        sendAttempt();
        return;
    }
    // Opened on a worker, once for every attempt.
    handOver(UploadFileFeed::open(m_path), this, [this](UploadFileFeed::OpenFilePtr file) {
        if (isFinished())
            return; // cancelled meanwhile: the file closes here
        if (!file) {
            m_result.fileUnreadable = true;
            finish(CloudUploadResult::Outcome::Error, kUnreadable);
            return;
        }
        m_file = std::move(file);
        sendAttempt();
    });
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
    // done() is not emitted again for a task that has ended, so waiting then would never return.
    // The task must outlive the wait, as m_result is read after it.
    if (!isFinished())
        co_await qCoro(this, &UploadTask::done);
    co_return m_result;
}

void UploadTask::sendAttempt()
{
    // These marks belong to one attempt. m_resent is not cleared, since it limits the whole task
    // to one retry.
    m_sent = false;
    m_timedOut = false;
    m_unreadable = false;

    // "qyc" and 32 hex digits make 35 characters, within multipart's limit of 70, and random
    // enough not to turn up in the content.
    const QByteArray boundary = "qyc" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray head = field(boundary, "token", m_token.toUtf8());
    // Without a key the field is left out, and the result's key can only come from the store's
    // answer.
    if (!m_key.isEmpty())
        head += field(boundary, "key", m_key.toUtf8());
    head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
            formFileName(m_key).toUtf8() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    // A file is streamed (a large one is never held in memory), from the file opened at the start.
    const int attempt = ++m_attempt;
    // The source may report a broken file late. The pointer covers a task gone by then, and the
    // number keeps an earlier attempt's report from aborting the current one.
    const QPointer<UploadTask> self(this);
    std::unique_ptr<NetworkRules::BodySource> middle =
        m_file ? UploadFileFeed::source(m_file,
                                        [self, attempt] {
                                            if (self && self->m_attempt == attempt)
                                                self->onFileBroken();
                                        })
               : NetworkRules::bytesSource(m_bytes);
    auto *form = new NetworkRules::OneShotBody(std::move(head), std::move(middle), "\r\n--" + boundary + "--\r\n");

    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=\"" + boundary + "\""));
    // Redirects are not followed, so the token and file go nowhere else; a 302 ends as an HTTP
    // error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    NetworkRules::prepare(request, *form);

    QNetworkReply *reply = CloudUploader::manager()->post(request, form);
    // post() does not take over the body, which must live as long as the reply reads it.
    form->setParent(reply);
    m_reply = reply;
    m_form = form;
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        m_sent = true;
        restartInactivityTimer();
        setStatus(Status::RequestSent);
    });
    // Progress in either direction restarts the timer, so it limits silence and not the total
    // time: a slow but moving upload goes on.
    connect(reply, &QNetworkReply::uploadProgress, this, &UploadTask::restartInactivityTimer);
    connect(reply, &QNetworkReply::downloadProgress, this, &UploadTask::restartInactivityTimer);
    connect(reply, &QNetworkReply::metaDataChanged, this, &UploadTask::restartInactivityTimer);
    connect(reply, &QNetworkReply::finished, this, &UploadTask::onReplyFinished);
    restartInactivityTimer();
}

void UploadTask::onFileBroken()
{
    if (!m_reply)
        return;
    // Set before the abort, because onReplyFinished() runs inside that call and reads it.
    m_unreadable = true;
    m_reply->abort(); // finishes the reply at once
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
    // What is needed from the reply and its form is copied before dropReply() lets go of them. An
    // aborted reply is closed, hence the check before reading.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QByteArray body = (status.isValid() && reply->isOpen()) ? reply->readAll() : QByteArray();
    // Any byte of the form handed to the connection may have reached the
    // store, even before the signal saying the request went out came through.
    const bool sent = m_sent || (m_form && m_form->isTaken());
    dropReply();

    // Our own aborts come first: they also end the reply with an error, which would otherwise be
    // shown as a network failure.
    if (m_unreadable) {
        m_result.fileUnreadable = true;
        finish(CloudUploadResult::Outcome::Error, kUnreadable);
        return;
    }
    if (m_timedOut) {
        finish(CloudUploadResult::Outcome::Error, kTimedOut);
        return;
    }
    if (!status.isValid()) {
        // A host not found on the first attempt leads to Retrying and a second attempt; the same
        // error again finds m_resent set and ends the task.
        if (!sent && !m_resent && isConnectionFailure(error)) {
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
    // An answer without a "key", such as an empty 204, still counts as success and keeps the key
    // asked for.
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
    // Stored before the signal, so a listener that asks isFinished() gets the new state.
    m_status = status;
    Q_EMIT statusChanged(status);
}

void UploadTask::dropReply()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    // Must precede abort(), which emits finished() at once and would report a dropped request as a
    // failed one.
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    // Not deleted directly, since this also runs inside the reply's own finished() signal.
    reply->deleteLater();
}
