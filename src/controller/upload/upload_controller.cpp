#include "controller/upload/upload_controller.h"

#include "imaging/compress_image.h"
#include "imaging/unchanged_image.h"
#include "platform/clock.h"
#include "service/lost_answers.h"
#include "service/qiniu_service.h"

#include <QCoroFuture>
#include <QPointer>

UploadController::~UploadController() = default;

void UploadController::onInit()
{
    // The record's look-up hands over the registrations due; their reads
    // (one per list) go on apart.
    LostAnswers::instance().setReader(LostAnswers::Kind::Registration, this,
                                      [this](const QList<LostAnswers::Entry> &due) {
                                          QStringList keys;
                                          for (const LostAnswers::Entry &e : due)
                                              keys << e.key;
                                          return lookUpDue(keys);
                                      });
    resumeLost();
    // The first token, then its refresh every 1800 seconds.
    QPointer<UploadController> self(this);
    QCoro::connect(refreshToken(), this, [self] {
        if (!self || !self->live() || self->m_tokenTimer)
            return;
        self->m_tokenTimer = Clock::instance().createTimer(self);
        connect(self->m_tokenTimer, &Timer::timeout, self, [self] {
            if (self && self->live())
                self->refreshToken();
        });
        self->m_tokenTimer->start(kTokenRefresh);
    });
}

void UploadController::onClose()
{
    m_closing = true;
    if (m_tokenTimer) {
        m_tokenTimer->stop();
        m_tokenTimer->deleteLater();
        m_tokenTimer = nullptr;
    }
    m_addCallback = nullptr;
    // Nothing goes on under a session that has ended: uploads under way are
    // cancelled, and attempts still preparing or registering stop when they
    // come back (see live()).
    const QList<UploadItemPtr> items = m_items;
    for (const UploadItemPtr &item : items) {
        if (item->putController)
            item->putController->cancel();
    }
}

QCoro::Task<> UploadController::refreshToken()
{
    QPointer<UploadController> self(this);
    const QString token = co_await QiniuService::getUploadKey();
    // A failed fetch gives the empty text: the token there was still serves
    // until it expires, an empty one never does.
    if (self && !token.isEmpty())
        self->m_token = token;
}

bool UploadController::isRefreshing() const
{
    return m_tokenTimer && m_tokenTimer->isActive();
}

void UploadController::setDialogOpen(bool open)
{
    if (m_dialogOpen == open)
        return;
    m_dialogOpen = open;
    update();
}

void UploadController::addList(const QList<UploadItemPtr> &batch)
{
    if (!live() || batch.isEmpty())
        return;
    for (const UploadItemPtr &item : batch) {
        item->status = UploadStatus::wait;
        m_items.append(item);
    }
    update();
    if (m_addCallback)
        m_addCallback();
    QPointer<UploadController> self(this);
    Clock::instance().singleShot(kStartDelay, this, [self] {
        if (self && self->live())
            self->startUpload();
    });
}

QCoro::Task<> UploadController::startUpload()
{
    QPointer<UploadController> self(this);
    co_await refreshToken();
    if (self && self->live())
        self->uploadList();
}

void UploadController::uploadList()
{
    while (live() && getUploadingCount() < kMaxInFlight) {
        UploadItemPtr next;
        for (const UploadItemPtr &item : std::as_const(m_items)) {
            if (item->status == UploadStatus::wait) {
                next = item;
                break;
            }
        }
        if (!next)
            return;
        // Marks the item in flight before its first wait, so this loop moves on.
        QPointer<UploadController> self(this);
        QCoro::connect(uploadItem(next), this, [self] {
            if (self && self->live())
                self->uploadList();
        });
    }
}

