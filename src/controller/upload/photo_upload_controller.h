#pragma once

#include "controller/controller.h"
#include "controller/upload/upload_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// What sets one kind of upload dialog apart: the item type, the presets, the
// defaults, the size range (megapixels), the stored keys and the texts.
struct UploadKind
{
    int type = UploadItem::Draft;
    QList<QPair<QString, int>> qualityList;
    int defaultQuality = 75;
    int defaultSize = 2;
    int minSize = 1;
    int maxSize = 5;
    QString qualityKey;
    QString sizeKey;
    QString sizeHint;
    QString qualityTip;
    QString sizeTip;
    QString removeText; // the button on a photo under the pointer
    int thumbWidth = 200;

    static const UploadKind &draft();
    static const UploadKind & final();
    static const UploadKind &port();
    static const UploadKind &combo();
};

// One chosen file: its path, its name and its length once known.
struct UploadFile
{
    QString path;
    QString name;
};

// The shared state of the four upload dialogs: the chosen files, the quality
// and the largest size (both remembered per kind), and the hand-over of the
// batch to the queue. File lengths are measured once, off the UI loop, and
// kept; the views read them from here, never from the disk.
class PhotoUploadController : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoUploadController)
public:
    PhotoUploadController(const UploadKind &kind, UploadTarget target, const QStringList &paths,
                          QObject *context = nullptr);
    ~PhotoUploadController() override;

    void onInit() override;
    void onReady() override;

    [[nodiscard]] const UploadKind &kind() const { return m_kind; }
    [[nodiscard]] const UploadTarget &target() const { return m_target; }
    [[nodiscard]] const QList<UploadFile> &files() const { return m_files; }
    [[nodiscard]] int quality() const { return m_quality; }
    [[nodiscard]] int size() const { return m_size; }
    // The measured length of `path`: absent while unknown, -1 when unreadable.
    [[nodiscard]] std::optional<qint64> lengthOf(const QString &path) const;
    // Moved on when files are removed (the grid reloads then).
    [[nodiscard]] quint64 filesRevision() const { return m_filesRevision; }

    // Reads the stored quality and size; each present value replaces the default.
    void initCompressParam();
    // A preset was chosen: stored at once.
    virtual void setQuality(int quality);
    // The slider while dragged: not stored.
    void setSize(double megapixels);
    // The end of a drag: stores the size.
    void storeSize();
    // The size box: units of ten thousand pixels; stored at once.
    void setSizeFromBox(int units);
    // Takes the file at `index` out of the batch.
    virtual void deleteAt(int index);

    // The hand-over: every file becomes an item of the queue, which starts
    // it shortly. False, and nothing handed over, when there is no file or a
    // file's length cannot be read; true when the dialog may close.
    virtual QCoro::Task<bool> upload();

    // The file lengths, measured once (a worker stats every file not yet
    // known); false when one cannot be read.
    QCoro::Task<bool> ensureLengths();

signals:
    // The batch went to the queue: the view closes the dialog.
    void handedOver();
    // A file's length became known (badges, hover sizes).
    void lengthsKnown();

protected:
    void removeFiles(const QList<int> &indexes);
    [[nodiscard]] UploadItemPtr makeItem(const UploadFile &file, qint64 length) const;
    void storeQualityAndSize();
    // Hands the items to the queue; false when it is not there.
    bool handOver(const QList<UploadItemPtr> &items);

    const UploadKind &m_kind;
    UploadTarget m_target;
    QList<UploadFile> m_files;
    int m_quality;
    int m_size;
    QHash<QString, qint64> m_lengths;
    quint64 m_filesRevision = 0;
};

// Drafts of a project: the only kind with batch removal.
class PhotoDraftUploadController final : public PhotoUploadController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoDraftUploadController)
public:
    PhotoDraftUploadController(UploadTarget project, const QStringList &paths, QObject *context = nullptr)
        : PhotoUploadController(UploadKind::draft(), std::move(project), paths, context)
    {}

    [[nodiscard]] bool isBatchEdit() const { return m_isBatchEdit; }
    // Paths, in the order they were selected.
    [[nodiscard]] const QStringList &selectedFiles() const { return m_selectedFiles; }
    [[nodiscard]] bool isSelected(const QString &path) const { return m_selectedFiles.contains(path); }

    // "批量编辑" on; "取消" off (the selection stays).
    void setBatchEdit(bool on);
    void toggleSelected(const QString &path);
    // Removes the selected files, empties the selection, leaves batch editing.
    void deleteSelected();
    void deleteAt(int index) override;

private:
    bool m_isBatchEdit = false;
    QStringList m_selectedFiles;
};

class PhotoPortUploadController final : public PhotoUploadController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoPortUploadController)
public:
    PhotoPortUploadController(UploadTarget portfolio, const QStringList &paths, QObject *context = nullptr)
        : PhotoUploadController(UploadKind::port(), std::move(portfolio), paths, context)
    {}
};

class PhotoComboUploadController final : public PhotoUploadController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoComboUploadController)
public:
    PhotoComboUploadController(UploadTarget combo, const QStringList &paths, QObject *context = nullptr)
        : PhotoUploadController(UploadKind::combo(), std::move(combo), paths, context)
    {}
};

// The package cover: one picture at quality 80 within 3,000,000 pixels,
// registered as the package's cover. False when its length cannot be read
// or the queue is not there.
inline constexpr int kCoverQuality = 80;
inline constexpr qint64 kCoverMaxPixels = 3'000'000;
QCoro::Task<bool> uploadComboCover(UploadTarget combo, QString path);
