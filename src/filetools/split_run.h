#pragma once

#include "filetools/plain_folder.h"
#include "filetools/split_transfer.h"

#include <QList>
#include <QStringList>

#include <functional>

// One split: the matched files copied or moved into the target folder, one
// at a time, in order. Blocking: the whole run is one worker job, so no file
// waits for the UI loop to hand out the next.
// A matched file: its name as shown and matched, and as the folder gave it.
struct SplitFile
{
    QString name;
    QByteArray native;
};

struct SplitRun
{
    Listed source; // the folder matched, as listed: the run opens it again (reopenListed)
    QString targetDir;
    QList<SplitFile> files;
    QList<SplitRecord> records; // for the names of copies, when `rename`
    bool rename = false;
    TransferMode mode = TransferMode::Copy;
};

// How a split ended.
struct SplitEnd
{
    enum Refusal
    {
        None,
        SourceReplaced,   // the source's path leads to another folder than the one matched now
        SourceUnreadable, // the source's path leads to a folder the system will not open now (refusalText)
        SourceIsTarget    // the originals lie in the target folder itself
    };
    Refusal refusal = None; // the run did not start: nothing was read or written
    QString refusalText;    // why, for SourceUnreadable
    int count = 0;          // files transferred
    // Why a move stopped before its last file: the target folder was no
    // longer where it writes, or writing or flushing there failed. No file
    // after it was moved: their originals are in place.
    QString stopped;
    QString outputLost;       // the target folder's path no longer leads to it (outputsMissing)
    bool outputFound = false; // with outputLost: the folder was moved, and its files are at its new path
};

// Opens the source folder again, refusing unless its path still leads to
// the folder matched (a card taken out and another put in, a folder renamed
// and another given its name) or when the target lies in it; then makes and
// opens the target folder (refusing a file or link in its place, clearing
// what an interrupted run left in it) once for the whole run; then
// transfers each file and tells `onFile` (on this worker's thread, between
// two files) how it went. A file keeps the name the folder gave it; a
// renamed copy is named in UTF-8. A move removes an original only once its
// copy is complete and on disk and the target's path still leads to the
// folder written into; from the first sign that it does not (or that
// writing or flushing there failed) the move stops, and every file after is
// told untouched. At the end, looks whether the target's path still leads there.
SplitEnd runSplit(const SplitRun &run,
                  const std::function<void(const QString &name, const SafeFileOps::Result &)> &onFile);