QCoro::Task<> UploadController::uploadItem(UploadItemPtr item)
{
    QPointer<UploadController> self(this);
    if (item->unconfirmed) {
        // The bytes are in the store already: only the registration is in
        // doubt. It goes out again once the list has shown it is not there.
        if (!item->seenAbsent) {
            awaitOutcome(item, true);
            co_return;
        }
        setStatus(item, UploadStatus::processing);
        co_await registerItem(item, *item->unconfirmed);
        co_return;
    }
    ImageResult prepared;
    if (item->isUnchanged()) {
        setStatus(item, UploadStatus::uploading);
        QFuture<ImageResult> job = readUnchangedImageAsync(item->file, item->fileSize);
        prepared = co_await job;
    } else {
        setStatus(item, UploadStatus::compressing);
        CompressJob job;
        job.file = item->file;
        job.name = item->name;
        job.fileSize = item->fileSize;
        job.quality = item->quality;
        job.maxPixels = item->maxPixels;
        QFuture<ImageResult> future = compressImageAsync(std::move(job));
        prepared = co_await future;
    }
    if (!self || !self->live() || item->status == UploadStatus::cancel)
        co_return;
    if (!prepared.ok()) {
        // An unreadable or undecodable file fails like an upload: it frees
        // its place and can be retried or removed.
        self->fail(item, prepared.error, prepared.fileUnreadable ? UploadFailure::unreadable : UploadFailure::picture);
        co_return;
    }
    ImageFile image = std::move(*prepared.image);
    if (!item->isUnchanged()) {
        item->uploadSize = image.size;
        self->setStatus(item, UploadStatus::uploading);
    }
    const QString key = UploadKeys::makeKey(item->type, image.width, image.height, item->name, image.extension);
    item->key = key;
    // The unchanged file streams from the disk; compressed bytes are sent as they are.
    const UploadTaskPtr task = item->isUnchanged() ? UploadTask::fromFile(item->file, key, self->m_token)
                                                   : UploadTask::fromBytes(std::move(image.bytes), key, self->m_token);
    image.bytes = QByteArray();
    item->putController = task;
    // The client sends once more: the item shows it is uploading again.
    const std::weak_ptr<UploadItem> weak = item;
    connect(task.get(), &UploadTask::statusChanged, this, [this, weak](UploadTask::Status status) {
        const UploadItemPtr it = weak.lock();
        if (it && status == UploadTask::Status::Retrying && it->status == UploadStatus::uploading)
            setStatus(it, UploadStatus::uploading);
    });
    task->start();
    const CloudUploadResult result = co_await task->finished();
    // Done with the transfer: its bytes go now, not when the item does.
    if (item->putController == task)
        item->putController.reset();
    if (!self || !self->live() || item->status == UploadStatus::cancel ||
        result.outcome == CloudUploadResult::Outcome::Cancelled)
        co_return;
    if (!result.ok()) {
        // The file's own fault says so; anything on the way is the network's.
        if (result.fileUnreadable)
            self->fail(item, result.message, UploadFailure::unreadable);
        else
            self->fail(item, kNetworkError);
        co_return;
    }
    self->setStatus(item, UploadStatus::processing);
    if (item->type == UploadItem::Combo && item->isCover)
        co_await self->registerCover(item);
    else
        co_await self->registerItem(item, std::move(image));
}

void UploadController::setStatus(const UploadItemPtr &item, UploadStatus status)
{
    item->status = status;
    Q_EMIT itemChanged(item);
    update();
    // A photo leaving the batch of a list whose lost registrations wait for it.
    if (status != UploadStatus::wait && !UploadStatusUtil::isInFlight(status))
        lookWhenDue({item->type, item->target.id});
}

void UploadController::fail(const UploadItemPtr &item, std::optional<QString> message, UploadFailure why)
{
    if (message)
        item->errorMsg = std::move(message);
    item->failure = why;
    setStatus(item, UploadStatus::error);
}

int UploadController::getCount() const
{
    int n = 0;
    for (const UploadItemPtr &item : m_items) {
        if (UploadStatusUtil::isUnfinished(item->status))
            ++n;
    }
    return n;
}

int UploadController::getUnsettledCount() const
{
    int n = 0;
    for (const UploadItemPtr &item : m_items) {
        if (UploadStatusUtil::isUnfinished(item->status) && isInStore(*item))
            ++n;
    }
    return n;
}

bool UploadController::isInStore(const UploadItem &item)
{
    return item.unconfirmed || item.status == UploadStatus::processing || item.status == UploadStatus::confirming;
}

QString UploadController::leavingText() const
{
    const int unsettled = getUnsettledCount();
    const int notUploaded = getCount() - unsettled;
    // Failed ones whose registration may have been taken come back at the
    // next start (the record of lost answers keeps them); the others go.
    int failed = 0;
    int failedKept = 0;
    for (const UploadItemPtr &item : m_items) {
        if (item->status == UploadStatus::error)
            ++(item->unconfirmed ? failedKept : failed);
    }
    QStringList lines;
    if (notUploaded > 0)
        lines << QStringLiteral("还有%1张照片未上传完成，退出后这些照片将不会上传").arg(notUploaded);
    if (failed > 0)
        lines << QStringLiteral("%1%2张照片上传失败，退出后将不再保留，可先在任务中心重试或导出名单")
                     .arg(notUploaded > 0 ? QStringLiteral("另有") : QStringLiteral("有"))
                     .arg(failed);
    // Their registration may yet be, or have been, taken: the photographer looks later.
    if (unsettled + failedKept > 0)
        lines << QStringLiteral("%1%2张照片已上传，结果待确认，下次登录后将继续确认")
                     .arg(notUploaded + failed > 0 ? QStringLiteral("另有") : QStringLiteral("有"))
                     .arg(unsettled + failedKept);
    return lines.join(QLatin1Char('\n'));
}

