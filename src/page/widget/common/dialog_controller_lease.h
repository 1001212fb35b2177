#pragma once

#include "controller/controller_registry.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

// The controller a dialog registers for as long as it is open: registered
// when the dialog is built, removed (onClose) the moment the dialog is taken
// off the screen, before its widgets are deleted, so the dialog can be opened
// again at once with a fresh controller. Only the dialog whose registration
// won removes it.
template <class T> class DialogControllerLease final : public QObject
{
public:
    DialogControllerLease(QWidget *dialog, std::unique_ptr<T> controller)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        T *made = ControllerRegistry::instance().put(std::move(controller));
        m_controller = made;
        m_owns = made && made->context() == dialog;
        dialog->installEventFilter(this);
    }
    ~DialogControllerLease() override { release(); }
    DialogControllerLease(const DialogControllerLease &) = delete;
    DialogControllerLease &operator=(const DialogControllerLease &) = delete;

    [[nodiscard]] T *controller() const { return m_controller; }

    void release()
    {
        if (!m_owns)
            return;
        m_owns = false;
        auto &registry = ControllerRegistry::instance();
        if (m_controller && registry.find<T>() == m_controller)
            registry.remove<T>();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A hide that is not the window's own (minimising) and leaves the
        // dialog off the screen is its closing.
        if (watched == m_dialog && event->type() == QEvent::Hide && !event->spontaneous() &&
            !Controller::isShown(m_dialog))
            release();
        return false;
    }

private:
    QPointer<QWidget> m_dialog;
    QPointer<T> m_controller;
    bool m_owns = false;
};
