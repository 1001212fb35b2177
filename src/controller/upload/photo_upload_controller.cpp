/*
 * Holds the photos picked for one upload, with their quality and size settings, and turns them
 * into queue items. An UploadKind supplies the presets, limits and storage keys, so the same
 * controller serves several sorts of upload. File lengths are measured on a worker pool and cached
 * by path; an upload waits for them, refuses if one is unreadable, then builds the items and
 * passes them to the registered UploadController. The draft variant adds selection by path for
 * batch removal, and a combo cover is queued by a free function that needs no photo controller.
 */
#include "controller/upload/photo_upload_controller.h"

#include "controller/controller_registry.h"
#include "controller/upload/upload_controller.h"
#include "imaging/work_pools.h"
#include "platform/kv_store.h"
#include "utils/clamped_int.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace {

// Shared by the final and port kinds, and by combo through its copy of port.
const QString kFinalQualityTip = QStringLiteral("照片质量影响上传速度、小程序的加载速度。质量越高，速度越慢。");
const QString kFinalSizeTip = QStringLiteral("照片尺寸影响上传速度、小程序的加载速度。尺寸越大，速度越慢。");
const QList<QPair<QString, int>> kPresets{
    {QStringLiteral("低"), 60}, {QStringLiteral("中"), 75}, {QStringLiteral("高"), 90}};

using Lengths = QHash<QString, qint64>;

// Stats each path (the disk may be slow or remote): -1 when it cannot be read.
Lengths measure(const QStringList &paths)
{
    Lengths out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A folder or a missing path also gives -1, while an empty readable file gives 0 and
        // counts as measured.
        out.insert(path, info.isFile() && info.isReadable() ? info.size() : -1);
    }
    return out;
}

// The name is the last part of the path.
QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

const UploadKind &UploadKind::draft()
{
    static const UploadKind k{
        .type = UploadItem::Draft,
        .qualityList = kPresets,
        .defaultQuality = 75,
        .defaultSize = 2,
        .minSize = 1,
        .maxSize = 5,
        .qualityKey = QStringLiteral("draftCompressQuality"),
        .sizeKey = QStringLiteral("draftCompressSize"),
        .sizeHint = QStringLiteral("最高500万像素"),
        .qualityTip = QStringLiteral("照片质量影响上传速度、小程序选片时的加载速度。质量越高，速度越慢。"),
        .sizeTip = QStringLiteral("照片尺寸影响上传速度、小程序选片时的加载速度。尺寸越大，速度越慢。"),
        .removeText = QStringLiteral("移除"),
        .thumbWidth = 300,
    };
    return k;
}

const UploadKind &UploadKind::final()
{
    // The default size of 100 lies outside the 5 to 40 range on purpose: it goes with quality 100,
    // "原图", and initCompressParam widens its upper bound to let it through.
    static const UploadKind k{
        .type = UploadItem::Final,
        .qualityList = kPresets + QList<QPair<QString, int>>{{QStringLiteral("原图"), 100}},
        .defaultQuality = 100,
        .defaultSize = 100,
        .minSize = 5,
        .maxSize = 40,
        .qualityKey = QStringLiteral("finalCompressQuality"),
        .sizeKey = QStringLiteral("finalCompressSize"),
        .sizeHint = QStringLiteral("最高4000万像素"),
        .qualityTip = kFinalQualityTip,
        .sizeTip = kFinalSizeTip,
        .removeText = QStringLiteral("删除"),
        .thumbWidth = 200,
    };
    return k;
}

const UploadKind &UploadKind::port()
{
    static const UploadKind k{
        .type = UploadItem::Port,
        .qualityList = kPresets,
        .defaultQuality = 75,
        .defaultSize = 5,
        .minSize = 2,
        .maxSize = 8,
        .qualityKey = QStringLiteral("portCompressQuality"),
        .sizeKey = QStringLiteral("portCompressSize"),
        .sizeHint = QStringLiteral("最高800万像素"),
        .qualityTip = kFinalQualityTip,
        .sizeTip = kFinalSizeTip,
        .removeText = QStringLiteral("删除"),
        .thumbWidth = 200,
    };
    return k;
}

