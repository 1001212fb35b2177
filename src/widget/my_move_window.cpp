/*
 * Turns a left drag on the strip into a system move of its window, and a left double click into a
 * toggle of the maximised state. Both share m_pressed, set by the press and cleared when either
 * one happens.
 */
#include "widget/my_move_window.h"

#include "widget/my_drag_to_move_area.h"

#include <QApplication>
#include <QMouseEvent>

MyMoveWindow::MyMoveWindow(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MyMoveWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = event->globalPosition().toPoint();
    }
}

void MyMoveWindow::mouseMoveEvent(QMouseEvent *event)
{
    // A plain click leaves m_pressed set, so the held button is checked as well.
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->globalPosition().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        startWindowDrag(this);
    }
}

void MyMoveWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click left this set; a twitch during the second would otherwise start a drag.
    m_pressed = false;
    QWidget *w = window();
    if (w->isMaximized())
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    else
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}
