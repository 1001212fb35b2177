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
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "platform/clock.h"
#include "platform/held_keys.h"
#include "platform/paint_threads.h"
#include "platform/quick_wakeups.h"
#include "service/session.h"

#include <QPointer>

MyApp::MyApp(MainWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_shell(window->navigator())
{
    ControllerRegistry::instance().setShell(&m_shell);
    askForQuickWakeUps();
    // Not needed for the first frame, which the user waits for.
    StartupProbe::afterFirstFrame(m_window, reservePaintThreads);
    m_window->setPreventClose(true);
    // A registration from an earlier start stays: the flag survives rebuilds.
    ControllerRegistry::instance().put(std::make_unique<MainController>());

    connect(m_window, &MainWindow::maximizedChanged, this, [](bool maximized) {
        if (auto *main = ControllerRegistry::instance().find<MainController>())
            main->setMaximized(maximized);
    });
    connect(m_window, &MainWindow::closeRequested, this, [this] { onWindowClose(); });
    // Notices of the signed-in window do not stay over the sign-in page.
    connect(&Session::instance(), &Session::signedOut, this, [] { ViewUtil::clearInfoBars(); });

    HeldKeys &keys = HeldKeys::instance();
    keys.install();
    connect(&keys, &HeldKeys::pressed, this, &MyApp::onKeyPressed);

    Routes::install(*m_window->navigator());
}

MyApp::~MyApp()
{
    ControllerRegistry::instance().setShell(nullptr);
}

void MyApp::start()
{
    m_window->navigator()->go(QStringLiteral("/"));
}

void MyApp::onKeyPressed()
{
    HeldKeys &keys = HeldKeys::instance();
    if (!keys.leftCtrlOrMeta())
        return;
    if (keys.isHeld(HeldKeys::Key::Q)) {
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
    auto &registry = ControllerRegistry::instance();
    Controller *owner = registry.find<HomeController>();
    if (!owner)
        owner = registry.find<LoginController>();
    if (!owner || !owner->isMounted())
        co_return;
    m_closing = true; // one confirmation at a time
    // Closing does not wait for the upload queue, but it says what it leaves behind.
    ViewUtil::ConfirmOptions options{.content = QStringLiteral("期待下次再见~"),
                                     .cancelText = QStringLiteral("点错了")};
    const auto *uploads = registry.find<UploadController>();
    if (const int unfinished = uploads && !uploads->isClosed() ? uploads->getCount() : 0; unfinished > 0)
        options.content += QLatin1Char('\n') + UploadController::unfinishedLine(unfinished);
    if (const int unsettled = WalletController::unsettledWithdrawals(); unsettled > 0)
        options.content += QLatin1Char('\n') + WalletController::unsettledLine(unsettled);
    QPointer<MyApp> self(this);
    // The options are built before the wait: g++ 12 frees a braced temporary
    // inside an awaited call twice.
    const bool confirmed =
        co_await ViewUtil::confirm(owner->context(), QStringLiteral("确定要退出青柚册吗？"), options);
    if (!self)
        co_return;
    m_closing = false;
    if (confirmed) {
        m_window->setPreventClose(false);
        m_window->close();
    }
}
