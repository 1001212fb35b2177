#pragma once

#include "page/widget/custom/info_bar.h"
#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// The short feedback every view uses: info bars, the loading dialog, the
// confirmation dialog, and the scale for thumbnail requests.
namespace ViewUtil {

using Severity = InfoBar::Severity;

enum class BarPosition
{
    BottomCenter,
    TopCenter
};

struct InfoBarOptions
{
    QString title;
    QString content;
    Severity severity = Severity::Error; // a bar with a title alone reads as an error
    int seconds = 2;
    BarPosition position = BarPosition::BottomCenter;
    // An optional action button: pressing it closes the bar, then runs `onAction`.
    QString actionText;
    std::function<void()> onAction;
};

// Shows a bar at the bottom centre (or top centre) of the window at once;
// returns without waiting. It goes away after `seconds` (on the program's
// clock), on its cross or on its action.
InfoBar *showInfoBar(QObject *context, const InfoBarOptions &options);
// Closes `bar` when it is still shown (null: nothing).
void closeInfoBar(InfoBar *bar);
// Closes every info bar still shown (signing out: none stays over the sign-in page).
void clearInfoBars();

// The modal loading dialog (a ring, no buttons). Esc closes it; a click
// outside does not. The handle closes exactly this dialog.
RouteHandle showLoadingDialog(QObject *context);
// Closes that loading dialog if it is still open; never anything else.
void hideLoadingDialog(const RouteHandle &loading);

// Shows the loading dialog for as long as it lives.
class LoadingScope
{
public:
    explicit LoadingScope(QObject *context)
        : m_handle(showLoadingDialog(context))
    {}
    ~LoadingScope() { hideLoadingDialog(m_handle); }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;
    void hide() { hideLoadingDialog(m_handle); }

private:
    RouteHandle m_handle;
};

struct ConfirmOptions
{
    QString content;
    QWidget *contentWidget = nullptr; // shown instead of `content` when given
    QString cancelText;               // "再想想" when empty
    QString confirmText;              // "确定" when empty
    qreal titleSize = 0;
};

// The confirmation dialog: the cancel button and Esc only close it; the
// confirm button and the main Enter key close it and then call `onConfirm`.
// Completes when the dialog has closed.
QCoro::Task<> showConfirmDialog(QObject *context, std::function<void()> onConfirm, QString title,
                                ConfirmOptions options = {});
// The same, for callers that want the answer: true when confirmed.
QCoro::Task<bool> confirm(QObject *context, QString title, ConfirmOptions options = {});

// The device pixel ratio of the screen that shows `context`, plus 0.3.
qreal getPxRatio(QObject *context);

} // namespace ViewUtil
