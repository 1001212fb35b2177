/*
 * Shows info bars over a window and puts the loading and confirmation dialogs on a navigator. Bars
 * bypass the navigator: they are kept in one list for all windows, and layoutBars() places those
 * of one window again when a bar is added or closed. The cross, the action button and the timer
 * all end in closeBar() through a guarded pointer, so a bar already deleted is skipped. Dialogs
 * are closed through their route handles.
 */
#include "page/widget/navigation/view_util.h"

#include "page/widget/custom/content_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "platform/clock.h"
#include "widget/my_drag_to_move_area.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kBarGap = 8;
constexpr int kBarBottom = 24;
constexpr int kBarTop = 56; // clear of the pages' 44 px title bars

const char *const kTopProperty = "qycBarAtTop";

QWidget *hostWindow(QObject *context)
{
    // A widget answers with its own window; any other context, null included, goes through the
    // navigator lookup, which falls back to the root.
    if (auto *w = qobject_cast<QWidget *>(context))
        return w->window();
    if (Navigator *nav = Navigator::of(context))
        return nav->window();
    return nullptr;
}

// Bars sit in the window above every page. At the bottom the newest is
// lowest with the rest stacked above it; at the top they stack downwards in
// the order they came.
QList<QPointer<InfoBar>> &liveBars()
{
    static QList<QPointer<InfoBar>> bars;
    return bars;
}

void layoutBars(QWidget *window)
{
    auto &bars = liveBars();
    // Bars deleted along with their window leave null entries behind; they must go before the
    // loops below dereference the list.
    bars.removeAll(nullptr);
    // In a window 800 wide a bar gets at most 752, which leaves 24 on either side; its height
    // stops at 200.
    const auto sizeOf = [window](InfoBar *bar) { return bar->sizeHint().boundedTo(QSize(window->width() - 48, 200)); };
    // In a window 600 high, a newest bar of height 60 spans 516 to 576; the gap of 8 then puts the
    // bottom of the next older one at 508.
    int bottom = window->height() - kBarBottom;
    for (auto it = bars.crbegin(); it != bars.crend(); ++it) {
        InfoBar *bar = *it;
        if (bar->window() != window || bar->property(kTopProperty).toBool())
            continue;
        const QSize size = sizeOf(bar);
        bar->setGeometry((window->width() - size.width()) / 2, bottom - size.height(), size.width(), size.height());
        bar->raise();
        bottom -= size.height() + kBarGap;
    }
    int top = kBarTop;
    for (InfoBar *bar : std::as_const(bars)) {
        if (bar->window() != window || !bar->property(kTopProperty).toBool())
            continue;
        const QSize size = sizeOf(bar);
        bar->setGeometry((window->width() - size.width()) / 2, top, size.width(), size.height());
        bar->raise();
        top += size.height() + kBarGap;
    }
}

void closeBar(QPointer<InfoBar> bar)
{
    if (!bar)
        return;
    QWidget *window = bar->window();
    // Off the list before layoutBars() runs, so the remaining bars close the gap. The deletion is
    // deferred, since the call may come from the bar's own signal.
    liveBars().removeAll(bar);
    bar->hide();
    bar->deleteLater();
    if (window)
        layoutBars(window);
}

} // namespace

