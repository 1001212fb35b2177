#pragma once

#include "event_bus.h"
#include "model/noti.h"

#include <QList>
#include <QPointer>
#include <QVariant>

// Hears the notices a poll brings ("notificationCreated") from start() until
// stop() or its own end; the owner's handler gets them while the owner lives.
class NoticeListener
{
public:
    NoticeListener() = default;
    ~NoticeListener() { stop(); }
    NoticeListener(const NoticeListener &) = delete;
    NoticeListener &operator=(const NoticeListener &) = delete;

    template <class Owner> void start(Owner *owner, void (Owner::*handle)(const QList<Noti> &))
    {
        stop();
        QPointer<Owner> self(owner);
        m_listener = EventBus::listener([self, handle](const QVariant &arg) {
            if (self)
                (self.data()->*handle)(arg.value<QList<Noti>>());
        });
        bus().on(Events::notificationCreated, m_listener);
    }

    void stop()
    {
        if (!m_listener)
            return;
        bus().off(Events::notificationCreated, m_listener);
        m_listener.reset();
    }

private:
    EventBus::Listener m_listener;
};
