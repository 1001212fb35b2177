#pragma once

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

class QFile;

// Files of the user's folders as the file system holds them. A name is
// bytes: most are UTF-8, but a zip made on a Chinese Windows or a card
// mounted without utf8 gives GBK, which no QString leads QFile back to.
// And a name is not always a file: a FIFO or a device named like a photo
// would hold open() for ever, so a file is only ever opened without
// blocking and kept only when it is regular. Blocking: call from a worker
// (the checks on a path never wait on a FIFO, so the loop may make those).
namespace NativeFile {

// A path's bytes as text that leads back to them: UTF-8 is itself, and
// each byte that is not part of UTF-8 becomes the lone surrogate
// U+DC80..U+DCFF (as Python's surrogateescape), which no real text holds.
// For handing a file through text (a picture to load, a photo of a list);
// show it through shownName or shownPath.
[[nodiscard]] QString pathText(const QByteArray &native);
// The bytes again: for text without those surrogates, its UTF-8 (what
// QFile::encodeName gives).
[[nodiscard]] QByteArray pathBytes(const QString &text);

// A name's bytes for showing: UTF-8 as it is; other bytes as GB18030 when
// they read as such, else with U+FFFD for what does not read.
[[nodiscard]] QString readable(const QByteArray &name);
// The file name of a path text, and the whole path, as readable() shows them.
[[nodiscard]] QString shownName(const QString &pathText);
[[nodiscard]] QString shownPath(const QString &pathText);

// Why a file was not opened.
enum class Refusal
{
    None,
    Missing,  // no such entry
    NotAFile, // a folder, FIFO, device or socket, or a link when links are not followed
    Failed    // anything else: `error`
};

struct Opened
{
    int fd = -1; // the caller's to close; -1 when refused
    Refusal refusal = Refusal::Failed;
    int error = 0;       // errno, for Failed
    struct stat st = {}; // the opened file
    [[nodiscard]] bool ok() const { return fd >= 0; }
};

// Opens `name` (an entry of the folder `dirFd`, or a path with AT_FDCWD)
// for reading when it is a regular file, and only then; the descriptor
// reads blocking as usual. With `followLinks` off a link is NotAFile.
[[nodiscard]] Opened openRegular(int dirFd, const QByteArray &name, bool followLinks = true);

// `file` opened on the regular file at `path` (its bytes; with `dirFd`, an
// entry of that open folder); false, and `file` closed, for anything else.
bool openInto(QFile &file, const QByteArray &path, Refusal *refusal = nullptr, int dirFd = AT_FDCWD,
              bool followLinks = true);

// The whole regular file at `path` (as openInto), when it holds at most `maxBytes`.
[[nodiscard]] std::optional<QByteArray> readRegular(const QByteArray &path, qint64 maxBytes, Refusal *refusal = nullptr,
                                                    int dirFd = AT_FDCWD, bool followLinks = true);

} // namespace NativeFile