namespace ViewUtil {

InfoBar *showInfoBar(QObject *context, const InfoBarOptions &options)
{
    QWidget *window = hostWindow(context);
    if (!window)
        return nullptr;
    auto *bar = new InfoBar(options.severity, options.title, options.content, window);
    QPointer<InfoBar> guard(bar);
    QObject::connect(bar, &InfoBar::closeClicked, bar, [guard] { closeBar(guard); });
    bar->setProperty(kTopProperty, options.position == BarPosition::TopCenter);
    if (!options.actionText.isEmpty()) {
        bar->setAction(options.actionText);
        // The action is copied, as `options` may be gone by the time of the click. It can still
        // run after closeBar(), which only schedules the deletion of the bar and this connection.
        QObject::connect(bar, &InfoBar::actionClicked, bar, [guard, action = options.onAction] {
            closeBar(guard);
            if (action)
                action();
        });
    }
    liveBars().append(bar);
    bar->show();
    layoutBars(window);
    // Zero or negative seconds count as 2.
    Clock::instance().singleShot(std::chrono::seconds(options.seconds > 0 ? options.seconds : 2), bar,
                                 [guard] { closeBar(guard); });
    return bar;
}

void closeInfoBar(InfoBar *bar)
{
    if (liveBars().contains(bar))
        closeBar(bar);
}

void clearInfoBars()
{
    // Works on a copy, because closeBar() removes entries from the live list.
    const QList<QPointer<InfoBar>> bars = liveBars();
    for (const QPointer<InfoBar> &bar : bars)
        closeBar(bar);
}

RouteHandle showLoadingDialog(QObject *context)
{
    Navigator *nav = Navigator::of(context);
    // The empty handle returned here counts as not open, so hideLoadingDialog() accepts it and
    // does nothing.
    if (!nav)
        return {};
    auto *surface = new ContentDialog;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->addWidget(new ProgressRing(body, 40, 4.5), 0, Qt::AlignCenter);
    surface->setBody(body);
    surface->setMaxSize(QSize(368, 756));
    surface->setObjectName(QStringLiteral("loadingDialog"));
    DialogOptions options;
    options.barrierDismissible = false;
    options.escapeCloses = true;
    return nav->showDialog(new MyDragToMoveArea(surface), options);
}

void hideLoadingDialog(const RouteHandle &loading)
{
    if (Navigator *nav = Navigator::of(loading); nav && loading.isOpen())
        nav->remove(loading.route());
}

QCoro::Task<> showConfirmDialog(QObject *context, std::function<void()> onConfirm, QString title,
                                ConfirmOptions options)
{
    Navigator *nav = Navigator::of(context);
    if (!nav)
        co_return;
    // `context` is not used after the wait begins, so it may be destroyed while the dialog is
    // open.
    auto *dialog = new ConfirmDialog(title, options);
    DialogOptions dialogOptions;
    dialogOptions.barrierDismissible = false;
    dialogOptions.escapeCloses = true;
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog), dialogOptions);
    // showDialog() gave the focus to the host; the dialog needs it for Enter to reach its
    // keyPressEvent().
    dialog->setFocus();
    QObject::connect(dialog, &ConfirmDialog::decided, dialog, [route, onConfirm](bool confirmed) {
        // The dialog goes first; the action runs right after, not awaited.
        if (Navigator *n = Navigator::of(route); n && route.isOpen())
            n->remove(route.route(), confirmed);
        if (confirmed && onConfirm)
            onConfirm();
    });
    // Esc removes the route without a decided signal, so the wait ends here and onConfirm is not
    // called.
    co_await route.result();
}

QCoro::Task<bool> confirm(QObject *context, QString title, ConfirmOptions options)
{
    // Cancel, Esc and a missing navigator all leave this false. It is shared because the dialog's
    // connection holds a copy of the callback. remove() fires the route's result before onConfirm
    // runs, so the answer below relies on the waiter resuming only after that handler is through.
    auto answer = std::make_shared<bool>(false);
    // Named, not a temporary inside the co_await: g++ 12 destroys such a
    // converted temporary twice.
    const std::function<void()> onConfirm = [answer] { *answer = true; };
    co_await showConfirmDialog(context, onConfirm, std::move(title), std::move(options));
    co_return *answer;
}

qreal getPxRatio(QObject *context)
{
    // A context that is no widget, or has no screen, takes the primary screen's ratio; with no
    // screen at all the result is 1.0 + 0.3 = 1.3.
    qreal ratio = 1.0;
    if (auto *w = qobject_cast<QWidget *>(context); w && w->screen())
        ratio = w->screen()->devicePixelRatio();
    else if (QGuiApplication::primaryScreen())
        ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return ratio + 0.3;
}

} // namespace ViewUtil
