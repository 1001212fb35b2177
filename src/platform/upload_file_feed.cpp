#include "platform/upload_file_feed.h"

#include "platform/hand_over.h"
#include "platform/native_file.h"

#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace UploadFileFeed {

namespace {

OpenFilePtr openNow(const QString &path)
{
    const NativeFile::Opened opened = NativeFile::openRegular(AT_FDCWD, NativeFile::pathBytes(path));
    if (!opened.ok())
        return nullptr;
    return std::make_shared<const OpenFile>(opened.fd, qint64(opened.st.st_size));
}

// `n` bytes from `offset`, or nothing when the file has fewer now.
std::optional<QByteArray> readPiece(const OpenFilePtr &file, qint64 offset, qint64 n)
{
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    qint64 got = 0;
    while (got < n) {
        const ssize_t r = ::pread(file->fd(), bytes.data() + got, size_t(n - got), off_t(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return std::nullopt;
        got += r;
    }
    return bytes;
}

class FileSource final : public NetworkRules::BodySource
{
public:
    FileSource(OpenFilePtr file, std::function<void()> broken)
        : m_file(std::move(file))
        , m_broken(std::move(broken))
    {
        readAhead();
    }
    // A read still running keeps the file open until it ends; nobody hears of
    // it (its watcher goes with m_receiver).
    ~FileSource() override = default;

    qint64 length() const override { return m_file->length(); }

    qint64 take(char *to, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        qint64 n = 0;
        while (n < maxSize && !m_pieces.isEmpty()) {
            const QByteArray &piece = m_pieces.first();
            const qint64 count = std::min(maxSize - n, qint64(piece.size()) - m_at);
            std::memcpy(to + n, piece.constData() + m_at, size_t(count));
            n += count;
            m_at += count;
            if (m_at == piece.size()) {
                m_pieces.removeFirst();
                m_at = 0;
            }
        }
        readAhead();
        m_waiting = n == 0;
        return n;
    }

private:
    // One read at a time, while fewer than two pieces wait.
    void readAhead()
    {
        if (m_reading || m_failed || m_next >= m_file->length() || m_pieces.size() >= 2)
            return;
        const qint64 n = std::min(kPiece, m_file->length() - m_next);
        m_reading = true;
        handOver(QtConcurrent::run(&readerPool(), &readPiece, m_file, m_next, n), &m_receiver,
                 [this](std::optional<QByteArray> piece) { arrived(std::move(piece)); });
        m_next += n;
    }

    void arrived(std::optional<QByteArray> piece)
    {
        m_reading = false;
        if (piece)
            m_pieces.append(std::move(*piece));
        else
            m_failed = true;
        readAhead();
        if (m_failed && m_broken)
            m_broken();
        if (m_waiting && ready) {
            m_waiting = false;
            ready();
        }
    }

    OpenFilePtr m_file;
    std::function<void()> m_broken;
    QList<QByteArray> m_pieces;
    qint64 m_at = 0;   // taken of the first piece
    qint64 m_next = 0; // where the next read starts
    bool m_reading = false;
    bool m_waiting = false; // take() gave nothing: the body waits to hear
    bool m_failed = false;
    // Owns the watcher of the read under way; goes first, so no read arrives in a source half gone.
    QObject m_receiver;
};

} // namespace

QThreadPool &readerPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("upload reads"));
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

OpenFile::~OpenFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QFuture<OpenFilePtr> open(QString path)
{
    return QtConcurrent::run(&readerPool(), &openNow, std::move(path));
}

std::unique_ptr<NetworkRules::BodySource> source(OpenFilePtr file, std::function<void()> broken)
{
    return std::make_unique<FileSource>(std::move(file), std::move(broken));
}

} // namespace UploadFileFeed
