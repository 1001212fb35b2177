#pragma once

#include "filetools/file_names.h"

#include <QStringList>

// What a split finds in a folder for a list of names.
struct SplitMatch
{
    QStringList matched;   // file names of the folder, sorted by UTF-16 code units
    QStringList unmatched; // names of the list no matched file stands for, list order, duplicates kept
};

// Matches `names` against the folder's `files` (names only): a file is
// matched when its extension is of `type` and its base name is the base name
// of a listed name, exactly and with regard to case. A file counts once
// however often its name is listed. Names are only compared, never used as
// paths, so a list naming "../x.jpg" or "/etc/passwd" matches nothing.
[[nodiscard]] SplitMatch matchNames(const QStringList &names, const QStringList &files, FileNames::TargetType type);
