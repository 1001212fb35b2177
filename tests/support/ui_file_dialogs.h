#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QStringList>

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
