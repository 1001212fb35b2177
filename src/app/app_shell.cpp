/*
 * Carries out what controllers ask of the window by turning each request into a ViewUtil call or a
 * move of the navigator. Info bars, the loading dialog and confirmations open from the caller's
 * context. The navigations act only while the navigator lives and that context is shown, so a late
 * request from a hidden page changes nothing.
 */
#include "app/app_shell.h"

#include "app/routes.h"
#include "controller/controller.h"
#include "page/project_page.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"

AppShell::AppShell(Navigator *navigator)
    : m_navigator(navigator)
{}

void AppShell::notify(QObject *context, const Notice &notice)
{
    ViewUtil::InfoBarOptions options;
    options.title = notice.title;
    options.content = notice.content;
    options.severity = static_cast<ViewUtil::Severity>(notice.severity);
    options.seconds = notice.seconds;
    // Any position other than TopCenter ends up at the bottom.
    options.position = notice.position == BarPosition::TopCenter ? ViewUtil::BarPosition::TopCenter
                                                                 : ViewUtil::BarPosition::BottomCenter;
    options.actionText = notice.actionText;
    options.onAction = notice.onAction;
    ViewUtil::showInfoBar(context, options);
}

Shell::Loading AppShell::showLoading(QObject *context)
{
    const RouteHandle handle = ViewUtil::showLoadingDialog(context);
    // The handle is captured by value, so the closure hides the very dialog opened here.
    return Loading([handle] { ViewUtil::hideLoadingDialog(handle); });
}

// The confirmation is taken by value: the coroutine keeps its own copy while it is suspended.
QCoro::Task<bool> AppShell::confirm(QObject *context, Confirmation confirmation)
{
    ViewUtil::ConfirmOptions options;
    options.content = confirmation.content;
    options.cancelText = confirmation.cancelText;
    options.confirmText = confirmation.confirmText;
    co_return co_await ViewUtil::confirm(context, confirmation.title, options);
}

void AppShell::showHome(QObject *context)
{
    if (m_navigator && Controller::isShown(context))
        Routes::enterHome(*m_navigator);
}

void AppShell::showSignIn(QObject *context)
{
    // "home" again: with nobody signed in the redirect turns it into the sign-in page.
    if (m_navigator && Controller::isShown(context))
        Routes::enterHome(*m_navigator);
}

void AppShell::openProject(QObject *context, const Project &project)
{
    if (!m_navigator || !Controller::isShown(context))
        return;
    // Pages above home go first: from home, A, B the stack becomes home, project. Without a home
    // page the loop ends once canPop() is false.
    while (m_navigator->canPop() && m_navigator->top() && m_navigator->top()->name() != Routes::kHome)
        m_navigator->pop();
    m_navigator->push(new ProjectPage(project));
}

// notify() casts severities by number, so reordering either enum must fail here.
static_assert(int(Shell::Severity::Error) == int(ViewUtil::Severity::Error) &&
              int(Shell::Severity::Warning) == int(ViewUtil::Severity::Warning) &&
              int(Shell::Severity::Success) == int(ViewUtil::Severity::Success));
