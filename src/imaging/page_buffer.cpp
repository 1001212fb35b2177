#include "imaging/page_buffer.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// Whole pages of [begin, end), rounded inwards; madvise wants the first page aligned.
void giveBack(uchar *begin, uchar *end)
{
    const quintptr page = quintptr(PageBuffer::pageSize());
    const quintptr first = (quintptr(begin) + page - 1) & ~(page - 1);
    const quintptr last = quintptr(end) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

} // namespace

PageBuffer::~PageBuffer()
{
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

bool PageBuffer::allocate(qsizetype bytes)
{
    *this = PageBuffer();
    if (bytes <= 0)
        return false;
    void *p = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    m_data = static_cast<uchar *>(p);
    m_size = bytes;
    return true;
}

void PageBuffer::release(qsizetype from, qsizetype length)
{
    from = qBound(qsizetype(0), from, m_size);
    length = qBound(qsizetype(0), length, m_size - from);
    if (m_data && length > 0)
        giveBack(m_data + from, m_data + from + length);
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

void takePages(void *from, qsizetype length)
{
#ifdef MADV_POPULATE_WRITE
    const quintptr page = quintptr(PageBuffer::pageSize());
    const quintptr first = (quintptr(from) + page - 1) & ~(page - 1);
    const quintptr last = (quintptr(from) + quintptr(std::max<qsizetype>(0, length))) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(from);
    Q_UNUSED(length);
#endif
}

void releaseRead(QByteArray &bytes, qsizetype from, qsizetype to)
{
    if (!bytes.isDetached())
        return;
    from = qBound(qsizetype(0), from, bytes.size());
    to = qBound(from, to, bytes.size());
    // data() of a detached array is its own buffer: no copy is made here.
    uchar *start = reinterpret_cast<uchar *>(bytes.data());
    giveBack(start + from, start + to);
}
