#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The file and folder choosers the folder tools open, behind one small
// interface that tests replace with scripted answers. Every chooser is shown
// and awaited, never run in a nested loop; a cancelled one gives an empty
// answer. `context` is the asking view (the chooser opens over its window).
class ToolFileDialogs
{
public:
    // One type group of a chooser: "JPEGs" with jpg, jpeg and png.
    struct Filter
    {
        QString label;
        QStringList extensions; // without dots
    };

    virtual ~ToolFileDialogs() = default;

    // Existing files; one at most unless `multiple`.
    virtual QCoro::Task<QStringList> openFiles(QObject *context, QList<Filter> filters, bool multiple) = 0;
    // An existing folder, opened at `startFolder` when given.
    virtual QCoro::Task<QString> pickFolder(QObject *context, QString startFolder) = 0;
    // Where to write a new file, suggesting `suggestedName`; the chooser asks
    // before an existing file is chosen.
    virtual QCoro::Task<QString> saveFile(QObject *context, QString suggestedName, QList<Filter> filters) = 0;

    // The installed choosers, or the desktop's own.
    static ToolFileDialogs &instance();
    // Tests install theirs; nullptr restores the desktop's.
    static void setInstance(ToolFileDialogs *dialogs);
};
