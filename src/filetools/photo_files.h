#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

// Gathering the photos a grid takes in from what the user chose or dropped.
namespace PhotoFiles {

// The photos among `paths`, in their order: a folder gives its files one
// level deep whose names pass CommonUtil::isValidJpgFile, read by their
// names' bytes and sorted by name without regard to case; a file counts
// when its own name passes. Nothing below a folder's first level, and
// nothing that is not a file (a FIFO or device would hold its reader), is
// taken. Paths as NativeFile::pathText gives them.
[[nodiscard]] QStringList gather(const QStringList &paths);
// The same on a worker (a folder listing never blocks the UI loop).
[[nodiscard]] QFuture<QStringList> gatherAsync(QStringList paths);

} // namespace PhotoFiles
