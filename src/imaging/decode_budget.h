#pragma once

#include "imaging/picture_guard.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

// One memory budget for every picture decoded at once, whatever pool or
// thread decodes it: the picture workers, the compress tool's, the
// watermark tool's. The guard bounds what one picture may cost; five or ten
// of the largest decoded side by side would still ask many gigabytes, so
// each decode reserves what the guard says it will take before it starts,
// and waits while the budget is taken. Waiters are served in the order they
// came. A picture that needs more than the whole budget is refused at once.
//
// Two kinds of callers never wait: the application's thread (the window
// never waits on a picture: it takes its share at once, should a test or a
// tool decode there), and a thread that already holds a share (the mark of
// a photo being watermarked): it could wait for ever on holders that wait
// for it. Both take their share at once, beyond the budget if need be.
namespace DecodeBudget {

// A quarter of the machine's memory: the window, the other programs and the
// system keep the rest.
inline constexpr int kShareOfMemory = 4;

// The budget in bytes.
[[nodiscard]] qint64 capacity();
// For tests and measurements: a budget of `bytes`, as a machine with four
// times that much memory would give; 0 goes back to the machine's.
void setCapacity(qint64 bytes);
// What the decodes running now hold, and the most they have held at once.
[[nodiscard]] qint64 inUse();
[[nodiscard]] qint64 peak();
void resetPeak();
// How many decodes wait for their share now.
[[nodiscard]] int waiting();

// A share of the budget, given back when it goes.
class Reservation
{
public:
    Reservation() = default;
    ~Reservation();
    Reservation(Reservation &&other) noexcept;
    Reservation &operator=(Reservation &&other) noexcept;
    Reservation(const Reservation &) = delete;
    Reservation &operator=(const Reservation &) = delete;

    [[nodiscard]] bool granted() const { return m_granted; }
    [[nodiscard]] qint64 bytes() const { return m_bytes; }
    void release();

private:
    friend Reservation reserve(qint64 bytes);
    qint64 m_bytes = 0;
    bool m_granted = false;
};

// While one lives on a thread, that thread works for a holder (the marks
// drawn beside a photo's decoders on another worker): what it reserves is
// taken at once, as the holder's own would be.
class OnBehalf
{
public:
    OnBehalf();
    ~OnBehalf();
    OnBehalf(const OnBehalf &) = delete;
    OnBehalf &operator=(const OnBehalf &) = delete;
};

// Waits until `bytes` are free and takes them; not granted, at once, when
// `bytes` pass the whole budget.
[[nodiscard]] Reservation reserve(qint64 bytes);

// For a decode of the picture `seen`: its file's `fileBytes`, what its
// decoder holds (the guard's figure) and `pictureBytes` of pictures the
// caller makes of it.
[[nodiscard]] inline qint64 need(const PictureGuard::Verdict &seen, qint64 fileBytes, qint64 pictureBytes)
{
    return fileBytes + seen.decoderBytes + pictureBytes;
}

// What a picture of `size` refused for needing `bytes` tells the user: that
// it needs more memory than this computer gives it ("图片过大（20000×15000），
// 需要约3.2 GB内存，超过这台电脑能给的2 GB").
[[nodiscard]] QString tooLargeText(QSize size, qint64 bytes);

} // namespace DecodeBudget
