/*
 * Runs the home window against canned replies, with time moved by the test. The constructor
 * registers the replies before start() signs in, launches the app and waits for the home
 * controller's data. restart() drops what is held in memory, puts the store's file back as it was
 * on disk and launches again. poll() moves the clock one interval and waits for the request this
 * causes. Lookups go through the controller registry, so they give null until a home controller is
 * registered.
 */
#include "ui_home_fixture.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "page/home_page.h"
#include "page/widget/custom/info_bar.h"
#include "platform/kv_store.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "service/lost_answers.h"
#include "service/session.h"
#include "service/withdraw_keeper.h"
#include "ui_journey.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// A round-faced avatar drawn here, so no picture file is needed.
QByteArray avatarPng()
{
    QImage image(160, 160, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 160, 160);
    g.setColorAt(0, QColor(0x2B, 0xC0, 0x8A));
    g.setColorAt(1, QColor(0x1F, 0x5F, 0xA8));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QRectF(55, 30, 50, 50));
    p.drawEllipse(QRectF(30, 95, 100, 90));
    // The painter has to let go of the image before it is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

HomeFixture::HomeFixture()
{
    service.start();
    app.env.useService(service);
    app.env.writeVersionKeys(QStringLiteral("100"));
    QJsonObject sameRelease = SampleJson::version();
    // The same build as the installed "100" written above, so the release offered is not a newer
    // one.
    sameRelease.insert(QStringLiteral("version"), 100);
    service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(photog()));
    service.on("GET", QStringLiteral("/mp/info"), FakeService::ok(SampleJson::photogMp()));
    service.on("GET", QStringLiteral("/photog/home/info"), FakeService::ok(SampleJson::photogHome()));
    service.on("GET", QStringLiteral("/version/last"), FakeService::ok(sameRelease));
    service.on("GET", QStringLiteral("/festivity/current"), FakeService::ok());
    service.on("GET", QStringLiteral("/notification/list"), FakeService::ok(QJsonArray()));
    service.on("GET", QStringLiteral("/qiniu/token"), FakeService::ok(QStringLiteral("upload-token")));
    service.on("GET", QStringLiteral("/project/info"), FakeService::ok(SampleJson::project(7)));
    FakeService::Reply avatar;
    avatar.body = avatarPng();
    avatar.contentType = "image/png";
    service.on("GET", QStringLiteral("/img/avatar.png"), avatar);
}

HomeFixture::~HomeFixture()
{
    // The controllers go first, then each held reply is released, since settle() does not wait for
    // replies the service holds back.
    ControllerRegistry::instance().clear();
    AppFixture::settle();
    while (service.release())
        ;
    settle();
}

QJsonObject HomeFixture::photog(qint64 storageUsed, qint64 storage) const
{
    QJsonObject p = SampleJson::photog();
    // The address points at this fixture's own service, which answers the path with the drawn
    // avatar.
    p.insert(QStringLiteral("avatar"), service.origin() + QStringLiteral("/img/avatar.png"));
    p.insert(QStringLiteral("storageUsed"), storageUsed);
    p.insert(QStringLiteral("storage"), storage);
    return p;
}

bool HomeFixture::restart()
{
    const QString path = KvStore::instance().path();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Copied before the teardown starts. Whatever the teardown still writes to the file is
    // replaced by these bytes further down.
    const QByteArray onDisk = file.readAll();
    file.close();
    // Its memory goes with the process, and so do its connections.
    WithdrawKeeper::instance().reset();
    LostAnswers::instance().reset();
    // The app was built with a pointer to the window, so it is destroyed before the window.
    app.app.reset();
    app.window.reset();
    ControllerRegistry::instance().clear();
    HttpClient::abortAll();
    AppFixture::settle();
    // What the store had not saved yet is lost.
    KvStore::instance().open(QString());
    // A short write counts as a failure too: a second run on a cut-off file would not show what a
    // restart does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(onDisk) != onDisk.size())
        return false;
    file.close();
    if (!KvStore::instance().open(path))
        return false;
    LostAnswers::instance().reset();
    // Takes the place of the signIn() in start(), and like it comes before the app is started.
    Session::instance().load();
    app.window = std::make_unique<MainWindow>();
    app.app = std::make_unique<MyApp>(app.window.get());
    app.app->start();
    app.window->resize(MainWindow::kWidth, MainWindow::kHeight);
    app.window->show();
    // Waits for the photographer alone, then for the start-up notices to be shown and closed, so
    // the test goes on from a bare home page.
    return spinUntil([this] { return home() && home()->photog(); }) && Journey::settleAtHome(app);
}

bool HomeFixture::start()
{
    app.signIn();
    app.app->start();
    app.window->resize(MainWindow::kWidth, MainWindow::kHeight);
    app.window->show();
    // The three loads can finish in any order, so all of them are waited for; a test would
    // otherwise begin on a half-filled page.
    return spinUntil([this] { return home() && home()->photog() && home()->photogHome() && home()->mp(); });
}

HomeController *HomeFixture::home() const
{
    return ControllerRegistry::instance().find<HomeController>();
}

HomePage *HomeFixture::page() const
{
    // Null as well when the controller's context is something other than a HomePage.
    return qobject_cast<HomePage *>(home() ? home()->context() : nullptr);
}

QList<InfoBar *> HomeFixture::bars() const
{
    QList<InfoBar *> out;
    // Direct children only: a bar placed deeper in the window is not counted.
    for (InfoBar *bar : app.window->findChildren<InfoBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible())
            out.append(bar);
    }
    return out;
}

int HomeFixture::openDialogs() const
{
    int n = 0;
    for (QWidget *w : nav().findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->inherits("DialogHost") && w->isVisible())
            ++n;
    }
    return n;
}

bool HomeFixture::poll(const std::function<bool()> &then)
{
    // Counted before the clock moves. With three requests so far, the wait is for the fourth, so
    // an earlier poll cannot pass for this one.
    const int before = service.count(QStringLiteral("/notification/list"));
    advance(HomeController::kPollInterval);
    if (!service.waitForRequests(QStringLiteral("/notification/list"), before + 1))
        return false;
    // A given condition replaces the general wait, for tests that hold other replies or look for
    // one particular effect.
    if (then)
        return spinUntil(then);
    return settle();
}

bool HomeFixture::settle()
{
    return waitForQuiet(&service);
}

bool HomeFixture::quiet(int open)
{
    return spinUntil([open] { return HttpClient::openExchanges() <= open; });
}
