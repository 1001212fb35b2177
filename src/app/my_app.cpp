/*
 * Ties the window, the session, the held keys and the route table together, then reacts to their
 * signals. A start runs from start() to enter(), directly or once Session::opened fires, and
 * enter() navigates before it reports any keyring trouble. m_keyringLine remembers the bar on
 * show, so that a settled keyring or a new sign-in can take it down. The quit shortcut and the
 * window's own close requests meet in onWindowClose(), where the window's prevent-close flag and
 * m_closing decide whether the user is asked.
 */
#include "app/my_app.h"

#include "app/main_window.h"
#include "app/routes.h"
#include "app/startup_probe.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/login_controller.h"
#include "controller/main_controller.h"
#include "controller/upload/upload_controller.h"
#include "controller/wallet/wallet_controller.h"
#include "page/starting_page.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "platform/clock.h"
#include "platform/held_keys.h"
#include "platform/paint_threads.h"
#include "platform/quick_wakeups.h"
#include "service/session.h"

#include <QPointer>

#include <cstdio>

// The window is not owned and is dereferenced here at once, so it must exist with its navigator
// before this object and outlive it; Program::run declares the two in that order.
MyApp::MyApp(MainWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_shell(window->navigator())
{
    // The registry is given the address of a member, which the destructor has to take back.
    ControllerRegistry::instance().setShell(&m_shell);
    askForQuickWakeUps();
    // Not needed for the first frame, which the user waits for.
    StartupProbe::afterFirstFrame(m_window, reservePaintThreads);
    m_window->setPreventClose(true);
    // A registration from an earlier start stays: the flag survives rebuilds.
    ControllerRegistry::instance().put(std::make_unique<MainController>());

    connect(m_window, &MainWindow::maximizedChanged, this, [](bool maximized) {
        // Looked up at each change instead of captured, so the lambda never holds on to a
        // controller the registry has let go.
        if (auto *main = ControllerRegistry::instance().find<MainController>())
            main->setMaximized(maximized);
    });
    connect(m_window, &MainWindow::closeRequested, this, [this] { onWindowClose(); });
    // Notices of the signed-in window do not stay over the sign-in page.
    connect(&Session::instance(), &Session::signedOut, this, [] { ViewUtil::clearInfoBars(); });
    // Why the stored sign-in could not be opened is over once a new one replaces it.
    connect(&Session::instance(), &Session::signedIn, this, [this] { ViewUtil::closeInfoBar(m_keyringLine); });
    connect(&Session::instance(), &Session::keyringSettled, this, &MyApp::keyringSettled);

    HeldKeys &keys = HeldKeys::instance();
    keys.install();
    connect(&keys, &HeldKeys::pressed, this, &MyApp::onKeyPressed);

    // Must be done before start(), whose go("/") relies on these routes and their redirect.
    Routes::install(*m_window->navigator());
}

MyApp::~MyApp()
{
    // m_shell is destroyed right after this body, and the registry would otherwise keep a dangling
    // pointer to it.
    ControllerRegistry::instance().setShell(nullptr);
}

QString MyApp::keyringTroubleText(Session::KeyringTrouble trouble)
{
    switch (trouble) {
    case Session::KeyringTrouble::None:
        break;
    case Session::KeyringTrouble::NoKeyring:
        return QStringLiteral("无法连接系统钥匙串，登录信息仍保留，钥匙串可用时重新启动青柚册即可打开");
    case Session::KeyringTrouble::TooSlow:
        return QStringLiteral(
            "系统钥匙串没有及时应答（可能尚未解锁），登录信息仍保留，钥匙串可用时重新启动青柚册即可打开");
    case Session::KeyringTrouble::Unlocking:
        return QStringLiteral("请在系统弹出的窗口中输入钥匙串密码，解锁后将自动打开上次的登录");
    case Session::KeyringTrouble::Locked:
        return QStringLiteral("系统钥匙串没有解锁，登录信息仍保留，解锁钥匙串后重新启动青柚册即可打开");
    case Session::KeyringTrouble::KeyMissing:
        return QStringLiteral("系统钥匙串中没有打开上次登录所需的密钥，请重新登录");
    }
    // Reached for None; sayKeyringTrouble() takes the empty text as nothing to say.
    return {};
}

void MyApp::start()
{
    Session &session = Session::instance();
    session.open();
    // Asked after open(), which may leave nothing to wait for; the page is then entered without
    // the ring.
    if (!session.isOpening()) {
        enter();
        return;
    }
    m_window->navigator()->push(new StartingPage);
    // Single shot, so a later opened signal cannot send the user back to the first page.
    connect(&session, &Session::opened, this, &MyApp::enter, Qt::SingleShotConnection);
}

void MyApp::enter()
{
    // Navigation comes first because the line is attached to the navigator's current page.
    m_window->navigator()->go(QStringLiteral("/"));
    sayKeyringTrouble();
}

void MyApp::keyringSettled()
{
    // The unlocking line may stay for 300 seconds, so it is removed before the outcome is shown.
    ViewUtil::closeInfoBar(m_keyringLine);
    if (Session::instance().isSignedIn())
        m_window->navigator()->go(QStringLiteral("/")); // the home page now
    else
        sayKeyringTrouble();
}

void MyApp::sayKeyringTrouble()
{
    const Session::KeyringTrouble trouble = Session::instance().keyringTrouble();
    const QString why = keyringTroubleText(trouble);
    if (why.isEmpty())
        return;
    // Unlocking gives an Info bar for 300 seconds under its own title; any other trouble gives a
    // Warning for 10.
    const bool unlocking = trouble == Session::KeyringTrouble::Unlocking;
    const QString title = unlocking ? kKeyringUnlockingTitle : kKeyringTroubleTitle;
    std::fprintf(stderr, "qingyouce: %s：%s\n", title.toUtf8().constData(), why.toUtf8().constData());
    m_keyringLine =
        ViewUtil::showInfoBar(m_window->navigator()->currentPage(),
                              {.title = title,
                               .content = why,
                               .severity = unlocking ? ViewUtil::Severity::Info : ViewUtil::Severity::Warning,
                               .seconds = unlocking ? kKeyringUnlockingSeconds : kKeyringTroubleSeconds});
}

void MyApp::onKeyPressed()
{
    HeldKeys &keys = HeldKeys::instance();
    if (!keys.leftCtrlOrMeta())
        return;
    if (keys.isHeld(HeldKeys::Key::Q)) {
        // The held keys are forgotten first, so that the next key press does not find Q still down
        // and ask to close again.
        keys.releaseAll();
        m_window->close(); // refused; leads to the confirmation
    } else if (keys.isHeld(HeldKeys::Key::W)) {
        keys.releaseAll();
        QPointer<MainWindow> window(m_window);
        Clock::instance().singleShot(std::chrono::milliseconds(kMinimiseDelayMs), m_window, [window] {
            if (window)
                window->minimizeWindow();
        });
    }
}

QCoro::Task<> MyApp::onWindowClose()
{
    if (!m_window->isPreventClose() || m_closing)
        co_return;
    // Still opening the sign-in: nothing is under way to ask about. Closed
    // on the next turn, once this close request has been refused.
    if (Session::instance().isOpening()) {
        m_window->setPreventClose(false);
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
        co_return;
    }
    auto &registry = ControllerRegistry::instance();
    Controller *owner = registry.find<HomeController>();
    if (!owner)
        owner = registry.find<LoginController>();
    // With neither view mounted there is no place for the question, and the window stays open.
    if (!owner || !owner->isMounted())
        co_return;
    m_closing = true; // one confirmation at a time
    // Closing does not wait for the upload queue, but it says what it leaves behind.
    ViewUtil::ConfirmOptions options{.content = QStringLiteral("期待下次再见~"),
                                     .cancelText = QStringLiteral("点错了")};
    const auto *uploads = registry.find<UploadController>();
    if (const QString unfinished = uploads && !uploads->isClosed() ? uploads->leavingText() : QString();
        !unfinished.isEmpty())
        options.content += QLatin1Char('\n') + unfinished;
    // With two withdrawals unsettled and uploads unfinished, the text has three lines; with
    // neither, only the farewell.
    if (const int unsettled = WalletController::unsettledWithdrawals(); unsettled > 0)
        options.content += QLatin1Char('\n') + WalletController::unsettledLine(unsettled);
    // This object may be destroyed while the question is open; no member may be touched after the
    // wait until this pointer is checked.
    QPointer<MyApp> self(this);
    // The options are built before the wait: g++ 12 frees a braced temporary
    // inside an awaited call twice.
    const bool confirmed =
        co_await ViewUtil::confirm(owner->context(), QStringLiteral("确定要退出青柚册吗？"), options);
    if (!self)
        co_return;
    // Reset for either answer, or a cancelled question would be the last one asked.
    m_closing = false;
    if (confirmed) {
        // Cleared before close(), which would otherwise be refused and reported as a new request.
        m_window->setPreventClose(false);
        m_window->close();
    }
}
