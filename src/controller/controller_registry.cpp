/*
 * Keeps controllers by meta-object and tag and drives their life: putImpl stores one, calls onInit
 * at once and queues onReady; removeImpl and clear take the entry out first and then go through
 * close. The map holds QPointers, so a controller deleted elsewhere, for instance by its QObject
 * parent, leaves a null entry whose key counts as free.
 */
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

Controller *ControllerRegistry::putImpl(const QMetaObject *type, const QString &tag,
                                        std::unique_ptr<Controller> controller)
{
    const Key key(type, tag);
    auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second)
        return it->second; // first registration wins; the newcomer is dropped
    Controller *c = controller.release();
    // Stored before onInit runs, so a lookup of the same key from there already finds it.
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

Controller *ControllerRegistry::findImpl(const QMetaObject *type, const QString &tag) const
{
    const auto it = m_entries.find(Key(type, tag));
    return it == m_entries.end() ? nullptr : it->second.data();
}

bool ControllerRegistry::removeImpl(const QMetaObject *type, const QString &tag)
{
    const auto it = m_entries.find(Key(type, tag));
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
    // Emptied first, so an onClose that registers or removes controllers cannot upset the loop.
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
    // Set before onClose: a nested close returns early.
    controller->m_closed = true;
    controller->onClose();
    // Later, not now: the caller may be one of the controller's own methods.
    controller->deleteLater();
}

Shell &Controller::shell() const
{
    return ControllerRegistry::instance().shell();
}
