#pragma once

#include "filetools/plain_folder.h"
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
    int systemError = 0;        // errno, when !ok
    QList<FolderEntry> entries; // in the order the file system gives them

    // Entries that open as files: regular files, and links that lead to
    // one. What a split may transfer (a link is copied as its file's bytes,
    // moved as a link).
    [[nodiscard]] QStringList readableFiles() const;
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

// A photo a tool listed, to read when a run comes to it: the folder it was
// found in (as listed, not held open) and its entry there.
struct ListedPhoto
{
    LocalFile file;  // where it shows, under the name its folder's listing gives it
    Listed folder;   // the folder it was found in
    QByteArray name; // its entry there, as the folder gives it
    // At the listing: a regular file, or a link that leads to one (no FIFO,
    // device or folder, which a tool never reads).
    bool readable = false;
};

// The photos of one folder, or why it could not be read.
struct ListedPhotos
{
    QList<ListedPhoto> photos;
    QString error; // for the user, when the folder could not be read
};

// The JPEG and PNG photos directly in `dir` that open as files (regular
// files, and links that lead to one; hidden names never), in listing order.
[[nodiscard]] ListedPhotos listPhotosIn(const QString &dir);
// Chosen files by their paths, in order, each one's folder looked at once
// (links to it followed, as a path is); a file whose folder cannot be
// opened is left out. Each is named as its folder's listing names it.
[[nodiscard]] QList<ListedPhoto> listFiles(const QStringList &paths);
// The photos among what the photographer chose or dropped, as
// gatherPhotoTexts finds them, listed as above.
[[nodiscard]] QList<ListedPhoto> listChosenPhotos(const QStringList &paths);

// A photo of a run: the folder it was found in, opened again for the run
// and held until its end, and its entry there. The run reads it relative to
// that folder, through a link where the entry is one (SafeFileOps::fileBehind).
struct SourcePhoto
{
    LocalFile file;
    SafeFileOps::Folder folder;
    QByteArray name;
};

// The photos of a run, their folders opened once each, or why the run
// cannot start: a folder whose path no longer leads to the folder listed
// (moved, renamed, replaced, its card taken out and another put in).
struct OpenedPhotos
{
    QList<SourcePhoto> photos; // in the order given
    QString refusal;
    bool replaced = false; // the refusal is kFolderReplaced, not a folder that cannot be read
    Listed refused;        // the folder refused (its photos are no longer the ones listed)
    [[nodiscard]] bool ok() const { return refusal.isEmpty(); }
};
[[nodiscard]] OpenedPhotos openPhotos(const QList<ListedPhoto> &photos);

// A compress or watermark run's photos and the folder its outputs go in
// (openOutputFolder), opened once for the whole run; the outputs' folder
// only when every photo's folder opened.
struct RunFolders
{
    OpenedPhotos sources;
    FolderOpening out;
};
[[nodiscard]] RunFolders openRunFolders(const QString &outDir, const QList<ListedPhoto> &photos);

// At a run's end: where the outputs went, when their folder is no longer at
// its path (outputsMissing; empty when it is), and whether they can still be
// found (the folder was moved, not taken away with its card). The run's
// folders are passed in so that they are let go on this worker.
struct OutputsAfterRun
{
    QString lost;
    bool found = false;
};
[[nodiscard]] OutputsAfterRun outputsAfterRun(const SafeFileOps::Folder &out, const QList<SourcePhoto> &sources);

// Why a folder could not be read (`error`: errno), for the user: named, and
// told apart from an empty one.
[[nodiscard]] QString unreadableFolder(const QString &dir, int error);

// The photos among what the photographer chose or dropped, as path texts
// (LocalFile::text): a folder gives its photos as above, sorted by name
// without regard to case; a file counts when it is a file (no FIFO or
// device) whose own name passes CommonUtil::isValidJpgFile.
[[nodiscard]] QStringList gatherPhotoTexts(const QStringList &paths);