const UploadKind &UploadKind::combo()
{
    static const UploadKind k = [] {
        // Starts from port's values, so a change to port's presets, limits or texts reaches combo
        // too; the separate keys keep the two kinds' stored choices apart.
        UploadKind c = UploadKind::port();
        c.type = UploadItem::Combo;
        c.qualityKey = QStringLiteral("comboCompressQuality");
        c.sizeKey = QStringLiteral("comboCompressSize");
        return c;
    }();
    return k;
}

// Quality and size hold the kind's defaults until initCompressParam replaces them with stored
// values.
PhotoUploadController::PhotoUploadController(const UploadKind &kind, UploadTarget target, const QStringList &paths,
                                             QObject *context)
    : m_kind(kind)
    , m_target(std::move(target))
    , m_quality(kind.defaultQuality)
    , m_size(kind.defaultSize)
{
    setContext(context);
    for (const QString &path : paths)
        m_files.append({path, nameOf(path)});
}

PhotoUploadController::~PhotoUploadController() = default;

void PhotoUploadController::onInit()
{
    // The badges and the hover layer want the lengths soon; nobody waits here.
    ensureLengths();
}

void PhotoUploadController::onReady()
{
    initCompressParam();
}

std::optional<qint64> PhotoUploadController::lengthOf(const QString &path) const
{
    // Three outcomes to tell apart: nothing when the path has not been measured, -1 when it could
    // not be read, otherwise its size in bytes.
    const auto it = m_lengths.constFind(path);
    return it == m_lengths.constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

void PhotoUploadController::initCompressParam()
{
    const KvStore &store = KvStore::instance();
    // A key that was never stored leaves the current value alone.
    if (store.contains(m_kind.qualityKey))
        m_quality = clampedInt(store.number(m_kind.qualityKey, m_quality), 1, 100);
    // For the final kind the bounds are 5 and 100, since its default exceeds its maximum of 40;
    // for draft they are 1 and 5.
    if (store.contains(m_kind.sizeKey))
        m_size = clampedInt(store.number(m_kind.sizeKey, m_size), m_kind.minSize,
                            std::max(m_kind.maxSize, m_kind.defaultSize));
    update();
}

void PhotoUploadController::setQuality(int quality)
{
    m_quality = quality;
    update();
    KvStore::instance().setValue(m_kind.qualityKey, m_quality);
}

void PhotoUploadController::setSize(double megapixels)
{
    // Fractions are cut off, so 7.9 becomes 7, and a move within the same whole megapixel causes
    // no update. The value is not stored here; storeSize does that.
    const int size = int(std::trunc(megapixels));
    if (size == m_size)
        return;
    m_size = size;
    update();
}

void PhotoUploadController::storeSize()
{
    KvStore::instance().setValue(m_kind.sizeKey, m_size);
}

void PhotoUploadController::setSizeFromBox(int units)
{
    // The box counts in hundredths of a megapixel and the division drops the rest: 850 gives 8.
    // Unlike setSize, this stores the result at once.
    m_size = units / 100;
    update();
    storeSize();
}

void PhotoUploadController::storeQualityAndSize()
{
    KvStore::instance().setValue(m_kind.qualityKey, m_quality);
    KvStore::instance().setValue(m_kind.sizeKey, m_size);
}

void PhotoUploadController::deleteAt(int index)
{
    removeFiles({index});
}

void PhotoUploadController::removeFiles(const QList<int> &indexes)
{
    QList<int> sorted = indexes;
    // Highest index first, so a removal does not shift the ones still to come: for {1, 3}, 3 goes
    // and 1 still names the same file. The indexes must be distinct, as a repeated one would take
    // out the next file as well.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    bool any = false;
    for (const int i : sorted) {
        if (i >= 0 && i < m_files.size()) {
            m_files.removeAt(i);
            any = true;
        }
    }
    // The revision moves only when a file was really removed; indexes out of range are ignored.
    if (!any)
        return;
    ++m_filesRevision;
    update();
}

QCoro::Task<bool> PhotoUploadController::ensureLengths()
{
    QPointer<PhotoUploadController> self(this);
    // Only paths missing from the cache are measured. One cached as -1 is not tried again, so it
    // keeps the result false while its file stays in the list.
    QStringList unknown;
    for (const UploadFile &file : std::as_const(m_files)) {
        if (!m_lengths.contains(file.path))
            unknown << file.path;
    }
    if (!unknown.isEmpty()) {
        QFuture<Lengths> job = onFilePool(&measure, unknown);
        const Lengths measured = co_await job;
        if (!self)
            co_return false;
        // Merged rather than assigned, so lengths from earlier or overlapping calls are kept.
        self->m_lengths.insert(measured);
        Q_EMIT self->lengthsKnown();
        self->update();
    }
    // Walks the list as it is now, so a file removed during the wait no longer counts; an empty
    // list gives true.
    for (const UploadFile &file : std::as_const(self->m_files)) {
        if (self->m_lengths.value(file.path, -1) < 0)
            co_return false;
    }
    co_return true;
}

UploadItemPtr PhotoUploadController::makeItem(const UploadFile &file, qint64 length) const
{
    auto item = std::make_shared<UploadItem>();
    item->type = m_kind.type;
    item->target = m_target;
    item->name = file.name;
    item->file = file.path;
    item->fileSize = length;
    item->quality = m_quality;
    // Megapixels to pixels, widened before multiplying so the product is not computed in int: a
    // size of 2 gives 2,000,000.
    item->maxPixels = qint64(m_size) * 1'000'000;
    item->status = UploadStatus::wait;
    return item;
}

bool PhotoUploadController::handOver(const QList<UploadItemPtr> &items)
{
    auto *queue = ControllerRegistry::instance().find<UploadController>();
    // Without an open queue nothing is added and handedOver is not emitted, so the caller can tell
    // from false that the photos are still its own.
    if (!queue || queue->isClosed())
        return false;
    queue->addList(items);
    Q_EMIT handedOver();
    return true;
}

QCoro::Task<bool> PhotoUploadController::upload()
{
    QPointer<PhotoUploadController> self(this);
    if (m_files.isEmpty())
        co_return false;
    const bool readable = co_await ensureLengths();
    // Emptiness is tested again because files may be removed during the wait, and ensureLengths
    // reports true for an empty list.
    if (!self || !readable || self->m_files.isEmpty())
        co_return false;
    QList<UploadItemPtr> items;
    for (const UploadFile &file : std::as_const(self->m_files))
        items << self->makeItem(file, self->m_lengths.value(file.path));
    co_return self->handOver(items);
}

void PhotoDraftUploadController::setBatchEdit(bool on)
{
    if (m_isBatchEdit == on)
        return;
    m_isBatchEdit = on;
    update();
}

void PhotoDraftUploadController::toggleSelected(const QString &path)
{
    // removeOne reports whether the path was there, so one call both tests and deselects.
    if (!m_selectedFiles.removeOne(path))
        m_selectedFiles.append(path);
    update();
}

void PhotoDraftUploadController::deleteSelected()
{
    // Selected paths are turned into indexes before the selection is cleared; a path listed twice
    // yields both of its entries.
    QList<int> indexes;
    for (int i = 0; i < m_files.size(); ++i) {
        if (m_selectedFiles.contains(m_files.at(i).path))
            indexes << i;
    }
    m_selectedFiles.clear();
    m_isBatchEdit = false;
    removeFiles(indexes);
    // Still needed when nothing was selected: removeFiles then returns without an update, though
    // batch mode has just been switched off.
    update();
}

void PhotoDraftUploadController::deleteAt(int index)
{
    // Deselected first, while the index still leads to this file's path; otherwise the selection
    // would keep a path that has left the list.
    if (index >= 0 && index < m_files.size())
        m_selectedFiles.removeOne(m_files.at(index).path);
    PhotoUploadController::deleteAt(index);
}

// Measures the cover itself and uses the fixed cover quality and pixel limit instead of the stored
// combo settings. The parameters are taken by value because they are used after the wait, when the
// caller's own may be gone.
QCoro::Task<bool> uploadComboCover(UploadTarget combo, QString path)
{
    QFuture<Lengths> job = onFilePool(&measure, QStringList{path});
    const Lengths measured = co_await job;
    const qint64 length = measured.value(path, -1);
    // Looked up after the wait, so a queue closed during the measuring is noticed.
    auto *queue = ControllerRegistry::instance().find<UploadController>();
    if (length < 0 || !queue || queue->isClosed())
        co_return false;
    auto item = std::make_shared<UploadItem>();
    item->type = UploadItem::Combo;
    item->target = std::move(combo);
    item->name = nameOf(path);
    item->file = path;
    item->fileSize = length;
    item->quality = kCoverQuality;
    item->maxPixels = kCoverMaxPixels;
    item->isCover = true;
    queue->addList({item});
    co_return true;
}
