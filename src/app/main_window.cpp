/*
 * Builds a frameless top-level window filled by one Navigator, and supplies by hand what a system
 * frame would give: moving, edge resizing and the minimize, maximize and close handling. State
 * changes go through setWindowState and come back in changeEvent, which turns them into signals.
 * An event filter on the whole application watches the pointer over the window's widgets to find
 * the resize edges.
 */
#include "app/main_window.h"

#include "app/system_file_dialogs.h"
#include "page/widget/navigation/navigator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {
// Becomes null by itself when the window is destroyed, so instance() can return null.
QPointer<MainWindow> g_window;
}

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_navigator(new Navigator(this))
{
    // The first window keeps the place; a second one built while it lives doesn't replace it.
    if (!g_window)
        g_window = this;
    Navigator::setRoot(m_navigator);
    SystemFileDialogs::install();
    // Closing only hides the window; whoever created it still owns it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(kWidth, kHeight);
    // Installed on the application because mouse events go to the child under the pointer, not to
    // this window.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

MainWindow *MainWindow::instance()
{
    return g_window;
}

void MainWindow::prepareAndShow()
{
    // Cleared before resize() and move(), so that they set the geometry of a normal window.
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    resize(kWidth, kHeight);
    // Opens on the screen holding the cursor, or on the primary one when the cursor lies on none.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    setMinimumSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("青柚册"));
    show();
    // The window system's own minimum as well, independent of the widget's.
    if (QWindow *w = windowHandle())
        w->setMinimumSize(QSize(kWidth, kHeight));
    raise();
    activateWindow();
}

void MainWindow::minimizeWindow()
{
    // The maximized flag is dropped too, so restoreAndFocus() brings the window back unmaximized.
    setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
}

void MainWindow::toggleMaximized()
{
    if (isMaximized())
        unmaximizeWindow();
    else
        maximizeWindow();
}

void MainWindow::maximizeWindow()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void MainWindow::unmaximizeWindow()
{
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

void MainWindow::restoreAndFocus()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::startDragging()
{
    // There is no window handle until the native window exists; a drag before that does nothing.
    if (QWindow *w = windowHandle())
        w->startSystemMove();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // While closing is prevented the window stays open, and the listener of closeRequested()
    // decides what follows.
    if (m_preventClose) {
        event->ignore();
        Q_EMIT closeRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Minimizing and full screen raise the same event, so the last known value is compared and
        // the signal goes out only on a real change.
        const bool maximized = isMaximized();
        if (maximized != m_wasMaximized) {
            m_wasMaximized = maximized;
            Q_EMIT maximizedChanged(maximized);
        }
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Q_EMIT focused();
    }
    QWidget::changeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *)
{
    // No layout manages the navigator; it follows the window's size here.
    m_navigator->setGeometry(rect());
}

Qt::Edges MainWindow::edgesAt(const QPoint &p) const
{
    Qt::Edges edges;
    // A maximized or full-screen window offers no edges to resize.
    if (isMaximized() || isFullScreen())
        return edges;
    if (p.x() < kResizeEdge)
        edges |= Qt::LeftEdge;
    // Positions run from 0 to width() - 1. Were the width 1000 and kResizeEdge 5, x from 995 to
    // 999 would be the right edge and 0 to 4 the left. A corner sets two flags.
    if (p.x() >= width() - kResizeEdge)
        edges |= Qt::RightEdge;
    if (p.y() < kResizeEdge)
        edges |= Qt::TopEdge;
    if (p.y() >= height() - kResizeEdge)
        edges |= Qt::BottomEdge;
    return edges;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A frameless window has no border to grab: the outer few pixels of the
    // window resize it, whatever widget lies there.
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::HoverMove)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // The filter sees the whole application, so objects that aren't widgets and widgets of other
    // windows pass through.
    if (!w || w->window() != this)
        return false;
    // The cast holds because mouse and hover events both derive from QSinglePointEvent; a type
    // added to the check above must do so too.
    const auto *pe = static_cast<QSinglePointEvent *>(event);
    // Global coordinates are mapped to this window, since the event's own position is relative to
    // the watched widget.
    const Qt::Edges edges = edgesAt(mapFromGlobal(pe->globalPosition().toPoint()));
    if (type == QEvent::MouseButtonPress) {
        // Consumed only when the window system takes the resize over.
        return edges && pe->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemResize(edges);
    }
    if (edges) {
        // Opposite corners share a diagonal: top left and bottom right take the same cursor.
        const bool diagonalA = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        const bool diagonalB = edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge);
        const Qt::CursorShape shape = diagonalA                                  ? Qt::SizeFDiagCursor
                                      : diagonalB                                ? Qt::SizeBDiagCursor
                                      : (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor
                                                                                 : Qt::SizeVerCursor;
        setCursor(shape);
        // Remembers that the cursor was set here, so that leaving the edge resets it once and
        // other moves leave the cursor alone.
        m_edgeCursor = true;
    } else if (m_edgeCursor) {
        unsetCursor();
        m_edgeCursor = false;
    }
    // Moves are only observed; the widget under the pointer still receives them.
    return false;
}
