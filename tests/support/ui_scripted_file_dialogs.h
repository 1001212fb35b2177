#pragma once

#include "platform/file_dialogs_stand_in.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// File and folder choosers that answer from queues the test fills; an empty
// queue answers as a cancelled chooser. Every call is recorded. Installs
// itself for its lifetime.
class ScriptedToolDialogs final : public ToolFileDialogs
{
public:
    struct Call
    {
        QString kind; // "openFiles", "pickFolder", "saveFile"
        QString startFolder;
        QString suggestedName;
        QList<Filter> filters;
        bool multiple = false;
    };

    ScriptedToolDialogs();
    ~ScriptedToolDialogs() override;

    QCoro::Task<QStringList> openFiles(QObject *context, QList<Filter> filters, bool multiple) override;
    QCoro::Task<QString> pickFolder(QObject *context, QString startFolder) override;
    QCoro::Task<QString> saveFile(QObject *context, QString suggestedName, QList<Filter> filters) override;

    QQueue<QStringList> files;
    QQueue<QString> folders;
    QQueue<QString> saves;
    QList<Call> calls;

private:
    void record(const QString &kind, const QString &start, const QString &suggested, const QList<Filter> &filters,
                bool multiple);
};
