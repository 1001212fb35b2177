#pragma once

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
    QString name;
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

// Lists `dir` one level deep, without "." and "..".
[[nodiscard]] FolderListing listFolder(const QString &dir);

// The full paths of the JPEG and PNG photos directly in `dir` (links
// followed, hidden names never), in listing order; empty when it cannot be read.
[[nodiscard]] QStringList listPhotos(const QString &dir);
