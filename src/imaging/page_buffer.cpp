/*
 * Maps private anonymous memory for large buffers and hands parts of it back to the kernel before
 * the whole is unmapped. A PageBuffer owns one mapping: allocate() makes it, a move passes it on,
 * and the destructor or the next allocate() unmaps it. Giving memory back early goes through
 * adviseInside(), which shrinks the range to whole pages, so bytes sharing an edge page with the
 * range keep their values. The free functions apply the same kind of advice to memory allocated
 * elsewhere.
 */
#include "imaging/page_buffer.h"

#include <QFile>

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// `advice` for the whole `unit`s inside [from, from + length), rounded
// inwards: madvise wants the first page aligned.
void adviseInside(const void *from, qsizetype length, qsizetype unit, int advice)
{
    const quintptr u = quintptr(unit);
    // The masks need `unit` to be a power of two. With 4096, a range from 5000 of length 10000
    // gives first 8192 and last 12288: one page.
    const quintptr first = (quintptr(from) + u - 1) & ~(u - 1);
    const quintptr last = (quintptr(from) + quintptr(std::max<qsizetype>(0, length))) & ~(u - 1);
    // A range inside one page puts `last` below `first`, and the unsigned difference would wrap to
    // a huge length.
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, advice);
}

void giveBack(uchar *begin, uchar *end)
{
    adviseInside(begin, end - begin, PageBuffer::pageSize(), MADV_DONTNEED);
}

} // namespace

PageBuffer::~PageBuffer()
{
    // munmap rounds the length up to whole pages, so the unrounded m_size still frees the last
    // page.
    if (m_data)
        ::munmap(m_data, size_t(m_size));
}

PageBuffer::PageBuffer(PageBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{}

PageBuffer &PageBuffer::operator=(PageBuffer &&other) noexcept
{
    if (this != &other) {
        if (m_data)
            ::munmap(m_data, size_t(m_size));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool PageBuffer::allocate(qsizetype bytes, Pages pages)
{
    *this = PageBuffer();
    if (bytes <= 0)
        return false;
    const qsizetype large = pages == Pages::Large ? largePageSize() : pageSize();
    // Room to slide the start onto a large page's boundary; what lies
    // outside the buffer then is unmapped again.
    const size_t mapped = size_t(roundedUp(bytes) + large - pageSize());
    void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    const quintptr start = quintptr(p);
    // mmap returns a page-aligned address, so the slide is at most large - pageSize(), exactly the
    // extra room mapped. For small pages both are zero and neither trim below runs.
    const quintptr aligned = (start + quintptr(large) - 1) & ~quintptr(large - 1);
    const quintptr end = aligned + quintptr(roundedUp(bytes));
    if (aligned > start)
        ::munmap(p, aligned - start);
    if (start + mapped > end)
        ::munmap(reinterpret_cast<void *>(end), start + mapped - end);
    m_data = reinterpret_cast<uchar *>(aligned);
    m_size = bytes;
    if (pages == Pages::Large)
        preferLargePages(m_data, roundedUp(bytes));
    return true;
}

void PageBuffer::release(qsizetype from, qsizetype length, Pages pages)
{
    // Clamped to the size asked for, not the mapped size: releasing all of a 10000-byte buffer
    // with 4096-byte pages drops two pages and keeps the partly used third.
    from = qBound(qsizetype(0), from, m_size);
    length = qBound(qsizetype(0), length, m_size - from);
    if (m_data && length > 0)
        adviseInside(m_data + from, length, pages == Pages::Large ? largePageSize() : pageSize(), MADV_DONTNEED);
}

qsizetype PageBuffer::pageSize()
{
    static const qsizetype size = qsizetype(::sysconf(_SC_PAGESIZE));
    return size;
}

qsizetype PageBuffer::roundedUp(qsizetype bytes)
{
    const qsizetype page = pageSize();
    return (bytes + page - 1) / page * page;
}

qsizetype PageBuffer::largePageSize()
{
    static const qsizetype size = [] {
        // Transparent large pages, if the system lets a program ask for them.
        QFile enabled(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        QFile pmd(QStringLiteral("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size"));
        if (!enabled.open(QIODevice::ReadOnly) || enabled.read(64).contains("[never]") ||
            !pmd.open(QIODevice::ReadOnly))
            return pageSize();
        bool ok = false;
        // The alignment masks depend on a power of two; falling back to pageSize() makes
        // Pages::Large behave as Pages::Small.
        const qsizetype large = pmd.read(32).trimmed().toLongLong(&ok);
        // A power of two several pages long, or none at all.
        return ok && large > pageSize() && large <= (qsizetype(1) << 30) && (large & (large - 1)) == 0 ? large
                                                                                                       : pageSize();
    }();
    return size;
}

void preferLargePages(void *from, qsizetype length)
{
#ifdef MADV_HUGEPAGE
    const qsizetype large = PageBuffer::largePageSize();
    if (large != PageBuffer::pageSize())
        adviseInside(from, length, large, MADV_HUGEPAGE);
#else
    Q_UNUSED(from);
    Q_UNUSED(length);
#endif
}

void takePages(void *from, qsizetype length)
{
#ifdef MADV_POPULATE_WRITE
    adviseInside(from, length, PageBuffer::pageSize(), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(from);
    Q_UNUSED(length);
#endif
}

void releaseRead(QByteArray &bytes, qsizetype from, qsizetype to)
{
    // On a shared array data() would detach, copying all the bytes and releasing pages of the
    // copy.
    if (!bytes.isDetached())
        return;
    from = qBound(qsizetype(0), from, bytes.size());
    // Bounded below by `from`, so a reversed range becomes empty.
    to = qBound(from, to, bytes.size());
    // data() of a detached array is its own buffer: no copy is made here.
    uchar *start = reinterpret_cast<uchar *>(bytes.data());
    giveBack(start + from, start + to);
}