QString UploadController::removeNote(const UploadItemPtr &item)
{
    if (!item || !item->unconfirmed)
        return kRemoveNote;
    switch (item->type) {
    case UploadItem::Port:
        return kRemoveUnconfirmedNote.arg(QStringLiteral("作品"));
    case UploadItem::Combo:
        return kRemoveUnconfirmedNote.arg(QStringLiteral("套系"));
    default:
        return kRemoveUnconfirmedNote.arg(QStringLiteral("项目"));
    }
}

void UploadController::forgetLost(const UploadItemPtr &item)
{
    if (item->unconfirmed && item->key)
        LostAnswers::instance().forget(LostAnswers::Kind::Registration, *item->key);
}

int UploadController::getUploadingCount() const
{
    int n = 0;
    for (const UploadItemPtr &item : m_items) {
        if (UploadStatusUtil::isInFlight(item->status))
            ++n;
    }
    return n;
}

QList<UploadItemPtr> UploadController::getUploadingList() const
{
    QList<UploadItemPtr> out;
    for (const UploadItemPtr &item : m_items) {
        if (UploadStatusUtil::isUnfinished(item->status))
            out << item;
    }
    return out;
}

QList<UploadItemPtr> UploadController::getCompleteList() const
{
    QList<UploadItemPtr> out;
    for (const UploadItemPtr &item : m_items) {
        if (item->status == UploadStatus::success)
            out << item;
    }
    return out;
}

QList<UploadItemPtr> UploadController::getErrorList() const
{
    QList<UploadItemPtr> out;
    for (const UploadItemPtr &item : m_items) {
        if (item->status == UploadStatus::error)
            out << item;
    }
    return out;
}

int UploadController::getCompleteCount() const
{
    return int(getCompleteList().size());
}

int UploadController::getErrorCount() const
{
    return int(getErrorList().size());
}

void UploadController::takeOut(const UploadItemPtr &item)
{
    m_items.removeOne(item);
}

void UploadController::removeItem(const UploadItemPtr &item)
{
    if (!item || !m_items.contains(item) || item->status == UploadStatus::success)
        return;
    // Cancelling reports at once; the attempt then ends and a new pass starts.
    const UploadTaskPtr task = item->putController;
    item->status = UploadStatus::cancel;
    forgetLost(item);
    takeOut(item);
    if (task)
        task->cancel();
    Q_EMIT itemChanged(item);
    update();
    lookWhenDue({item->type, item->target.id});
}

void UploadController::clearItem(const UploadItemPtr &item)
{
    if (!item || !m_items.contains(item))
        return;
    if (item->status != UploadStatus::success && item->status != UploadStatus::error)
        return;
    takeOut(item);
    update();
}

void UploadController::removeAllUploading()
{
    QList<UploadTaskPtr> toCancel;
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        const UploadItemPtr item = m_items.at(i);
        if (!UploadStatusUtil::isUnfinished(item->status))
            continue;
        if (item->putController && !item->putController->isCancelled())
            toCancel << item->putController;
        item->status = UploadStatus::cancel;
        forgetLost(item);
        m_items.removeAt(i);
    }
    for (const UploadTaskPtr &task : std::as_const(toCancel))
        task->cancel();
    update();
    const QList<LookOwner> owners = m_looks.keys();
    for (const LookOwner &owner : owners)
        lookWhenDue(owner);
}

void UploadController::removeAllComplete()
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i)->status == UploadStatus::success)
            m_items.removeAt(i);
    }
    update();
}

void UploadController::removeAllError()
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i)->status == UploadStatus::error) {
            forgetLost(m_items.at(i));
            m_items.removeAt(i);
        }
    }
    update();
}

void UploadController::resetForRetry(const UploadItemPtr &item)
{
    // The message stays until the next outcome; the key is made anew, unless
    // the photo went to the store under it and may be registered already.
    item->status = UploadStatus::wait;
    item->putController.reset();
    if (!item->unconfirmed)
        item->key.reset();
}

QCoro::Task<> UploadController::retryItem(UploadItemPtr item)
{
    if (!live() || !item || !m_items.contains(item) || item->status != UploadStatus::error)
        co_return;
    resetForRetry(item);
    Q_EMIT itemChanged(item);
    update();
    co_await startUpload();
}

QCoro::Task<> UploadController::retryAll()
{
    if (!live())
        co_return;
    bool any = false;
    for (const UploadItemPtr &item : std::as_const(m_items)) {
        if (item->status == UploadStatus::error) {
            resetForRetry(item);
            any = true;
        }
    }
    if (!any)
        co_return;
    update();
    co_await startUpload();
}

std::optional<qint64> UploadController::scoreOf(const ExifMap &exif)
{
    const QString text = exif.value(QStringLiteral("Rating")).value_or(QStringLiteral("0"));
    bool ok = false;
    const qint64 score = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(score) : std::nullopt;
}
