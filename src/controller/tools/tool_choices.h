#pragma once

#include "platform/file_dialogs.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Controller;

// What the folder tools do alike with the photographer's choices and their results.

// Whether any of `paths`, chosen in a file dialog, cannot be used because
// the dialog lost its name's bytes (lostNameRefusal): looked at on a worker,
// and the first such said in the window, naming the folder and asking to
// rename it. Nothing is created from such a path.
QCoro::Task<bool> refusedChoice(QPointer<Controller> controller, QStringList paths);

// A tool's choice of a folder, a file or files: the system's dialog (a
// folder's at `startAt` when given), then every chosen path whose name the
// dialog lost refused with a word. Nothing (or no file) when the dialog was
// cancelled, a choice was refused, the controller went, or `mayChoose` no
// longer holds once the answer is in (a run started meanwhile). The caller
// keeps what it gets.
QCoro::Task<std::optional<QString>> chooseFolder(QPointer<Controller> controller, std::function<bool()> mayChoose,
                                                 QString startAt = {});
QCoro::Task<std::optional<QString>> chooseFile(QPointer<Controller> controller, FileFilter filter,
                                               std::function<bool()> mayChoose);
QCoro::Task<QStringList> chooseFiles(QPointer<Controller> controller, FileFilter filter,
                                     std::function<bool()> mayChoose);

// A drop onto a tool, looked at on the disk (blocking): the dropped folders
// and JPEG files in the order dropped; or, when the name of a dropped path was
// lost (lostNameRefusal), the first one's refusal and nothing else.
struct DroppedPath
{
    QString path;
    bool folder = false;
};
struct DroppedPaths
{
    QList<DroppedPath> photos;
    QString refusal;
};
[[nodiscard]] DroppedPaths readDroppedPaths(const QStringList &paths);

// "查看结果" and its like: opens `folder` with the desktop's program for
// folders, and says in the window, naming `outputs` (where the files are),
// when nothing opened it.
void openResultFolder(Controller &controller, const QString &folder, const QString &outputs);
