/*
 * Lists one folder's photos, keeps a selection among them and deletes the selected ones on a
 * worker. chooseFolder() fills the list together with two maps keyed by shown path, one to the
 * entry's own bytes and one to its picture source; these change together with the list.
 * confirmAndDelete() asks, awaits deleteSelected(), and then reports from the m_last values that
 * run left behind. m_deleting blocks selecting and a second run while the worker is busy.
 */
#include "controller/tools/delete_tool_controller.h"

#include "controller/tools/tool_choices.h"
#include "filetools/delete_run.h"
#include "filetools/file_names.h"
#include "filetools/folder_listing.h"
#include "filetools/plain_folder.h"
#include "imaging/work_pools.h"
#include "platform/clock.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>

namespace {

struct Chosen
{
    QList<LocalFile> photos;
    Listed folder; // the folder as listed: not held open, so its card can still be taken out
    QString error; // why nothing was listed, when the folder could not be read
};

// The folder handle is taken from the first photo listed, so an empty listing gives an empty
// Listed, and error then tells an unreadable folder from one without photos.
Chosen sortedPhotos(const QString &folder)
{
    const ListedPhotos listed = listPhotosIn(folder);
    Chosen out{{}, listed.photos.isEmpty() ? Listed() : listed.photos.constFirst().folder, listed.error};
    for (const ListedPhoto &photo : listed.photos)
        out.photos << photo.file;
    // By name, comparing the texts as they are: capitals before small letters.
    std::sort(out.photos.begin(), out.photos.end(), [](const LocalFile &a, const LocalFile &b) {
        return FileNames::fileName(a.path) < FileNames::fileName(b.path);
    });
    return out;
}

// Runs on the file pool. An empty folder handle is answered with a refusal before planning,
// because the plan dereferences it.
DeleteOutcome planAndRun(const Listed &folder, const QList<QByteArray> &names)
{
    if (!folder) {
        DeleteOutcome refused;
        refused.refusal = kDeleteFolderReplaced;
        return refused;
    }
    return runDeletion(planDeletion(*folder, names));
}

// Gives the part after the last slash: "/a/b.jpg" becomes "b.jpg". Without a slash lastIndexOf()
// returns -1, so the cut starts at 0 and the whole text is kept.
QByteArray entryName(const QByteArray &nativePath)
{
    return nativePath.mid(nativePath.lastIndexOf('/') + 1);
}

} // namespace

DeleteToolController::DeleteToolController(QObject *context)
{
    setContext(context);
}

DeleteToolController::~DeleteToolController() = default;

// Same length and order as photoList(), so an index means the same photo in both; a path without
// an entry stands for itself.
QStringList DeleteToolController::photoSources() const
{
    QStringList out;
    out.reserve(m_photoList.size());
    for (const QString &path : m_photoList)
        out << m_sources.value(path, path);
    return out;
}

bool DeleteToolController::isSelected(int index) const
{
    return index >= 0 && index < m_photoList.size() && m_selected.contains(m_photoList.at(index));
}

QCoro::Task<> DeleteToolController::chooseFolder()
{
    if (!m_photoList.isEmpty())
        co_return;
    QPointer<DeleteToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing = ::chooseFolder(this, [this] { return m_photoList.isEmpty(); });
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    const Chosen chosen = co_await onFilePool(&sortedPhotos, *folder);
    // Another choice may have filled the list while this one was listing. The first to arrive
    // keeps it, so two folders are never mixed.
    if (!self || !m_photoList.isEmpty())
        co_return;
    if (chosen.photos.isEmpty()) {
        // A folder that is gone or cannot be read is no empty folder.
        if (isMounted())
            shell().notify(context(),
                           {.content = chosen.error.isEmpty() ? QStringLiteral("未找到相应的图片文件") : chosen.error,
                            .severity = Shell::Severity::Warning,
                            .seconds = chosen.error.isEmpty() ? 2 : 5});
        co_return;
    }
    m_srcPath = *folder;
    // The run deletes in the folder that was listed, and only while its path
    // still leads there.
    m_folder = chosen.folder;
    for (const LocalFile &photo : chosen.photos) {
        m_photoList << photo.path;
        m_entryNames.insert(photo.path, entryName(photo.native));
        m_sources.insert(photo.path, photo.text());
    }
    ++m_photosRevision;
    update();
}

// The set answers isSelected() quickly and the list keeps the order of selection; they hold the
// same paths and must change together. Refused during a run, which has already taken its names and
// clears the selection at its end.
void DeleteToolController::select(int index)
{
    if (m_deleting || index < 0 || index >= m_photoList.size())
        return;
    const QString &path = m_photoList.at(index);
    if (m_selected.remove(path))
        m_selectedList.removeOne(path);
    else {
        m_selected.insert(path);
        m_selectedList << path;
    }
    Q_EMIT selectionChanged(index);
    update();
}

