#include "page/widget/pick/pick_tap_rule.h"

PickTapRule::PickTapRule(QObject *parent)
    : QObject(parent)
{}

PickTapRule::~PickTapRule() = default;

void PickTapRule::press(QString key, quint64 timestamp)
{
    if (const auto it = m_pending.find(key); it != m_pending.end()) {
        const quint64 since = timestamp - it->second.at;
        m_pending.erase(it);
        if (since < quint64(kTapDelay.count())) {
            Q_EMIT doubleTapped(key);
            return;
        }
        // The first tap's wait had run out when this press happened; only
        // their handling came close together. It is a tap of its own.
        Q_EMIT tapped(key);
    }
    Clock &clock = Clock::instance();
    Pending pending;
    pending.at = timestamp;
    pending.timer.reset(clock.createTimer());
    pending.timer->setSingleShot(true);
    // A timer whose tap was settled may still fire before it is deleted; a
    // later tap on the same tile is not its to end.
    Timer *timer = pending.timer.get();
    connect(timer, &Timer::timeout, this, [this, key, timer] {
        const auto it = m_pending.find(key);
        if (it == m_pending.end() || it->second.timer.get() != timer)
            return;
        m_pending.erase(it);
        Q_EMIT tapped(key);
    });
    pending.timer->start(kTapDelay);
    m_pending.insert_or_assign(key, std::move(pending));
}

void PickTapRule::doubleClick(QString key)
{
    m_pending.erase(key);
    Q_EMIT doubleTapped(key);
}

void PickTapRule::clear()
{
    m_pending.clear();
}
