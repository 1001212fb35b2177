#pragma once

#include "event_bus.h"

#include <QString>
#include <QVariantList>

// Records the arguments every emission of one event carries, while it lives.
struct EventLog
{
    explicit EventLog(const QString &name)
        : m_name(name)
        , m_listener(EventBus::listener([this](const QVariant &v) { args.append(v); }))
    {
        bus().on(m_name, m_listener);
    }
    ~EventLog() { bus().off(m_name, m_listener); }
    EventLog(const EventLog &) = delete;
    EventLog &operator=(const EventLog &) = delete;

    QVariantList args;

private:
    QString m_name;
    EventBus::Listener m_listener;
};
