/*
 * Each tap is compared with the remembered time and id before replacing them; after reset the next
 * tap counts as a first.
 */
#include "utils/double_tap.h"

#include "platform/clock.h"

bool DoubleTap::tap(qint64 id)
{
    const qint64 now = Clock::instance().nowMs();
    const bool isDouble = m_lastTime && now - *m_lastTime <= kWindowMs && m_lastId && *m_lastId == id;
    m_lastTime = now;
    m_lastId = id;
    return isDouble;
}

void DoubleTap::reset()
{
    m_lastTime.reset();
    m_lastId.reset();
}
