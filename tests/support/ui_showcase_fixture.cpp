/*
 * Runs a HomeController against a small back end kept in this object. The request handler reads
 * `photogJson`, `homeJson`, `holdHomeInfo` and `saveReply` afresh at each request, so a test
 * steers the next answers by setting them. A plain save writes into `homeJson`, and load() then
 * brings the changed record into the controller.
 */
#include "ui_showcase_fixture.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "page/widget/custom/info_bar.h"
#include "sample_json.h"
#include "service/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The order matters: service and store run before the settings point at them, and records and
// handler are ready before the first load. A failed QVERIFY returns at once and leaves the later
// steps undone.
ShowcaseFixture::ShowcaseFixture()
{
    QVERIFY(service.start());
    QVERIFY(store.start());
    app.env.useService(service);
    store.install();
    AppSettings s = AppSettings::instance();
    s.cdnBaseUrl = QUrl(service.origin() + QStringLiteral("/cdn"));
    app.env.setSettings(s);
    app.env.writeVersionKeys(QStringLiteral("100"));

    photogJson = SampleJson::photog();
    homeJson = SampleJson::photogHome();
    service.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
        if (r.path == QLatin1String("/photog/info"))
            return FakeService::ok(photogJson);
        if (r.path == QLatin1String("/photog/home/info")) {
            // Counts down per load: with 2, the next two replies are held and the third goes out
            // straight away.
            if (holdHomeInfo > 0) {
                --holdHomeInfo;
                return FakeService::held(FakeService::ok(homeJson));
            }
            return FakeService::ok(homeJson);
        }
        // Has to stand before the plain save below, which matches the same path and would change
        // `homeJson`.
        if (r.path == QLatin1String("/photog/home/save") && saveReply)
            return *saveReply;
        if (r.path == QLatin1String("/photog/home/save")) {
            // As the back end: numbers as they come, the lists from their JSON text.
            const QJsonObject body = r.json();
            // A body of {"a": 3, "b": "[1,2]"} stores the number 3 and an array of two. Any string
            // is read as an array, so text that is not one is stored as an empty array; keys the
            // body lacks keep their value.
            for (auto it = body.begin(); it != body.end(); ++it) {
                if (it.value().isString())
                    homeJson.insert(it.key(), QJsonDocument::fromJson(it.value().toString().toUtf8()).array());
                else
                    homeJson.insert(it.key(), it.value());
            }
            return FakeService::ok(homeJson);
        }
        if (r.path == QLatin1String("/qiniu/token"))
            return FakeService::ok(QStringLiteral("upload-token"));
        if (r.path == QLatin1String("/version/last") || r.path == QLatin1String("/festivity/current") ||
            r.path == QLatin1String("/mp/info"))
            return FakeService::ok();
        if (r.path == QLatin1String("/notification/list"))
            return FakeService::ok(QJsonArray());
        return std::nullopt;
    });

    QVERIFY(app.showOffScreenHome(offScreen, home, page));
    QVERIFY(load());
}

ShowcaseFixture::~ShowcaseFixture() = default;

bool ShowcaseFixture::load()
{
    await(home->loadPhotog(true));
    return home->photog() && home->photogHome();
}

QWidget *ShowcaseFixture::topDialog() const
{
    Route *top = app.nav().top();
    return top && top->kind() == Route::Kind::Dialog ? top->widget() : nullptr;
}

int ShowcaseFixture::openDialogs() const
{
    int dialogs = 0;
    for (QWidget *w : app.nav().findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Hosts are matched by class name, and hidden ones still in the navigator are not counted.
        if (w->inherits("DialogHost") && w->isVisible())
            ++dialogs;
    }
    return dialogs;
}

QStringList ShowcaseFixture::barTitles() const
{
    QStringList out;
    for (InfoBar *bar : app.window->findChildren<InfoBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible())
            out << bar->title();
    }
    return out;
}

QList<QJsonObject> ShowcaseFixture::saves() const
{
    QList<QJsonObject> out;
    for (const FakeService::Recorded &r : service.requests(QStringLiteral("/photog/home/save")))
        out << r.json();
    return out;
}

bool ShowcaseFixture::quiet(int open)
{
    // With one load held, quiet(1) returns once the others are done, while quiet(0) would wait out
    // the limit.
    return spinUntil([open] { return HttpClient::openExchanges() <= open; });
}

QString ShowcaseFixture::servePicture(const QString &name, QSize size)
{
    return service.servePicture(size, QColor(0x33, 0x99, 0xFF), QLatin1Char('/') + name);
}
