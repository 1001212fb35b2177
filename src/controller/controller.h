#pragma once

#include <QObject>
#include <QString>

// Base of every controller: holds a view's state, starts in onInit/onReady,
// stops its timers and leaves events in onClose, and tells its views to
// refresh with update().
class Controller : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Controller)
public:
    explicit Controller(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Called by the registry when the controller is registered.
    virtual void onInit() {}
    // Called on the next turn of the event loop after registration.
    virtual void onReady() {}
    // Called when the controller is removed from the registry.
    virtual void onClose() {}

    [[nodiscard]] bool isClosed() const { return m_closed; }

    void update() { Q_EMIT changed(); }

signals:
    void changed();

private:
    friend class ControllerRegistry;
    bool m_closed = false;
};

// Tag of a controller that serves one record: "id-" + id.
inline QString idTag(qint64 id)
{
    return QStringLiteral("id-") + QString::number(id);
}
