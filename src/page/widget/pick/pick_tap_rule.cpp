#include "page/widget/pick/pick_tap_rule.h"

PickTapRule::PickTapRule(QObject *parent)
    : QObject(parent)
{}

PickTapRule::~PickTapRule() = default;

void PickTapRule::press(const QString &key)
{
    Clock &clock = Clock::instance();
    const auto it = m_pending.find(key);
    if (it != m_pending.end()) {
        const qint64 since = clock.nowMs() - it->second.at;
        m_pending.erase(it);
        if (since < kDoubleTapWindow.count())
            Q_EMIT doubleTapped(key);
        return;
    }
    Pending pending;
    pending.at = clock.nowMs();
    pending.timer.reset(clock.createTimer());
    pending.timer->setSingleShot(true);
    connect(pending.timer.get(), &Timer::timeout, this, [this, key] {
        if (m_pending.erase(key) > 0)
            Q_EMIT tapped(key);
    });
    pending.timer->start(kTapDelay);
    m_pending.emplace(key, std::move(pending));
}

void PickTapRule::clear()
{
    m_pending.clear();
}
