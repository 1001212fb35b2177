// The upload entries of the drafts and finals panes: the upload menu, the
// folder and file choices, the drop target and the duplicate filter before
// the upload dialog opens.
#include "controller/project/project_detail_controller.h"
#include "filetools/folder_listing.h"
#include "iconfont/icon_names.h"
#include "imaging/work_pools.h"
#include "page/pane/project/photo_pane_frame.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/upload/uploading_opener.h"
#include "platform/dropped_files.h"
#include "platform/file_dialogs.h"
#include "utils/common_util.h"
#include "utils/upload_duplicates.h"

#include <QCoroFuture>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>

// `pos` is in this pane's coordinates, so callers with a global point map it first. The entries
// drop the task they get back; the coroutine still runs to its end by itself.
void PhotoPaneFrame::showUploadMenu(const QPoint &pos)
{
    QPointer<PhotoPaneFrame> self(this);
    uploadMenu()->setEntries({MenuEntry::item(
                                  QStringLiteral("选择文件夹"),
                                  [self] {
                                      if (self)
                                          self->chooseFolder();
                                  },
                                  KitIcon::fromFont(IconNames::wenjianj)),
                              MenuEntry::item(
                                  QStringLiteral("选择文件"),
                                  [self] {
                                      if (self)
                                          self->chooseFiles();
                                  },
                                  KitIcon::fromFont(IconNames::zhaopian))});
    uploadMenu()->showAtPoint(this, pos);
}

// The pane can be destroyed during either wait, so `self` is tested after each co_await before any
// member is touched. A cancelled or empty choice ends without a message.
QCoro::Task<> PhotoPaneFrame::chooseFolder()
{
    QPointer<PhotoPaneFrame> self(this);
    const std::optional<QString> folder = co_await FileDialogs::pickFolder(this);
    if (!self || !folder || folder->isEmpty())
        co_return;
    // The folder is read on the file pool so that a slow disk does not hold up the UI loop.
    const QStringList photos = co_await onFilePool(&listPhotos, *folder);
    if (!self)
        co_return;
    self->offerPhotos(photos);
}

void PhotoPaneFrame::offerPhotos(const QStringList &photos)
{
    if (photos.isEmpty())
        ViewUtil::showInfoBar(this, {.title = noPhotoInFolderText(), .severity = ViewUtil::Severity::Warning});
    else
        showUploadingDialog(photos);
}

QCoro::Task<> PhotoPaneFrame::chooseFiles()
{
    QPointer<PhotoPaneFrame> self(this);
    const QStringList chosen = co_await FileDialogs::openFiles(FileFilter::images(), this);
    if (!self || chosen.isEmpty())
        co_return;
    // A name typed into the dialog passes its filter: what a drop would not
    // take (a text file) is not taken here either.
    QFuture<QStringList> taking = onFilePool(&PhotoPaneFrame::photosOfDrop, chosen);
    const QStringList photos = co_await taking;
    if (!self)
        co_return;
    self->offerPhotos(photos);
}

// Static and without pane state, so it can run on a pool thread. Results follow the order of the
// paths: a folder with a.jpg and b.jpg, then c.jpg, then a text file gives a, b, c. A path that no
// longer exists is neither folder nor file and is skipped.
QStringList PhotoPaneFrame::photosOfDrop(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            out << listPhotos(path);
        else if (info.isFile() && CommonUtil::isValidJpgFile(info.fileName()))
            out << path;
    }
    return out;
}

void PhotoPaneFrame::showUploadingDialog(const QStringList &files)
{
    const PhotoPaneController *c = paneController();
    if (!c)
        return;
    // Names are gathered from photoList(), not from the shownList() that the grid draws.
    QSet<QString> loaded;
    for (const PhotoDraft &p : c->photoList())
        loaded.insert(p.originalName);
    // If one of three files is a duplicate, the notice speaks of 1 and the dialog opens with the
    // other 2. If all three are, the notice appears and no dialog opens.
    const UploadDuplicates::Split split = UploadDuplicates::filter(files, loaded);
    if (split.duplicates > 0)
        ViewUtil::showInfoBar(
            this, {.title = UploadDuplicates::notice(split.duplicates), .severity = ViewUtil::Severity::Warning});
    if (split.remaining.isEmpty())
        return;
    // Any kind other than Finals is uploaded as a draft.
    const auto kind =
        c->kind() == PhotoPaneController::Kind::Finals ? UploadingOpener::Kind::Final : UploadingOpener::Kind::Draft;
    // The project's controller may be gone by now; the dialog is then opened with a null project.
    const ProjectDetailController *d = detail();
    UploadingOpener::open(this, kind, projectId(), split.remaining, d ? &d->project() : nullptr);
}

// A drag that is not accepted here brings no dropEvent() to this pane.
void PhotoPaneFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrops() && DroppedFiles::hasLocalPaths(event->mimeData()))
        event->acceptProposedAction();
}

void PhotoPaneFrame::dropEvent(QDropEvent *event)
{
    if (!acceptsDrops())
        return;
    // The paths are copied out now because the event's mime data is valid only while the drop is
    // being handled, and the listing finishes later.
    const QStringList paths = DroppedFiles::localPaths(event->mimeData());
    event->acceptProposedAction();
    // Folders are listed off the UI loop; a drop that yields nothing says nothing.
    [](QPointer<PhotoPaneFrame> self, QStringList dropped) -> QCoro::Task<> {
        // The lambda captures nothing, since its closure ends with this statement. Its parameters
        // live in the coroutine's frame and last across the wait.
        const QStringList photos = co_await onFilePool(&PhotoPaneFrame::photosOfDrop, dropped);
        if (self && !photos.isEmpty())
            self->showUploadingDialog(photos);
    }(QPointer<PhotoPaneFrame>(this), paths);
}
