#pragma once

#include "controller/shell.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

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
    {}

    // Called by the registry when the controller is registered.
    virtual void onInit() {}
    // Called on the next turn of the event loop after registration.
    virtual void onReady() {}
    // Called when the controller is removed from the registry.
    virtual void onClose() {}

    [[nodiscard]] bool isClosed() const { return m_closed; }

    // The view the controller serves ("the view context"): dialogs and info
    // bars are shown over it, and results that arrive after it is gone are
    // dropped.
    void setContext(QObject *view) { m_context = view; }
    [[nodiscard]] QObject *context() const { return m_context; }
    // The view still exists and has not been taken off the screen.
    [[nodiscard]] bool isMounted() const { return isShown(m_context); }

    // The navigator marks what it takes off the screen with this property
    // before the widgets are actually deleted.
    static constexpr const char *kUnmountedProperty = "qycUnmounted";
    [[nodiscard]] static bool isShown(const QObject *view)
    {
        if (!view)
            return false;
        for (const QObject *o = view; o; o = o->parent()) {
            if (o->property(kUnmountedProperty).toBool())
                return false;
        }
        return true;
    }

    void update() { Q_EMIT changed(); }

    // Notices, the loading ring and confirmations, shown over this
    // controller's view (see Shell).
    [[nodiscard]] Shell &shell() const;

signals:
    void changed();

private:
    friend class ControllerRegistry;
    bool m_closed = false;
    QPointer<QObject> m_context;
};

// Tag of a controller that serves one record: "id-" + id.
inline QString idTag(qint64 id)
{
    return QStringLiteral("id-") + QString::number(id);
}