QCoro::Task<> DeleteToolController::confirmAndDelete()
{
    if (m_deleting)
        co_return;
    if (m_selectedList.isEmpty()) {
        shell().notify(context(), {.title = QStringLiteral("未选择任何需要删除的文件")});
        co_return;
    }
    QPointer<DeleteToolController> self(this);
    const bool confirmed = co_await shell().confirm(
        context(), {.title = QStringLiteral("谨慎！确定删除这些照片吗？"),
                    .content = QStringLiteral("将会同步删除JPG和RAW文件，且无法找回，请谨慎操作！"),
                    .cancelText = QStringLiteral("再想想"),
                    .confirmText = QStringLiteral("确定")});
    // The selection is looked at again because it can change while the question is open.
    if (!self || !confirmed || m_selectedList.isEmpty())
        co_return;
    Shell::Loading loading = shell().showLoading(context());
    const bool allWent = co_await deleteSelected();
    loading.hide();
    if (!self || !isMounted())
        co_return;
    // The bar waits for the loading ring to go.
    const QString failure = m_lastFailure;
    // Copied before the delay, since another run could overwrite the m_last values before the
    // notice appears.
    const QString refusal = m_lastRefusal;
    const int deleted = m_lastDeleted;
    const int gone = m_lastGone;
    Clock::instance().singleShot(kSuccessDelay, this, [this, allWent, failure, refusal, deleted, gone] {
        if (!isMounted())
            return;
        // Only what this run removed counts as deleted.
        const QString goneNote = QStringLiteral("%1个文件在删除前已不存在").arg(gone);
        // The refusal comes first because a refused run also counts as not all gone, and its
        // failure text and counts may date from an earlier run.
        if (!refusal.isEmpty())
            shell().notify(context(), {.title = refusal, .seconds = 4});
        else if (!allWent)
            shell().notify(context(), {.title = QStringLiteral("部分文件未能删除"), .content = failure, .seconds = 4});
        else if (deleted > 0)
            shell().notify(context(), {.title = QStringLiteral("删除成功"),
                                       .content = gone > 0 ? goneNote : QString(),
                                       .severity = Shell::Severity::Success});
        else
            shell().notify(
                context(),
                {.title = QStringLiteral("文件已不存在"), .content = goneNote, .severity = Shell::Severity::Warning});
    });
}

// Drops everything that hangs on the folder in one step. The m_last values stay, because
// confirmAndDelete() still reads the refusal after this has run.
void DeleteToolController::forgetFolder()
{
    m_srcPath.reset();
    m_folder.reset();
    m_photoList.clear();
    m_entryNames.clear();
    m_sources.clear();
    m_selectedList.clear();
    m_selected.clear();
    ++m_photosRevision;
    update();
}

QCoro::Task<bool> DeleteToolController::deleteSelected()
{
    // With nothing selected the answer is true, as nothing is left to delete. With a selection but
    // no folder, or with a run under way, it is false.
    if (!m_srcPath || m_selectedList.isEmpty() || m_deleting)
        co_return m_selectedList.isEmpty();
    // Set before the first suspension, so that a second call made while the worker is busy is
    // turned away.
    m_deleting = true;
    QList<QByteArray> names;
    names.reserve(m_selectedList.size());
    // The worker gets the entries' own bytes, not the shown names, which may differ from them when
    // a name is not UTF-8.
    for (const QString &path : std::as_const(m_selectedList))
        names << m_entryNames.value(path);
    QPointer<DeleteToolController> self(this);
    const DeleteOutcome outcome = co_await onFilePool(&planAndRun, m_folder, names);
    if (!self)
        co_return outcome.allWent();
    m_deleting = false;
    m_lastRefusal = outcome.refusal;
    if (!outcome.refusal.isEmpty()) {
        // Nothing was deleted, and the folder listed is not there to act on
        // (another took its path, or it cannot be read): the listing goes,
        // so that the photographer chooses the folder again at once.
        forgetFolder();
        co_return false;
    }
    // Every shown photo whose file is no longer there leaves the grid, selected or not.
    QSet<QByteArray> gone(outcome.deleted.cbegin(), outcome.deleted.cend());
    // Entries that had vanished beforehand leave the grid like deleted ones. If a.jpg was selected
    // and a.png went with it, both tiles disappear.
    gone.unite(QSet<QByteArray>(outcome.gone.cbegin(), outcome.gone.cend()));
    // Photos are matched by their bytes, so the name has to be looked up before its map entry is
    // removed.
    m_photoList.removeIf([this, &gone](const QString &path) {
        if (!gone.contains(m_entryNames.value(path)))
            return false;
        m_entryNames.remove(path);
        m_sources.remove(path);
        return true;
    });
    m_selectedList.clear();
    m_selected.clear();
    ++m_photosRevision;
    m_lastDeleted = int(outcome.deleted.size());
    m_lastGone = int(outcome.gone.size());
    m_lastFailure.clear();
    if (!outcome.failed.isEmpty()) {
        // The count fills %1 first; the two texts then go in together, so a file name that itself
        // contains a percent mark and a digit is not filled in again.
        m_lastFailure = QStringLiteral("%1个文件未删除，如 %2：%3")
                            .arg(outcome.failed.size())
                            .arg(outcome.failed.first().first, outcome.failed.first().second);
    }
    update();
    co_return outcome.allWent();
}
