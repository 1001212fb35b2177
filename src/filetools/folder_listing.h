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
// The same for a folder a tool holds open (paths under its path as opened).
[[nodiscard]] QList<LocalFile> listPhotoFiles(const SafeFileOps::OpenFolder &dir);
// Their paths to show.
[[nodiscard]] QStringList listPhotos(const QString &dir);

// A source photo of a tool that reads it when its turn comes: the folder it
// was found in, held open from then on, and its entry there. The tool reads
// it relative to that folder and never through a link, whatever its path
// leads to by then.
struct HeldPhoto
{
    LocalFile file;             // where it shows
    SafeFileOps::Folder folder; // the folder it was found in
    QByteArray name;            // its entry there, as the folder gives it
    // Whether the entry is a regular file now (no link, FIFO or device).
    [[nodiscard]] bool isPlainFile() const;
};

// The JPEG and PNG photos directly in `dir` that are regular files (a link
// is not a source photo; hidden names never), in listing order, with `dir`
// held open; empty when it cannot be read.
[[nodiscard]] QList<HeldPhoto> holdPhotosIn(const QString &dir);
// Chosen files by their paths, in order: each one's folder opened once
// (links to it followed, as a path is); a file whose folder cannot be
// opened is left out. The entries themselves are not looked at.
[[nodiscard]] QList<HeldPhoto> holdFiles(const QStringList &paths);
// The photos among what the photographer chose or dropped, as
// gatherPhotoTexts finds them, held as above.
[[nodiscard]] QList<HeldPhoto> holdChosenPhotos(const QStringList &paths);

// The photos among what the photographer chose or dropped, as path texts
// (LocalFile::text): a folder gives its photos as above, sorted by name
// without regard to case; a file counts when it is a file (no FIFO or
// device) whose own name passes CommonUtil::isValidJpgFile.
[[nodiscard]] QStringList gatherPhotoTexts(const QStringList &paths);
