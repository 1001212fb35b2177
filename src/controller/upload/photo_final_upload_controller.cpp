/*
 * Adds the "原图" mode and its size limit to the shared upload flow. Choosing a quality, deleting a
 * file or becoming ready starts a recount, which waits for the base class to measure the files and
 * then publishes the number over the limit. Uploading filters by the same limit before handing
 * items to the queue. The coroutines hold a QPointer to the controller and test it after a wait,
 * since the controller may be gone by then.
 */
#include "controller/upload/photo_final_upload_controller.h"

#include "controller/upload/name_list_export.h"
#include "platform/clock.h"

#include <QPointer>

namespace {
const QString kNothingToUpload = QStringLiteral("没有可上传的照片");
} // namespace

bool PhotoFinalUploadController::marksOverLimit(const QString &path) const
{
    // A path not measured yet has no length and one that cannot be read has -1, so neither is
    // marked.
    const std::optional<qint64> length = lengthOf(path);
    return isOriginal() && length && isOverLimit(*length);
}

void PhotoFinalUploadController::onReady()
{
    // The stored quality has to be loaded first, because the count depends on whether it means
    // "原图".
    initCompressParam();
    calLimitCount();
}

QCoro::Task<> PhotoFinalUploadController::calLimitCount()
{
    QPointer<PhotoFinalUploadController> self(this);
    // Each call takes a new number, so a count still waiting for lengths finds its own outdated
    // and leaves the result to the newer call.
    const quint64 generation = ++m_countGeneration;
    int count = 0;
    if (isOriginal()) {
        co_await ensureLengths();
        if (!self || generation != self->m_countGeneration)
            co_return;
        for (const UploadFile &file : self->m_files) {
            if (isOverLimit(self->lengthOf(file.path).value_or(-1)))
                ++count;
        }
    }
    // Only the latest count stands: files or quality may have changed meanwhile.
    if (generation != self->m_countGeneration)
        co_return;
    self->m_limitCount = count;
    self->update();
}

void PhotoFinalUploadController::setQuality(int quality)
{
    m_quality = quality;
    // The size follows the quality into and out of "原图": choosing 100 sets the size to 100, going
    // on to 75 replaces it with 8, and a further change to 90 keeps whatever size is set by then.
    if (isOriginal())
        m_size = kOriginal;
    else if (m_size == kOriginal)
        m_size = kSizeAfterOriginal;
    update();
    storeQualityAndSize();
    recountAfterChoice();
}

QCoro::Task<> PhotoFinalUploadController::recountAfterChoice()
{
    QPointer<PhotoFinalUploadController> self(this);
    // Remembered before the wait and compared after it, so no warning appears if the user has left
    // "原图" while the files were being measured.
    const bool original = isOriginal();
    co_await calLimitCount();
    if (self && original && self->isOriginal() && self->m_limitCount > 0) {
        Q_EMIT self->overLimitWarning();
        self->shell().notify(self->context(), {.title = QStringLiteral("注意!"),
                                               .content = QStringLiteral("若选择原图，超过20M的照片将不会上传"),
                                               .severity = Shell::Severity::Warning,
                                               .seconds = 3});
    }
}

void PhotoFinalUploadController::deleteAt(int index)
{
    PhotoUploadController::deleteAt(index);
    calLimitCount();
}

QCoro::Task<QList<UploadFile>> PhotoFinalUploadController::getOverList()
{
    QPointer<PhotoFinalUploadController> self(this);
    QList<UploadFile> out;
    if (!isOriginal())
        co_return out;
    co_await ensureLengths();
    if (!self)
        co_return out;
    for (const UploadFile &file : self->m_files) {
        if (isOverLimit(self->lengthOf(file.path).value_or(-1)))
            out << file;
    }
    co_return out;
}

QCoro::Task<bool> PhotoFinalUploadController::upload()
{
    QPointer<PhotoFinalUploadController> self(this);
    if (m_files.isEmpty()) {
        shell().notify(context(), {.title = kNothingToUpload, .severity = Shell::Severity::Warning});
        co_return false;
    }
    // One unreadable file stops the whole upload here, before any item is made.
    const bool readable = co_await ensureLengths();
    if (!self || !readable)
        co_return false;
    QList<UploadItemPtr> items;
    int left = 0;
    for (const UploadFile &file : self->m_files) {
        const qint64 length = self->lengthOf(file.path).value_or(-1);
        // A file of exactly 20,971,520 bytes still goes up; one byte more and it is skipped and
        // counted.
        if (self->isOriginal() && isOverLimit(length)) {
            ++left;
            continue;
        }
        items << self->makeItem(file, length);
    }
    if (items.isEmpty()) {
        self->shell().notify(self->context(), {.title = kNothingToUpload, .severity = Shell::Severity::Warning});
        co_return false;
    }
    if (left > 0)
        self->shell().notify(self->context(), {.title = QStringLiteral("已过滤掉%1张大于20M的照片").arg(left),
                                               .severity = Shell::Severity::Warning});
    co_return self->handOver(items);
}

QCoro::Task<> PhotoFinalUploadController::exportOverList(QList<UploadFile> files, QObject *view)
{
    QStringList names;
    for (const UploadFile &file : files)
        names << file.name;
    // The names are copied into the callback, so later changes to the file list do not affect the
    // export. The time in milliseconds keeps suggested file names apart.
    return exportNameList(this, view, QStringLiteral("超过20M_%1.txt").arg(Clock::instance().nowMs()),
                          [names] { return names; });
}
