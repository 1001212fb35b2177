#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

class Controller;

// What the folder tools do alike with the photographer's choices and their results.

// Whether a path chosen in a file dialog cannot be used because the dialog
// lost its name's bytes (lostNameRefusal): looked at on a worker, and said
// in the window, naming the folder and asking to rename it. Nothing is
// created from such a path.
QCoro::Task<bool> refusedChoice(QPointer<Controller> controller, QString path);

// "查看结果" and its like: opens `folder` with the desktop's program for
// folders, and says in the window, naming `outputs` (where the files are),
// when nothing opened it.
void openResultFolder(Controller &controller, const QString &folder, const QString &outputs);
