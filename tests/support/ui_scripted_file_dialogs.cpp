/*
 * Answers file choosers without showing any: a call is first recorded in `calls`, then answered
 * with the next entry of the queue for its kind. `calls` keeps the order across all three kinds,
 * while the queues are independent of each other.
 */
#include "ui_scripted_file_dialogs.h"

ScriptedToolDialogs::ScriptedToolDialogs()
{
    ToolFileDialogs::setInstance(this);
}

ScriptedToolDialogs::~ScriptedToolDialogs()
{
    // This sets null and does not bring back an earlier instance, so two of these must not
    // overlap.
    ToolFileDialogs::setInstance(nullptr);
}

QCoro::Task<QStringList> ScriptedToolDialogs::openFiles(QObject *, QList<Filter> filters, bool multiple)
{
    record(QStringLiteral("openFiles"), QString(), QString(), filters, multiple);
    // dequeue() needs a queue that is not empty, hence the check first.
    co_return files.isEmpty() ? QStringList() : files.dequeue();
}

QCoro::Task<QString> ScriptedToolDialogs::pickFolder(QObject *, QString startFolder)
{
    record(QStringLiteral("pickFolder"), startFolder, QString(), QList<Filter>(), false);
    co_return folders.isEmpty() ? QString() : folders.dequeue();
}

QCoro::Task<QString> ScriptedToolDialogs::saveFile(QObject *, QString suggestedName, QList<Filter> filters)
{
    record(QStringLiteral("saveFile"), QString(), suggestedName, filters, false);
    co_return saves.isEmpty() ? QString() : saves.dequeue();
}

// Outside the coroutines: g++ 12 cannot lower a braced list inside one.
void ScriptedToolDialogs::record(const QString &kind, const QString &start, const QString &suggested,
                                 const QList<Filter> &filters, bool multiple)
{
    Call call;
    call.kind = kind;
    call.startFolder = start;
    call.suggestedName = suggested;
    call.filters = filters;
    call.multiple = multiple;
    calls << call;
}
