#pragma once

#include "event_bus.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <utility>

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

// Records every emission of the events named, in the order they went out,
// while it lives: "name" when it carries nothing, else "name:argument", the
// argument as `describe` tells it (its text unless given).
struct EventsHeard
{
    explicit EventsHeard(const QStringList &names, std::function<QString(const QVariant &)> describe = {})
    {
        for (const QString &name : names) {
            auto listener = EventBus::listener([this, name, describe](const QVariant &v) {
                heard << (v.isValid() ? name + QLatin1Char(':') + (describe ? describe(v) : v.toString()) : name);
            });
            bus().on(name, listener);
            m_listeners.append({name, listener});
        }
    }
    ~EventsHeard()
    {
        for (const auto &[name, listener] : m_listeners)
            bus().off(name, listener);
    }
    EventsHeard(const EventsHeard &) = delete;
    EventsHeard &operator=(const EventsHeard &) = delete;

    QStringList heard;

private:
    QList<std::pair<QString, EventBus::Listener>> m_listeners;
};
