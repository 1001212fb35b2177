/*
 * Takes paths from a file dialog or a drop, decides whether a tool may use them, and opens result
 * folders. The three dialog choosers share one path: a cancelled dialog gives nothing, and an
 * answer goes through keepable, which asks mayChoose, has refusedChoice look for lost names, then
 * asks again. They hold the controller by QPointer because it can go while a dialog or worker is
 * awaited. Drops are instead checked on the calling thread, with the refusal returned to the
 * caller rather than notified.
 */
#include "controller/tools/tool_choices.h"

#include "controller/controller.h"
#include "filetools/plain_folder.h"
#include "imaging/work_pools.h"
#include "platform/native_file.h"
#include "platform/url_opener.h"
#include "utils/common_util.h"

#include <QCoroFuture>
#include <QFileInfo>

#include <algorithm>

namespace {

// Whether what the dialog gave may be kept: the controller is there, the
// tool still takes a choice, and no path lost its name.
QCoro::Task<bool> keepable(QPointer<Controller> controller, QStringList paths, std::function<bool()> mayChoose)
{
    // Asked before the names are looked at, so that a tool no longer taking a choice shows no
    // refusal; an empty list is how a cancelled dialog reaches here from chooseFiles.
    if (!controller || paths.isEmpty() || !mayChoose())
        co_return false;
    QCoro::Task<bool> refusing = refusedChoice(controller, std::move(paths));
    const bool refused = co_await std::move(refusing);
    // The worker's look takes time, so both are tested again, the controller first: mayChoose may
    // capture it and must not run once it is gone.
    co_return !refused && controller && mayChoose();
}

} // namespace

QCoro::Task<bool> refusedChoice(QPointer<Controller> controller, QStringList paths)
{
    if (std::none_of(paths.cbegin(), paths.cend(), &mayHaveLostName))
        co_return false;
    QFuture<QString> looking = onFilePool(&lostNameRefusalAmong, std::move(paths));
    const QString refusal = co_await looking;
    if (refusal.isEmpty())
        co_return false;
    // Without a mounted controller the notice is left out, but the choice still counts as refused.
    if (controller && controller->isMounted())
        controller->shell().notify(controller->context(),
                                   {.title = refusal, .severity = Shell::Severity::Warning, .seconds = 5});
    co_return true;
}

QCoro::Task<std::optional<QString>> chooseFolder(QPointer<Controller> controller, std::function<bool()> mayChoose,
                                                 QString startAt)
{
    if (!controller)
        co_return std::nullopt;
    const std::optional<QString> folder = co_await FileDialogs::pickFolder(controller->context(), startAt);
    if (!folder)
        co_return std::nullopt;
    QStringList paths{*folder}; // named: g++ 12 may free a braced temporary of a coroutine's call twice
    QCoro::Task<bool> keeping = keepable(controller, std::move(paths), std::move(mayChoose));
    if (!co_await std::move(keeping))
        co_return std::nullopt;
    co_return folder;
}

QCoro::Task<std::optional<QString>> chooseFile(QPointer<Controller> controller, FileFilter filter,
                                               std::function<bool()> mayChoose)
{
    if (!controller)
        co_return std::nullopt;
    const std::optional<QString> file = co_await FileDialogs::openFile(filter, controller->context());
    if (!file)
        co_return std::nullopt;
    QStringList paths{*file};
    QCoro::Task<bool> keeping = keepable(controller, std::move(paths), std::move(mayChoose));
    if (!co_await std::move(keeping))
        co_return std::nullopt;
    co_return file;
}

QCoro::Task<QStringList> chooseFiles(QPointer<Controller> controller, FileFilter filter,
                                     std::function<bool()> mayChoose)
{
    if (!controller)
        co_return {};
    QStringList files = co_await FileDialogs::openFiles(filter, controller->context());
    // Every name is looked at: one the dialog lost among several leads nowhere.
    QCoro::Task<bool> keeping = keepable(controller, files, std::move(mayChoose));
    // One refused name drops the whole selection, not just that file.
    if (!co_await std::move(keeping))
        co_return {};
    co_return files;
}

void openResultFolder(Controller &controller, const QString &folder, const QString &outputs)
{
    // The callback may run after the controller is gone, so it holds a QPointer and its own copy
    // of outputs.
    QPointer<Controller> to(&controller);
    UrlOpener::openLocal(folder, &controller, [to, outputs] {
        if (to && to->isMounted())
            to->shell().notify(to->context(), {.title = QStringLiteral("无法打开文件夹"),
                                               .content = QStringLiteral("文件在：") + NativeFile::shownPath(outputs),
                                               .severity = Shell::Severity::Warning,
                                               .seconds = 8});
    });
}

DroppedPaths readDroppedPaths(const QStringList &paths)
{
    DroppedPaths out;
    for (const QString &path : paths) {
        // One lost name discards what was gathered before it: a folder, a JPEG and then such a
        // path give only the refusal.
        if (QString refusal = lostNameRefusal(path); !refusal.isEmpty())
            return {{}, std::move(refusal)};
        const QFileInfo info(path);
        if (info.isDir())
            out.photos.append({path, true});
        else if (info.isFile() && CommonUtil::isValidJpgFile(info.fileName()))
            out.photos.append({path, false});
    }
    return out;
}
