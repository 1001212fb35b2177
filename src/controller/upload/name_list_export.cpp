/*
 * Runs the export as one coroutine: the save dialog, the join of the names, the write on the file
 * pool, then a notice, with the guarded pointers tested again after each wait.
 */
#include "controller/upload/name_list_export.h"

#include "filetools/name_list.h"
#include "imaging/work_pools.h"
#include "platform/file_dialogs.h"

#include <QCoroFuture>

QCoro::Task<> exportNameList(QPointer<Controller> owner, QPointer<QObject> view, QString suggested,
                             std::function<QStringList()> names)
{
    QCoro::Task<std::optional<QString>> ask = FileDialogs::saveFile(suggested, FileFilter{}, view.data());
    const std::optional<QString> path = co_await std::move(ask);
    if (!owner || !path || path->isEmpty())
        co_return;
    // The names are fetched after the owner check, so the callback may read state that the owner
    // holds.
    const QString text = NameList::join(names());
    const QString target = *path;
    // The lambda holds its own copies, so the write does not depend on owner or view still
    // existing.
    QFuture<bool> write = onFilePool([target, text] { return NameList::writeFile(target, text); });
    const bool written = co_await write;
    if (!owner || !view)
        co_return;
    if (written)
        owner->shell().notify(view, {.title = QStringLiteral("导出成功"), .severity = Shell::Severity::Success});
    else
        owner->shell().notify(view, {.title = QStringLiteral("导出失败，请检查保存位置")});
}
