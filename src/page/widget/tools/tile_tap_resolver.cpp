/*
 * Keeps one pending entry per index, holding the time of the first press and a running timer; a
 * second press, the timeout or clear() removes it.
 */
#include "page/widget/tools/tile_tap_resolver.h"

TileTapResolver::TileTapResolver(QObject *parent)
    : QObject(parent)
{}

TileTapResolver::~TileTapResolver() = default;

void TileTapResolver::press(int index)
{
    Clock &clock = Clock::instance();
    const auto it = m_pending.find(index);
    if (it != m_pending.end()) {
        const qint64 since = clock.nowMs() - it->second.at;
        m_pending.erase(it);
        if (since < kDoubleTapWindow.count())
            Q_EMIT doubleTapped(index);
        return;
    }
    Pending pending;
    pending.at = clock.nowMs();
    pending.timer.reset(clock.createTimer());
    pending.timer->setSingleShot(true);
    connect(pending.timer.get(), &Timer::timeout, this, [this, index] {
        // Erasing destroys this timer inside its own timeout, which is why its deleter defers the
        // deletion. The captured index is still needed for the signal.
        if (m_pending.erase(index) > 0)
            Q_EMIT tapped(index);
    });
    pending.timer->start(kTapDelay);
    m_pending.emplace(index, std::move(pending));
}

void TileTapResolver::clear()
{
    m_pending.clear();
}
