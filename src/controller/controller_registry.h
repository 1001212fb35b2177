#pragma once

#include "controller/controller.h"
#include "controller/shell.h"

#include <QMetaObject>
#include <QPointer>

#include <map>
#include <memory>

// The process-wide registry of controllers by type and tag. The registry owns
// what it holds; the first registration of a type and tag wins.
class ControllerRegistry
{
public:
    static ControllerRegistry &instance();

    // Registers `controller` unless one of the same type and tag is already
    // there; returns the registered one either way (a refused one is deleted).
    template <class T> T *put(std::unique_ptr<T> controller, const QString &tag = {})
    {
        return static_cast<T *>(putImpl(&T::staticMetaObject, tag, std::move(controller)));
    }

    template <class T> [[nodiscard]] T *find(const QString &tag = {}) const
    {
        return static_cast<T *>(findImpl(&T::staticMetaObject, tag));
    }

    template <class T> [[nodiscard]] bool isRegistered(const QString &tag = {}) const
    {
        return find<T>(tag) != nullptr;
    }

    // Calls onClose and deletes the controller once control returns to the
    // event loop; false when none was registered.
    template <class T> bool remove(const QString &tag = {}) { return removeImpl(&T::staticMetaObject, tag); }

    // The window's services for controllers; a quiet stand-in until one is
    // installed. The installer keeps ownership and uninstalls (nullptr) first.
    void setShell(Shell *shell) { m_shell = shell; }
    [[nodiscard]] Shell &shell() const { return m_shell ? *m_shell : nullShell(); }

    // Removes every controller (tests, shutdown).
    void clear();
    [[nodiscard]] std::size_t size() const { return m_entries.size(); }

private:
    // Keyed by the class itself (its meta-object), never by its name.
    using Key = std::pair<const QMetaObject *, QString>;
    Controller *putImpl(const QMetaObject *type, const QString &tag, std::unique_ptr<Controller> controller);
    [[nodiscard]] Controller *findImpl(const QMetaObject *type, const QString &tag) const;
    bool removeImpl(const QMetaObject *type, const QString &tag);
    static void close(Controller *controller);
    static Shell &nullShell();

    std::map<Key, QPointer<Controller>> m_entries;
    Shell *m_shell = nullptr;
};
