#pragma once

#include "platform/network_rules.h"

#include <QFuture>
#include <QString>

class QThreadPool;

#include <functional>
#include <memory>

// A photo sent to the cloud store as it lies on the disk. Its path is
// opened once, on a worker, without blocking and only when it leads to a
// regular file (a FIFO or a device named like the photo would hold the
// open for ever); every attempt of the upload sends the file opened then,
// whatever the path leads to later, read a piece at a time on a worker and
// up to the length it had when opened. The UI loop only hands the pieces on.
namespace UploadFileFeed {

// An open regular file; closed when the last holder lets it go.
class OpenFile
{
public:
    OpenFile(int fd, qint64 length)
        : m_fd(fd)
        , m_length(length)
    {}
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] qint64 length() const { return m_length; }

private:
    int m_fd;
    qint64 m_length;
};
using OpenFilePtr = std::shared_ptr<const OpenFile>;

// The few threads that open and read these files: a disk that hangs holds
// them, never the imaging workers nor the UI loop.
QThreadPool &readerPool();

// Read ahead of the connection, this much at a time.
inline constexpr qint64 kPiece = qint64(256) << 10;

// The file at `path` (a path text, see NativeFile::pathText), opened on a
// worker; null when it is missing, not a regular file or not readable.
[[nodiscard]] QFuture<OpenFilePtr> open(QString path);

// The file's bytes from its start, for a OneShotBody. `broken` is called
// (on the thread that reads the source) when the file gives fewer bytes
// than it had when opened: the request can only fail then.
[[nodiscard]] std::unique_ptr<NetworkRules::BodySource> source(OpenFilePtr file, std::function<void()> broken);

} // namespace UploadFileFeed
