/*
 * Compresses a batch of photos on worker threads while the batch's state stays on the event loop.
 * Photos enter through pushListed(), each with the folder it was listed in. start() opens those
 * folders and the output folder, then compress() and compressItem() call each other in turn until
 * no photo waits, and finish() checks that the outputs are still in place. m_status decides what
 * is allowed at each point. The coroutines hold a QPointer to the controller, because it can be
 * destroyed or closed while they are suspended.
 */
#include "controller/tools/compress_tool_controller.h"

#include "controller/tools/tool_choices.h"
#include "filetools/compress_output.h"
#include "filetools/folder_listing.h"
#include "filetools/plain_folder.h"
#include "imaging/tool_compress.h"
#include "imaging/work_pools.h"
#include "platform/file_dialogs.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

// What a drop gives: dropped folders their photos, dropped files themselves;
// or why a dropped path cannot be used.
struct Dropped
{
    QList<ListedPhoto> photos;
    QString refusal;
};

// Runs on the file pool, since listing a dropped folder reads the disk. Folders are expanded in
// place, so the photos follow the order of the dropped paths. Both fields can be filled at once;
// drop() looks at the refusal first.
Dropped readDrop(const QStringList &paths)
{
    const DroppedPaths dropped = readDroppedPaths(paths);
    Dropped out{{}, dropped.refusal};
    for (const DroppedPath &p : dropped.photos)
        out.photos << (p.folder ? listPhotosIn(p.path).photos : listFiles({p.path}));
    return out;
}

const QString kOutputGone = QStringLiteral("“压缩图”文件夹已不在原位置");

} // namespace

CompressToolController::CompressToolController(QObject *context)
{
    setContext(context);
}

CompressToolController::~CompressToolController() = default;

// Doubles as the list of values setQuality() accepts. 75, the quality a new controller starts
// with, is among them, so the initial setting matches a label.
const QList<QPair<QString, int>> &CompressToolController::qualityList()
{
    static const QList<QPair<QString, int>> list{
        {QStringLiteral("低"), 60}, {QStringLiteral("中"), 75}, {QStringLiteral("高"), 90}};
    return list;
}

void CompressToolController::onClose()
{
    // Photos already in a worker still finish and are written; no new one starts.
    m_status = Closed;
}

// Counted afresh from the items at each call, so there is no separate counter to keep in step when
// a status changes.
int CompressToolController::countOf(int itemStatus) const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
                             [itemStatus](const CompressItem &i) { return i.status == itemStatus; }));
}

int CompressToolController::renamedCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const CompressItem &i) { return i.renamed; }));
}

void CompressToolController::push(const QStringList &files)
{
    if (canAdd())
        pushListed(listFiles(files));
}

// Fills the batch in one go: once m_items holds a photo canAdd() is false, so a second call adds
// nothing until the batch is empty again. The test is repeated here because callers may have been
// suspended on a worker since they last asked.
void CompressToolController::pushListed(const QList<ListedPhoto> &photos)
{
    if (!canAdd() || photos.isEmpty())
        return;
    for (const ListedPhoto &photo : photos) {
        CompressItem item;
        item.file = photo.file.path;
        // The bytes are kept just where encoding the shown path would not give them back; an empty
        // native tells source() to use the shown path.
        if (photo.file.native != QFile::encodeName(photo.file.path))
            item.native = photo.file.native;
        item.folder = photo.folder;
        item.entry = photo.name;
        item.quality = m_quality;
        // The size setting counts millions of pixels, so 5 becomes 5,000,000. start() sets this
        // and the quality again from the settings of that moment.
        item.maxPixels = qint64(m_size) * 1'000'000;
        m_items << item;
    }
    ++m_itemsRevision;
    update();
}

QCoro::Task<> CompressToolController::chooseFolder()
{
    if (!canAdd())
        co_return;
    QPointer<CompressToolController> self(this);
    // The leading :: is needed: inside the class the plain name would find this member function
    // instead of the free one.
    QCoro::Task<std::optional<QString>> choosing = ::chooseFolder(this, [this] { return canAdd(); });
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    // Listing happens on a worker and takes time, during which a drop may have filled the batch or
    // the dialog may have closed, hence the second canAdd() below.
    const ListedPhotos listed = co_await onFilePool(&listPhotosIn, *folder);
    if (!self || !canAdd())
        co_return;
    if (listed.photos.isEmpty()) {
        if (isMounted())
            shell().notify(context(), {.content = listed.error.isEmpty() ? QStringLiteral("未找到任何相应的图片文件")
                                                                         : listed.error,
                                       .severity = Shell::Severity::Warning});
        co_return;
    }
    pushListed(listed.photos);
}

