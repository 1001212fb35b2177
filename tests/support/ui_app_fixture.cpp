#include "ui_app_fixture.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "dev_server_process.h"
#include "platform/qt_translations.h"
#include "service/http_client.h"
#include "service/session.h"
#include "widget/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QTest>

AppFixture::AppFixture()
{
    static const bool themed = [] {
        Theme::apply(*qApp);
        QtTranslations::install(*qApp);
        return true;
    }();
    Q_UNUSED(themed);
    clock.install();
    window = std::make_unique<MainWindow>();
    app = std::make_unique<MyApp>(window.get());
}

AppFixture::~AppFixture()
{
    app.reset();
    window.reset();
    ControllerRegistry::instance().clear();
    settle();
    // Nothing may stay suspended once the test ends: waits on the clock end,
    // and exchanges still open fail. A reply that ended while the loop was
    // busy elsewhere has its end still queued from the network thread: it is
    // waited for, or its caller would never resume and outlive the test.
    const bool ended = spinUntil([this] {
        clock.finishSingleShots();
        HttpClient::abortAll();
        settle();
        return HttpClient::pendingReplies() == 0;
    });
    // Said, since what is left then shows only as a leak at the process's end.
    if (!ended)
        qWarning() << "exchanges still open at the fixture's end:" << HttpClient::openPaths();
}

void AppFixture::signIn()
{
    Photog p;
    p.id = 1;
    p.sessionToken = QStringLiteral("t");
    p.mobileNum = QStringLiteral("13800138000");
    p.wallet.photogId = 1;
    await(Session::instance().signIn(p));
}

bool AppFixture::showOffScreenHome(QObject &offScreen, HomeController *&home, QWidget *&page)
{
    signIn();
    offScreen.setProperty(Controller::kUnmountedProperty, true);
    home = ControllerRegistry::instance().put(std::make_unique<HomeController>(nullptr));
    home->setContext(&offScreen);
    page = new QWidget;
    nav().push(page);
    window->resize(MainWindow::kWidth, MainWindow::kHeight);
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

bool AppFixture::startOnDevServer(DevServerProcess &dev)
{
    env.writeVersionKeys();
    if (!dev.startSignedIn())
        return false;
    showStarted();
    return true;
}

bool AppFixture::startSignedOutOnDevServer(DevServerProcess &dev)
{
    env.writeVersionKeys();
    if (!dev.start())
        return false;
    AppSettings::setInstance(dev.settings());
    showStarted();
    return true;
}

void AppFixture::showStarted()
{
    app->start();
    window->resize(MainWindow::kWidth, MainWindow::kHeight);
    window->show();
}

void AppFixture::settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
