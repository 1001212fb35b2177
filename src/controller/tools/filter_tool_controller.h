#pragma once

#include "controller/controller.h"
#include "filetools/file_names.h"
#include "filetools/plain_folder.h"
#include "filetools/safe_file_ops.h"
#include "filetools/split_run.h"
#include "filetools/split_transfer.h"
#include "model/local_photo.h"
#include "model/photo_draft.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

// The quick split: which names to look for, in which folder, of which type,
// and the copy or move of the matched files into "已分片" of the destination.
// Its only view is the split dialog, which registers it by type.
class FilterToolController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterToolController)
public:
    // What the dialog was opened with; every input may be absent.
    struct Inputs
    {
        std::optional<QList<PhotoDraft>> drafts;      // a project's picked drafts
        std::optional<qint64> projectId;              // the project those drafts belong to
        std::optional<QList<LocalPhoto>> localPhotos; // the picks of a local picking run
        std::optional<QString> srcPath;               // the folder of the originals
        std::optional<QString> desPath;               // where "已分片" goes
    };

    enum Status
    {
        Closed = -1,
        Idle = 0,
        Running = 1,
        Done = 2
    };

    static inline const QString kDesTypeKey = QStringLiteral("filterToolDesType");
    static inline const QString kTipsShownKey = QStringLiteral("hasShowFilterToolDialog");
    static constexpr auto kFirstMatchDelay = std::chrono::milliseconds(300);
    static constexpr auto kTipsDelay = std::chrono::milliseconds(500);
    // A run's end notice stays this long; the page keeps saying it after.
    static constexpr int kEndNoticeSeconds = 5;

    FilterToolController(QObject *context, Inputs inputs);
    ~FilterToolController() override;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // State.
    [[nodiscard]] const QStringList &nameList() const { return m_nameList; }
    [[nodiscard]] const QStringList &matchList() const { return m_matchList; }
    [[nodiscard]] const std::optional<QString> &srcPath() const { return m_srcPath; }
    [[nodiscard]] const std::optional<QString> &desPath() const { return m_desPath; }
    [[nodiscard]] const std::optional<QString> &srcName() const { return m_srcName; }
    [[nodiscard]] FileNames::TargetType desType() const { return m_desType; }
    [[nodiscard]] TransferMode filterType() const { return m_filterType; }
    [[nodiscard]] bool needRemark() const { return m_needRemark; }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] const QString &unmatchedText() const { return m_unmatchedText; }
    [[nodiscard]] int unmatchedCount() const { return m_unmatchedCount; }
    // Files of the last run that were not transferred, with the reason.
    [[nodiscard]] const QList<QPair<QString, QString>> &failures() const { return m_failures; }
    [[nodiscard]] bool hasDrafts() const { return m_inputs.drafts.has_value(); }
    [[nodiscard]] bool hasSourceRecords() const { return m_inputs.drafts || m_inputs.localPhotos; }
    // Moved on whenever the names or the matches change (views reload their lists then).
    [[nodiscard]] quint64 namesRevision() const { return m_namesRevision; }
    [[nodiscard]] quint64 matchRevision() const { return m_matchRevision; }
    [[nodiscard]] bool isMatching() const { return m_matching > 0; }

    // Sources of names.
    void initNameList();
    QCoro::Task<> importTxt(QString file);
    QCoro::Task<> importFiles(QStringList files);
    QCoro::Task<> chooseTxt();         // the "从TXT文本获取文件名" box
    QCoro::Task<> choosePhotoFolder(); // the add menu's "选择文件夹"
    QCoro::Task<> choosePhotoFiles();  // the add menu's "选择文件"
    QCoro::Task<> drop(QStringList paths);

    // Folders and options.
    QCoro::Task<> selectSrcPath();
    QCoro::Task<> selectDesPath();
    // The source folder link: chooses while idle, warns during a run.
    void sourceLinkClicked();
    void changeDesType(FileNames::TargetType type);
    void changeFilterType(TransferMode mode);
    void changeNeedRemark(bool on);

    QCoro::Task<> match();

    // "开始分片": the refusals in order, then the run, then the project's report.
    QCoro::Task<> start();
    // The run alone (its worker opens the source again first, and the run
    // is refused when its path leads elsewhere now); true when at least one
    // file was transferred.
    QCoro::Task<bool> filtrate();

    void setUnmatchedText(const QString &text);
    QCoro::Task<> exportUnmatched();
    // "查看分片文件"; says in the window where it is when nothing opens it.
    void openSplitFolder();
    // What the last run said of its target folder when its path no longer
    // led there at the end (moved, or its card unmounted); empty otherwise.
    [[nodiscard]] const QString &outputLost() const { return m_outputLost; }
    // Why the last run stopped before its last file (its target gone, a
    // write or flush there failed); empty when it went to its end.
    [[nodiscard]] const QString &stopped() const { return m_stopped; }
    // Whether the last run's outputs are where the photographer will look:
    // not when its target folder went away with its card.
    [[nodiscard]] bool outputsReachable() const { return m_outputLost.isEmpty() || m_outputFound; }
    // The done page's word on a run that did not end well (stopped, or its
    // outputs out of reach): how many were moved or copied and how many
    // were not, then why; both empty after a run that did.
    [[nodiscard]] QString endSummary() const;
    [[nodiscard]] QString endReason() const;

signals:
    // The one-time tips are due (the dialog shows them).
    void tipsRequested();

private:
    friend struct FilterToolRun;
    void notifyWarning(const QString &content);
    // Drops the source folder and what was matched in it (its chooser shows again).
    void forgetSource();
    [[nodiscard]] QList<SplitRecord> records() const;
    void setNames(QStringList names);
    // From the run, while this controller lives.
    // One file of a run: transferred, or why not.
    struct Outcome
    {
        QString name;
        bool transferred = false;
        QString reason;
    };
    void runProgress(const QList<Outcome> &outcomes);
    void runFinished(const SplitEnd &end);

    Inputs m_inputs;
    std::optional<QString> m_srcPath;
    std::optional<QString> m_desPath;
    std::optional<QString> m_srcName;
    QStringList m_nameList;
    QStringList m_matchList;
    QList<QByteArray> m_matchNative; // m_matchList's names as the folder gave them
    Listed m_srcFolder;              // the folder they were matched in, as listed (not held open)
    FileNames::TargetType m_desType = FileNames::TargetType::Raw;
    TransferMode m_filterType = TransferMode::Copy;
    bool m_needRemark = false;
    int m_status = Idle;
    int m_count = 0;
    QString m_unmatchedText;
    int m_unmatchedCount = 0;
    QList<QPair<QString, QString>> m_failures;
    QStringList m_transferred; // the last run's files that arrived, by name
    TransferMode m_runMode = TransferMode::Copy;
    QString m_outputLost;
    bool m_outputFound = false;
    QString m_stopped;
    quint64 m_namesRevision = 0;
    quint64 m_matchRevision = 0;
    quint64 m_matchGeneration = 0;
    int m_matching = 0;
};
