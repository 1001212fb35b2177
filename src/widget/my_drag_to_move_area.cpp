/*
 * Starts a window move from a drag anywhere over one child, by filtering the whole application's
 * events. A left press on this widget or a descendant stores the global position, and a later move
 * that has gone far enough goes to startWindowDrag. Only that one move is swallowed, so the
 * child's controls still get their clicks.
 */
#include "widget/my_drag_to_move_area.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

void startWindowDrag(QWidget *w)
{
    // The handle is null until the window has a native window; the call then does nothing.
    if (QWindow *handle = w->window()->windowHandle())
        handle->startSystemMove();
}

MyDragToMoveArea::MyDragToMoveArea(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    qApp->installEventFilter(this);
}

MyDragToMoveArea::~MyDragToMoveArea()
{
    qApp->removeEventFilter(this);
}

bool MyDragToMoveArea::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    const auto *me = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = me->globalPosition().toPoint();
    } else if (type == QEvent::MouseButtonRelease) {
        m_pressed = false;
    } else if (m_pressed && (me->buttons() & Qt::LeftButton) &&
               (me->globalPosition().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, so the remaining moves of this press don't start a second drag.
        m_pressed = false;
        startWindowDrag(this);
        return true;
    }
    return false;
}
