/*
 * Turns mouse events of the watched widgets into drag signals by filtering them before the widgets
 * see them. A left press is noted and passed on; moves are passed on until the drag distance is
 * reached, then swallowed and reported. One gesture is tracked at a time, and the release clears
 * its state.
 */
#include "page/widget/custom/drag_tracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

DragTracker::DragTracker(QObject *parent)
    : QObject(parent)
{}

void DragTracker::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

void DragTracker::cancel()
{
    if (!isDragging())
        return;
    m_dragging = false;
    // m_pressed is kept, so the moves and the release still to come are recognised and swallowed
    // instead of reaching the widget as a click.
    m_cancelled = true;
}

bool DragTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_enabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && !isDragging()) {
            m_dragging = false;
            m_cancelled = false;
            m_pressed = qobject_cast<QWidget *>(watched);
            m_pressGlobal = e->globalPosition().toPoint();
            m_grabOffset = e->position().toPoint();
        }
        break; // the widget still sees its press
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed || watched != m_pressed || !(e->buttons() & Qt::LeftButton))
            break;
        if (m_cancelled)
            return true;
        const QPoint at = e->globalPosition().toPoint();
        if (!m_dragging) {
            // Horizontal and vertical distance are added: with a drag distance of 10, a move by
            // (6, 5) counts as 11 and starts the drag.
            if ((at - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
                break;
            m_dragging = true;
            Q_EMIT started(m_pressed, at);
        }
        Q_EMIT moved(at);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || watched != m_pressed)
            break;
        // The state is copied and cleared before finished is emitted, so a receiver already sees
        // isDragging() false and dragged() null.
        const bool wasDragging = m_dragging;
        const bool cancelled = m_cancelled;
        m_dragging = false;
        m_cancelled = false;
        m_pressed = nullptr;
        if (cancelled)
            return true;
        if (wasDragging) {
            Q_EMIT finished(e->globalPosition().toPoint());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
