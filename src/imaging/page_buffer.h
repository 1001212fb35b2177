#pragma once

#include <QByteArray>
#include <QtGlobal>

// Memory taken from the system by whole pages and given back by parts: a
// photo's pixels held for a moment can leave the process's memory as soon
// as each part is used, rather than when the whole goes. Pages are only
// taken when first written.
class PageBuffer
{
public:
    PageBuffer() = default;
    ~PageBuffer();
    Q_DISABLE_COPY(PageBuffer)
    PageBuffer(PageBuffer &&other) noexcept;
    PageBuffer &operator=(PageBuffer &&other) noexcept;

    enum class Pages
    {
        Small,
        // Large pages where the system has them, data() on a large page's
        // boundary: for a buffer of many megabytes written through, each of
        // its page faults then brings 2 MiB instead of 4 KiB (on a virtual
        // machine a fault can cost as much as writing the page ten times).
        Large
    };

    // `bytes` of zeros; false (and empty) when the system has no room.
    [[nodiscard]] bool allocate(qsizetype bytes, Pages pages = Pages::Small);

    [[nodiscard]] uchar *data() const { return m_data; }
    [[nodiscard]] qsizetype size() const { return m_size; }

    // Gives back the whole pages inside [from, from + length): their bytes
    // read as zeros afterwards. With Pages::Large only whole large pages
    // go, so that none is split (which costs more than it saves).
    void release(qsizetype from, qsizetype length, Pages pages = Pages::Small);

    // The page size, for laying parts on page boundaries.
    [[nodiscard]] static qsizetype pageSize();
    [[nodiscard]] static qsizetype roundedUp(qsizetype bytes);
    // The size of a large page, or pageSize() where the system gives none.
    [[nodiscard]] static qsizetype largePageSize();

private:
    uchar *m_data = nullptr;
    qsizetype m_size = 0;
};

// Takes the whole pages inside [from, from + length) of memory of the
// process's now, as a write would, without changing what they hold: for
// memory about to be written in one go at a moment that matters more. Does
// nothing where the system cannot.
void takePages(void *from, qsizetype length);

// Asks for large pages for the whole large pages inside [from, from +
// length), as PageBuffer::Pages::Large does: for a buffer of someone else's
// making (a file's bytes growing into the room reserved for them, say).
void preferLargePages(void *from, qsizetype length);

// Gives back the whole pages of `bytes` inside [from, to): for a file read
// into memory whose start has been decoded and is never read again. Only a
// buffer that nothing else shares is touched; its bytes there read as zeros
// afterwards.
void releaseRead(QByteArray &bytes, qsizetype from, qsizetype to);