QCoro::Task<> CompressToolController::chooseFiles()
{
    if (!canAdd())
        co_return;
    QPointer<CompressToolController> self(this);
    QCoro::Task<QStringList> choosing = ::chooseFiles(this, FileFilter::images(), [this] { return canAdd(); });
    const QStringList chosen = co_await std::move(choosing);
    if (!self || chosen.isEmpty())
        co_return;
    const QList<ListedPhoto> photos = co_await onFilePool(&listFiles, chosen);
    if (self)
        pushListed(photos);
}

QCoro::Task<> CompressToolController::drop(QStringList paths)
{
    if (!canAdd())
        co_return;
    QPointer<CompressToolController> self(this);
    const Dropped dropped = co_await onFilePool(&readDrop, paths);
    if (!self)
        co_return;
    // One unusable path turns down the whole drop: photos that were listed beside it are not
    // added.
    if (!dropped.refusal.isEmpty()) {
        if (isMounted())
            shell().notify(context(), {.content = dropped.refusal, .severity = Shell::Severity::Warning, .seconds = 5});
        co_return;
    }
    pushListed(dropped.photos);
}

// Later photos move down by one index. A run refers to photos by index, in compressItem(),
// m_sources and itemChanged(), which is why removal belongs to the idle state.
void CompressToolController::remove(int index)
{
    if (m_status != Idle || index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    ++m_itemsRevision;
    update();
}

void CompressToolController::setQuality(int quality)
{
    if (m_status != Idle)
        return;
    // A value that is not in the list is ignored and the present quality stays: 90 is taken, 80
    // changes nothing.
    for (const auto &[label, value] : qualityList()) {
        if (value == quality) {
            m_quality = quality;
            update();
            return;
        }
    }
}

void CompressToolController::setSize(int size)
{
    if (m_status != Idle)
        return;
    // Out-of-range values are pulled to the nearest bound rather than refused: 0 becomes 1 and 25
    // becomes 20.
    m_size = std::clamp(size, kMinSize, kMaxSize);
    update();
}

void CompressToolController::setParallel(int parallel)
{
    if (m_status != Idle)
        return;
    // The lower bound of 1 matters to compress(): with 0 slots its loop would start no photo and
    // the run would never reach finish().
    m_parallel = std::clamp(parallel, kMinParallel, kMaxParallel);
    update();
}

QCoro::Task<> CompressToolController::selectDesPath()
{
    if (m_status != Idle)
        co_return;
    QPointer<CompressToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing = ::chooseFolder(this, [this] { return m_status == Idle; });
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    m_desPath = *folder;
    update();
}

QCoro::Task<> CompressToolController::start()
{
    if (m_status != Idle)
        co_return;
    if (m_items.isEmpty()) {
        shell().notify(context(),
                       {.content = QStringLiteral("没有需要压缩的图片"), .severity = Shell::Severity::Warning});
        co_return;
    }
    if (!m_desPath) {
        shell().notify(context(),
                       {.content = QStringLiteral("未选择压缩图片保存的位置"), .severity = Shell::Severity::Warning});
        co_return;
    }
    const QString outDir = QDir(*m_desPath).filePath(kCompressFolderName);
    // One entry per item, in the items' order, because compressItem() looks up its source photo by
    // the item's own index.
    QList<ListedPhoto> photos;
    photos.reserve(m_items.size());
    for (const CompressItem &item : std::as_const(m_items))
        photos.append({{item.file, item.native}, item.folder, item.entry, true});
    QPointer<CompressToolController> self(this);
    RunFolders prepared = co_await onFilePool(&openRunFolders, outDir, photos);
    // The status is still Idle while the folders are being opened, so a second start() can get
    // this far too. Whichever resumes first sets Running, and the other leaves here.
    if (!self || m_status != Idle)
        co_return;
    // The photos were found in a folder that another has replaced since (or
    // its card was taken out and another put in), or that cannot be read
    // now: its files of the same names are not the ones shown. They leave
    // the batch, so that the photographer can choose them again at once.
    if (!prepared.sources.ok()) {
        const Listed refused = prepared.sources.refused;
        // When a folder is named, its photos alone leave the batch. When none is named the test
        // holds for each item and the batch is emptied, which makes canAdd() true again.
        if (m_items.removeIf([&refused](const CompressItem &i) { return !refused || i.folder == refused; }) > 0)
            ++m_itemsRevision;
        update();
        shell().notify(context(), {.content = prepared.sources.replaced ? QStringLiteral("照片所在") + kFolderReplaced +
                                                                              QStringLiteral("，请重新导入照片")
                                                                        : prepared.sources.refusal,
                                   .severity = Shell::Severity::Warning});
        co_return;
    }
    FolderOpening opened = std::move(prepared.out);
    if (!opened.ok()) {
        shell().notify(context(), {.title = QStringLiteral("无法写入压缩图"), .content = opened.error});
        co_return;
    }
    m_outFolder = std::move(opened.folder);
    m_sources = std::move(prepared.sources.photos);
    // Settings may have changed since the photos were added: one added at quality 75 is compressed
    // at 90 if that was chosen before the start.
    for (CompressItem &item : m_items) {
        item.quality = m_quality;
        item.maxPixels = qint64(m_size) * 1'000'000;
    }
    m_status = Running;
    update();
    compress();
}

// With 3 slots and 5 photos, three start at once; each one that ends calls this again and takes
// the next. The loop relies on compressItem() running at once up to its co_await: that marks the
// photo Compressing, so the next search passes over it and the count rises.
void CompressToolController::compress()
{
    if (m_status != Running)
        return;
    // Statuses change only on this loop, so counting them needs no lock.
    while (compressingCount() < m_parallel) {
        const auto next = std::find_if(m_items.cbegin(), m_items.cend(),
                                       [](const CompressItem &i) { return i.status == CompressItem::Waiting; });
        if (next == m_items.cend())
            return;
        compressItem(int(next - m_items.cbegin()));
    }
}

QCoro::Task<> CompressToolController::compressItem(int index)
{
    CompressItem &item = m_items[index];
    item.status = CompressItem::Compressing;
    Q_EMIT itemChanged(index);
    update();
    // The worker receives copies of the job, the source photo and the folder handle and touches
    // nothing of the controller, so it can finish after the controller is gone.
    const ToolCompressJob job{item.file, item.quality, item.maxPixels, item.native};
    const SourcePhoto photo = m_sources.value(index);
    QPointer<CompressToolController> self(this);
    // A named future: GCC 12 destroys a temporary of a co_await expression
    // twice, which would let go of the run's folders once too often.
    QFuture<CompressOutcome> compressing =
        onCompressToolPool([job, photo, folder = m_outFolder] { return compressInto(job, photo, *folder); });
    const CompressOutcome outcome = co_await compressing;
    if (!self || index >= m_items.size())
        co_return;
    // Looked up again by index, since a reference taken before the suspension may no longer point
    // into the list.
    CompressItem &done = m_items[index];
    done.status = outcome.ok ? CompressItem::Done : CompressItem::Failed;
    done.error = outcome.error;
    done.outputName = outcome.writtenName;
    done.renamed = outcome.renamed;
    Q_EMIT itemChanged(index);
    update();
    // After a close the outcome is still recorded on its item, but no further photo is started and
    // finish() is not called.
    if (m_status != Running)
        co_return;
    finishIfDone();
    compress();
}

// Failed photos count as handled: with 5 photos, 4 done and 1 failed end the run. The test of
// m_outFolder keeps finish() from starting twice, because finish() empties it straight away.
void CompressToolController::finishIfDone()
{
    if (getCompletedCount() + failedCount() < m_items.size() || !m_outFolder)
        return;
    finish();
}

QCoro::Task<> CompressToolController::finish()
{
    // Looked at on a worker: a destination on a network mount that hangs
    // must not hold the window.
    QPointer<CompressToolController> self(this);
    // The handles move out of the controller and into the worker's job, so the controller no
    // longer holds the folders open once the run is over.
    SafeFileOps::Folder out = std::exchange(m_outFolder, {});
    QList<SourcePhoto> sources = std::exchange(m_sources, {});
    QFuture<OutputsAfterRun> looking = onFilePool(&outputsAfterRun, std::move(out), std::move(sources));
    const OutputsAfterRun after = co_await looking;
    const QString &lost = after.lost;
    if (!self || m_status != Running)
        co_return;
    // Finished once it is known where the outputs are.
    m_status = Finished;
    update();
    // A lost output folder is reported in place of the failure count below, so a run ends with at
    // most one notice.
    if (!lost.isEmpty()) {
        // The photos were written, but not where the photographer will look:
        // a folder moved keeps them (the notice says where); one taken away
        // with its card does not, and no photo is told done.
        for (qsizetype i = 0; i < m_items.size() && !after.found; ++i) {
            CompressItem &item = m_items[i];
            if (item.status != CompressItem::Done)
                continue;
            item.status = CompressItem::Failed;
            item.error = kOutputGone;
            Q_EMIT itemChanged(int(i));
        }
        update();
        if (isMounted())
            shell().notify(context(), {.title = kOutputGone, .content = lost, .severity = Shell::Severity::Warning});
        co_return;
    }
    if (!isMounted())
        co_return;
    if (const int failed = failedCount(); failed > 0) {
        // The count above is not zero, so the search is sure to find a photo and first can be
        // dereferenced.
        const auto first = std::find_if(m_items.cbegin(), m_items.cend(),
                                        [](const CompressItem &i) { return i.status == CompressItem::Failed; });
        shell().notify(context(), {.title = QStringLiteral("%1张照片压缩失败").arg(failed),
                                   .content = QFileInfo(first->file).fileName() + QStringLiteral("：") + first->error,
                                   .severity = Shell::Severity::Warning,
                                   .seconds = 4});
    }
}

void CompressToolController::openOutputFolder()
{
    if (m_desPath)
        openResultFolder(*this, *m_desPath, QDir(*m_desPath).filePath(kCompressFolderName));
}
