#pragma once

#include "filetools/safe_file_ops.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One level of a folder as the tools see it. Blocking: call from a worker.
struct FolderEntry
{
    enum class Kind
    {
        File,
        Link,
        Dir,
        Other
    };
    QString name;             // for showing and matching; unique within its listing
    QByteArray native;        // the name's bytes as the folder gave them: what to act on
    Kind kind = Kind::Other;  // the entry itself, links not followed
    bool opensAsFile = false; // a regular file, or a link that leads to one
};

struct FolderListing
{
    bool ok = false;
    QString error;              // for the user, when !ok
    QList<FolderEntry> entries; // in the order the file system gives them

    // Regular files only (no links, no folders): what a split may transfer.
    [[nodiscard]] QStringList plainFiles() const;
    // Entries that open as files (links followed) whose names pass `accept`.
    [[nodiscard]] QStringList filesWhere(bool (*accept)(const QString &name)) const;
};

// Lists `dir` one level deep, without "." and "..". A name that is not
// UTF-8 is shown in a readable form (FileNames::readableName) that no other
// entry of the folder bears, so the names alone tell the entries apart.
[[nodiscard]] FolderListing listFolder(const QString &dir);
// The same for a folder a run holds open.
[[nodiscard]] FolderListing listFolder(const SafeFileOps::OpenFolder &dir);

// A file as the tools hold it: the path to show, and the path's bytes to
// open it by (they differ when its name is not UTF-8).
struct LocalFile
{
    QString path;
    QByteArray native; // empty: `path` is its own bytes
    // The path as text that leads back to its bytes (NativeFile::pathText),
    // for handing the file on: a picture to load, a photo of a list.
    [[nodiscard]] QString text() const;
};

// The JPEG and PNG photos directly in `dir` (links followed, hidden names
// never), in listing order; empty when it cannot be read.
[[nodiscard]] QList<LocalFile> listPhotoFiles(const QString &dir);
// Their paths to show.
[[nodiscard]] QStringList listPhotos(const QString &dir);

// The photos among what the photographer chose or dropped, as path texts
// (LocalFile::text): a folder gives its photos as above, sorted by name
// without regard to case; a file counts when it is a file (no FIFO or
// device) whose own name passes CommonUtil::isValidJpgFile.
[[nodiscard]] QStringList gatherPhotoTexts(const QStringList &paths);
