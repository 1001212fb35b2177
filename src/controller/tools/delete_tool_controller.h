#pragma once

#include "controller/controller.h"
#include "filetools/plain_folder.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <optional>

// The synchronised delete: one folder's JPEG and PNG photos, the ones
// selected for deletion, and the run that deletes, for each of them, every
// entry of the folder with the same base name.
class DeleteToolController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteToolController)
public:
    static constexpr auto kSuccessDelay = std::chrono::milliseconds(300);

    explicit DeleteToolController(QObject *context = nullptr);
    ~DeleteToolController() override;

    [[nodiscard]] const std::optional<QString> &srcPath() const { return m_srcPath; }
    // Full paths, sorted by file name.
    [[nodiscard]] const QStringList &photoList() const { return m_photoList; }
    // The same files as texts that lead back to their bytes (NativeFile::pathText),
    // for their pictures: a name that is not UTF-8 is shown readably in
    // photoList, which no file bears.
    [[nodiscard]] QStringList photoSources() const;
    // Full paths, in the order they were selected.
    [[nodiscard]] const QStringList &selectedList() const { return m_selectedList; }
    [[nodiscard]] bool isSelected(int index) const;
    [[nodiscard]] bool isDeleting() const { return m_deleting; }
    // Moved on when the photos change (the grid reloads then).
    [[nodiscard]] quint64 photosRevision() const { return m_photosRevision; }

    // The plus box: the folder chooser, then the folder's photos.
    QCoro::Task<> chooseFolder();
    // Toggles the photo at `index` in the selection.
    void select(int index);
    // "一键删除": the refusal or the confirmation, then the run.
    QCoro::Task<> confirmAndDelete();
    // The run itself; completes when every selected photo has been handled.
    // False when anything that was to go is still there.
    QCoro::Task<bool> deleteSelected();

signals:
    // The selection of one photo changed (its tile repaints).
    void selectionChanged(int index);

private:
    // Drops the folder listed and its photos (the chooser shows again).
    void forgetFolder();

    std::optional<QString> m_srcPath;
    Listed m_folder; // the folder listed: the run opens it again and deletes from it
    QStringList m_photoList;
    QHash<QString, QByteArray> m_entryNames; // shown path → the entry's name as the folder gave it
    QHash<QString, QString> m_sources;       // shown path → its picture's source
    QStringList m_selectedList;
    QSet<QString> m_selected;
    bool m_deleting = false;
    QString m_lastFailure; // what the last run could not delete, for its notice
    QString m_lastRefusal; // why the last run deleted nothing
    int m_lastDeleted = 0; // entries the last run removed
    int m_lastGone = 0;    // entries that were gone before it could remove them
    quint64 m_photosRevision = 0;
};
