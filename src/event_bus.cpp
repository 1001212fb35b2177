/*
 * Keeps a list of shared callbacks for each event name and calls them directly, in the thread and
 * call stack of whoever emits.
 */
#include "event_bus.h"

EventBus &bus()
{
    static EventBus instance;
    return instance;
}

void EventBus::on(const QString &name, const Listener &listener)
{
    m_listeners[name].append(listener);
}

void EventBus::off(const QString &name, const Listener &listener)
{
    const auto it = m_listeners.find(name);
    if (it == m_listeners.end())
        return;
    // Compares pointers and removes one occurrence, so a listener added twice needs two off()
    // calls.
    const qsizetype at = it->indexOf(listener);
    if (at >= 0)
        it->removeAt(at);
}

void EventBus::emit(const QString &name, const QVariant &argument) const
{
    const auto it = m_listeners.constFind(name);
    if (it == m_listeners.constEnd())
        return;
    const QList<Listener> snapshot = *it;
    for (qsizetype i = snapshot.size() - 1; i >= 0; --i)
        (*snapshot.at(i))(argument);
}

int EventBus::listenerCount(const QString &name) const
{
    // value() gives an empty list for an unknown name without adding an entry.
    return int(m_listeners.value(name).size());
}
