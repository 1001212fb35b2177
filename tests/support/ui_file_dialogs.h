#pragma once

#include "platform/file_dialogs.h"
#include "wait_asleep.h"

#include <QList>
#include <QStringList>

class QFileDialog;
class QWidget;

// Answers the program's file dialogs from a script while it lives, and keeps
// the questions asked. A question with no answer left is cancelled.
class ScriptedFileDialogs
{
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();
    ScriptedFileDialogs(const ScriptedFileDialogs &) = delete;
    ScriptedFileDialogs &operator=(const ScriptedFileDialogs &) = delete;

    // The next answer: the chosen paths (empty: the user cancels).
    void answer(QStringList paths) { m_answers << paths; }
    void answer(const QString &path) { m_answers << QStringList{path}; }

    [[nodiscard]] const QList<FileDialogs::Request> &requests() const { return m_requests; }

private:
    QList<QStringList> m_answers;
    QList<FileDialogs::Request> m_requests;
};

// Drags `paths` from the system's file manager onto `target` and drops them
// there, as the window system delivers it. True when the target took the drop.
bool dropPaths(QWidget *target, const QStringList &paths);

// The program's real file dialog (Qt's own), answered as a user does: the
// folder typed into the name box and entered, the entries clicked in the list
// (Ctrl for more), then 打开/保存; a folder is typed and chosen with 选择. Each waits for the dialog to be on
// screen, and is true when the dialog took the answer and closed.
namespace UserFileDialog {

// The file dialog on screen, once one is; null when none comes.
QFileDialog *shown(int timeoutMs = kWaitLimitMs);
// Existing files, all in one folder.
bool chooseFiles(const QStringList &paths);
bool chooseFile(const QString &path);
bool chooseFolder(const QString &folder);
// Saves as `path`, a name not yet taken (a taken one asks first).
bool saveAs(const QString &path);
// Saves in `folder` under the name the dialog suggests; the path chosen,
// empty when it did not close.
QString saveInto(const QString &folder);
bool cancel();

// Goes to `folder`, types `names` into the name box (each in quotes when there
// are several, as the dialog takes them) and presses Enter, as a user types a
// name the list may not show. True once pressed; a dialog that takes the
// names closes, one that asks first (a taken name) shows its question over it.
bool typeNames(const QString &folder, const QStringList &names);
// The same, all in one folder; true when the dialog took them and closed.
bool chooseByName(const QStringList &paths);
// Shows `folder` in the list's detail view (its button clicked) and reads each
// row as shown once listed: name, size, type and date modified, by name.
QList<QStringList> detailRows(const QString &folder);

} // namespace UserFileDialog
