#pragma once

#include "controller/controller_registry.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

// The controller a view (a dialog, a tool's window, a page) registers for as
// long as it is open: registered when the view is built, removed (onClose) the
// moment the view is taken off the screen, before its widgets are deleted, so
// it can be opened again at once with a fresh controller, and at the latest
// when the view is deleted, however it closes. Only the view whose
// registration won removes it. A controller of one record is registered
// under its tag (idTag).
template <class T> class ViewControllerLease final : public QObject
{
public:
    ViewControllerLease(QWidget *view, std::unique_ptr<T> controller, const QString &tag = {})
        : QObject(view)
        , m_view(view)
        , m_tag(tag)
    {
        T *made = ControllerRegistry::instance().put(std::move(controller), m_tag);
        m_controller = made;
        m_owns = made && made->context() == view;
        view->installEventFilter(this);
    }
    ~ViewControllerLease() override { release(); }
    ViewControllerLease(const ViewControllerLease &) = delete;
    ViewControllerLease &operator=(const ViewControllerLease &) = delete;

    [[nodiscard]] T *controller() const { return m_controller; }

    void release()
    {
        if (!m_owns)
            return;
        m_owns = false;
        auto &registry = ControllerRegistry::instance();
        if (m_controller && registry.find<T>(m_tag) == m_controller)
            registry.remove<T>(m_tag);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A hide that is not the window's own (minimising) and leaves the
        // view off the screen is its closing.
        if (watched == m_view && event->type() == QEvent::Hide && !event->spontaneous() && !Controller::isShown(m_view))
            release();
        return false;
    }

private:
    QPointer<QWidget> m_view;
    QString m_tag;
    QPointer<T> m_controller;
    bool m_owns = false;
};

// Registers `controller` (whose context is `view`) under `tag` and a lease
// held by `view`; gives the controller registered, which is an earlier view's
// while that one is still open.
template <class T> T *leaseController(QWidget *view, std::unique_ptr<T> controller, const QString &tag = {})
{
    return (new ViewControllerLease<T>(view, std::move(controller), tag))->controller();
}
