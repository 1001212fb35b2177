/*
 * Hands presses and releases to Qt at the window level, stamped with a chosen time. That time is
 * QTest::lastMouseTimestamp, which both functions move on and QTest's own clicks share.
 */
#include "ui_timed_mouse.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace TimedMouse {

void click(QWidget *w, QPoint at, int afterMs)
{
    QWindow *window = w->window()->windowHandle();
    Q_ASSERT(window);
    // Press and release get the same time, so a second click with afterMs 100 is pressed 100 ms
    // after the first.
    QTest::lastMouseTimestamp += afterMs;
    const QPointF local = window->mapFromGlobal(w->mapToGlobal(at));
    const QPointF global = w->mapToGlobal(QPointF(at));
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                        QTest::lastMouseTimestamp);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        QTest::lastMouseTimestamp);
    QCoreApplication::processEvents();
}

void rest()
{
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

} // namespace TimedMouse
