#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkReply;
class Timer;
namespace NetworkRules {
class OneShotBody;
}
namespace UploadFileFeed {
class OpenFile;
}

// How one upload to the cloud store ended.
struct CloudUploadResult
{
    enum class Outcome
    {
        Success,
        Error,
        Cancelled
    };
    Outcome outcome = Outcome::Error;
    QString key;                   // the stored key (success)
    std::optional<int> httpStatus; // the store's answer, when there was one
    QByteArray body;               // the store's reply body (error)
    QString message;               // why it failed, for the user
    bool fileUnreadable = false;   // it failed on the file, not on the way

    [[nodiscard]] bool ok() const { return outcome == Outcome::Success; }
};

class UploadTask;
// Shared so that a copied record can hold the handle; the task itself is
// deleted from the event loop, never inside one of its own signals.
using UploadTaskPtr = std::shared_ptr<UploadTask>;

// One form upload of bytes or of a file to the cloud store, under a key, with
// an upload token: the task controller and the cancellation handle in one.
// Create it, connect to statusChanged, then start(). It lives and reports on
// the UI thread; cancel() may come at any time. It sends once more only when
// the connection failed before any byte of the request was handed to it.
class UploadTask final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadTask)
public:
    enum class Status
    {
        Idle,
        Started,
        RequestSent,
        Retrying,
        Error,
        Success,
        Cancelled
    };
    Q_ENUM(Status)

    // `bytes` are sent as they are; the file is opened once, at the start,
    // and streamed from the disk (see UploadFileFeed).
    static UploadTaskPtr fromBytes(QByteArray bytes, QString key, QString token);
    static UploadTaskPtr fromFile(QString path, QString key, QString token);
    ~UploadTask() override;

    void start();
    void cancel();

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] bool isCancelled() const { return m_status == Status::Cancelled; }
    [[nodiscard]] bool isFinished() const;
    [[nodiscard]] QString requestedKey() const { return m_key; }
    // Set once finished.
    [[nodiscard]] const CloudUploadResult &result() const { return m_result; }

    // Waits until the task has finished (at once when it has).
    QCoro::Task<CloudUploadResult> finished();

Q_SIGNALS:
    void statusChanged(UploadTask::Status status);
    void done();

private:
    UploadTask(QByteArray bytes, QString path, QString key, QString token);

    void sendAttempt();
    void onFileBroken();
    void onReplyFinished();
    void onInactive();
    void restartInactivityTimer();
    void finish(CloudUploadResult::Outcome outcome, QString message);
    void setStatus(Status status);
    void dropReply();

    QByteArray m_bytes;
    QString m_path;                                         // when uploading a file
    std::shared_ptr<const UploadFileFeed::OpenFile> m_file; // that file, once opened
    QString m_key;
    QString m_token;
    QUrl m_url;

    Status m_status = Status::Idle;
    CloudUploadResult m_result;
    QPointer<QNetworkReply> m_reply;
    QPointer<NetworkRules::OneShotBody> m_form; // the current attempt's body
    Timer *m_idleTimer = nullptr;               // a child
    bool m_sent = false;                        // the current attempt's request left completely
    bool m_timedOut = false;                    // the current attempt went quiet too long
    bool m_unreadable = false;                  // the file gave less than it had when opened
    bool m_resent = false;                      // the one resend has been used
    int m_attempt = 0;
};
