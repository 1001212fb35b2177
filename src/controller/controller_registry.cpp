#include "controller/controller_registry.h"

#include <QMetaObject>

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

Shell &ControllerRegistry::nullShell()
{
    static NullShell quiet;
    return quiet;
}

Controller *ControllerRegistry::putImpl(const QByteArray &typeName, const QString &tag,
                                        std::unique_ptr<Controller> controller)
{
    const auto key = std::make_pair(typeName, tag);
    auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second)
        return it->second; // first registration wins; the newcomer is dropped
    Controller *c = controller.release();
    m_entries[key] = c;
    c->onInit();
    QPointer<Controller> guard(c);
    QMetaObject::invokeMethod(
        c,
        [guard] {
            if (guard && !guard->isClosed())
                guard->onReady();
        },
        Qt::QueuedConnection);
    return c;
}

Controller *ControllerRegistry::findByName(const QByteArray &typeName, const QString &tag) const
{
    const auto it = m_entries.find(std::make_pair(typeName, tag));
    return it == m_entries.end() ? nullptr : it->second.data();
}

bool ControllerRegistry::removeByName(const QByteArray &typeName, const QString &tag)
{
    const auto it = m_entries.find(std::make_pair(typeName, tag));
    if (it == m_entries.end())
        return false;
    QPointer<Controller> c = it->second;
    m_entries.erase(it);
    if (!c)
        return false;
    close(c);
    return true;
}

void ControllerRegistry::clear()
{
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto &[key, c] : entries) {
        if (c)
            close(c);
    }
}

void ControllerRegistry::close(Controller *controller)
{
    if (controller->m_closed)
        return;
    controller->m_closed = true;
    controller->onClose();
    // Later, not now: the caller may be one of the controller's own methods.
    controller->deleteLater();
}

Shell &Controller::shell() const
{
    return ControllerRegistry::instance().shell();
}
