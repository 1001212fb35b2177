#pragma once

#include "controller/controller.h"
#include "filetools/folder_listing.h"
#include "filetools/safe_file_ops.h"
#include "platform/native_file.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

// One photo of a batch.
struct CompressItem
{
    enum Status
    {
        Waiting = 0,
        Compressing = 1,
        Done = 2,
        Failed = 3 // could not be read, decoded or written; handled all the same
    };

    QString file;      // full path, as shown (named as its folder's listing names it)
    QByteArray native; // the path's own bytes, when its name is not UTF-8
    // The folder it was found in, as listed, and its entry there: the run
    // opens that folder again and reads the entry in it, whatever the path
    // leads to by then.
    Listed folder;
    QByteArray entry;
    int status = Waiting;
    qint64 maxPixels = 5'000'000;
    int quality = 75;
    QString error;      // why it failed
    QString outputName; // its name in "压缩图" once done
    bool renamed = false;

    // The file as text that leads back to its bytes: its thumbnail's source.
    [[nodiscard]] QString source() const { return native.isEmpty() ? file : NativeFile::pathText(native); }
};

// The batch compress tool: photos, settings, destination, and a run that
// keeps at most `parallel` photos in the workers.
class CompressToolController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompressToolController)
public:
    enum Status
    {
        Closed = -1,
        Idle = 0,
        Running = 1,
        Finished = 2
    };

    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 20;
    static constexpr int kMinParallel = 1;
    static constexpr int kMaxParallel = 10;

    explicit CompressToolController(QObject *context = nullptr);
    ~CompressToolController() override;

    void onClose() override;

    [[nodiscard]] const QList<CompressItem> &items() const { return m_items; }
    [[nodiscard]] static const QList<QPair<QString, int>> &qualityList();
    [[nodiscard]] int quality() const { return m_quality; }
    [[nodiscard]] int size() const { return m_size; }
    [[nodiscard]] int parallel() const { return m_parallel; }
    [[nodiscard]] const std::optional<QString> &desPath() const { return m_desPath; }
    [[nodiscard]] int status() const { return m_status; }
    // Done photos (the header's count of completed ones).
    [[nodiscard]] int getCompletedCount() const { return countOf(CompressItem::Done); }
    [[nodiscard]] int failedCount() const { return countOf(CompressItem::Failed); }
    [[nodiscard]] int compressingCount() const { return countOf(CompressItem::Compressing); }
    [[nodiscard]] int renamedCount() const;
    // Moved on when photos are added or removed (the grid reloads then).
    [[nodiscard]] quint64 itemsRevision() const { return m_itemsRevision; }

    // Adding photos (only while the batch is empty and idle): chosen files,
    // each one's folder looked at now (blocking; the views list on a worker).
    void push(const QStringList &files);
    // Photos found in a folder, or chosen, with their folders as listed.
    void pushListed(const QList<ListedPhoto> &photos);
    QCoro::Task<> chooseFolder();
    QCoro::Task<> chooseFiles();
    QCoro::Task<> drop(QStringList paths);
    void remove(int index); // the tile's "删除", idle only

    // Settings (idle only; clamped to their ranges).
    void setQuality(int quality);
    void setSize(int size);
    void setParallel(int parallel);
    QCoro::Task<> selectDesPath();

    // "开始压缩": the refusals, then the run.
    QCoro::Task<> start();
    // One step of the scheduler: fills every free slot with a waiting photo.
    void compress();
    // "查看压缩图": the destination, which holds "压缩图"; says in the
    // window where it is when nothing opens it.
    void openOutputFolder();

signals:
    // One photo's status moved (the grid repaints that tile).
    void itemChanged(int index);

private:
    [[nodiscard]] int countOf(int itemStatus) const;
    [[nodiscard]] bool canAdd() const { return m_status == Idle && m_items.isEmpty(); }
    QCoro::Task<> compressItem(int index);
    void finishIfDone();
    QCoro::Task<> finish();

    QList<CompressItem> m_items;
    int m_quality = 75;
    int m_size = 5;
    int m_parallel = 3;
    std::optional<QString> m_desPath;
    SafeFileOps::Folder m_outFolder; // "压缩图", held open while the run writes into it
    QList<SourcePhoto> m_sources;    // the items' photos, their folders held while the run reads them
    int m_status = Idle;
    quint64 m_itemsRevision = 0;
};
