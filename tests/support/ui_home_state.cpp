/*
 * Sets up a window with a home controller whose data the test decides. Three optional JSON objects
 * hold what the service says about release, promotion and binding. The request handler reads them
 * on each request, and each setter changes one and then has the controller load it, waiting for
 * the load to finish. The constructor waits for the controller's own start-up loads first.
 * Addresses the program opens are collected in a static list.
 */
#include "ui_home_state.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "platform/kv_store.h"
#include "platform/url_opener.h"
#include "sample_json.h"

#include <QJsonArray>
#include <QTest>

QList<QUrl> HomeState::opened;

namespace {
// A plain function has no fixture to write to, which is why `opened` is static. The list outlasts
// a single fixture, so the constructor clears it.
bool collect(const QUrl &url)
{
    HomeState::opened.append(url);
    return true;
}

QJsonObject versionObject(qint64 build, const QString &downUrl)
{
    // Build 7 gets the version name "2.0.7".
    return {{QStringLiteral("id"), 12},
            {QStringLiteral("version"), build},
            {QStringLiteral("versionName"), QStringLiteral("2.0.%1").arg(build)},
            {QStringLiteral("desc"), QStringLiteral("新增扫码下载，修复若干问题")},
            {QStringLiteral("downUrl"), downUrl}};
}
} // namespace

HomeState::HomeState()
{
    opened.clear();
    UrlOpener::setHandlerForTests(&collect);
    QVERIFY(service.start());
    app.env.useService(service);
    // A copy is changed and handed back, so the settings not named here keep their values.
    AppSettings s = AppSettings::instance();
    s.websiteUrl = QUrl(QStringLiteral("https://www.qingyouce.test"));
    s.helpCenterUrl = QUrl(QStringLiteral("https://help.qingyouce.test"));
    s.quickStartUrl = QUrl(QStringLiteral("https://help.qingyouce.test/quick-start"));
    s.customerServiceUrl = QUrl(QStringLiteral("https://kefu.qingyouce.test/chat"));
    app.env.setSettings(s);
    setInstalled(QStringLiteral("6"));

    // The controller's own loads agree with what the test sets.
    service.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
        if (r.path == QLatin1String("/photog/info"))
            return FakeService::ok(SampleJson::photog());
        if (r.path == QLatin1String("/photog/home/info"))
            return FakeService::ok(SampleJson::photogHome());
        if (r.path == QLatin1String("/notification/list"))
            return FakeService::ok(QJsonArray());
        if (r.path == QLatin1String("/version/last"))
            return versionJson ? FakeService::ok(*versionJson) : FakeService::ok();
        if (r.path == QLatin1String("/festivity/current"))
            return festivityJson ? FakeService::ok(*festivityJson) : FakeService::ok();
        // No binding is answered with the error code 1001, not with an empty success as for a
        // missing release or promotion.
        if (r.path == QLatin1String("/mp/info"))
            return mpJson ? FakeService::ok(*mpJson)
                          : FakeService::envelope(QStringLiteral("1001"), QStringLiteral("未绑定"));
        // Paths not listed above get no answer from this handler.
        return std::nullopt;
    });

    QVERIFY(app.showOffScreenHome(offScreen, home, page));
    // Let the controller's own start-up loads land before the test sets its
    // state, so none of them overwrites it later.
    spinUntil([this] {
        // This counts requests that have arrived, not replies delivered; the quiet wait after it
        // covers the replies. Without this step that wait could end before the loads had even been
        // sent.
        return service.count(QStringLiteral("/version/last")) >= 1 &&
               service.count(QStringLiteral("/photog/info")) >= 1 && service.count(QStringLiteral("/mp/info")) >= 1;
    });
    // Then until every reply has landed and what it started has too.
    waitForQuiet(&service);
}

HomeState::~HomeState()
{
    // The handler is set for the whole process, so it is taken back for the tests that follow.
    UrlOpener::setHandlerForTests(nullptr);
}

void HomeState::setInstalled(const QString &build, const QString &versionName)
{
    KvStore::instance().setValue(QStringLiteral("version"), build);
    KvStore::instance().setValue(QStringLiteral("versionName"), versionName);
    KvStore::instance().setValue(QStringLiteral("platform"), QStringLiteral("windows"));
}

// The stored answer is replaced before the load is asked for, and the call returns after the load
// has finished. Without a build the service answers with success and no data.
void HomeState::setRelease(std::optional<qint64> build, const QString &downUrl)
{
    versionJson.reset();
    if (build)
        versionJson = versionObject(*build, downUrl);
    await(home->loadVersion());
}

void HomeState::setFestivity(std::optional<Festivity> festivity)
{
    festivityJson.reset();
    if (festivity) {
        QJsonObject f{{QStringLiteral("id"), festivity->id},
                      {QStringLiteral("cover"), festivity->cover},
                      {QStringLiteral("type"), festivity->type},
                      {QStringLiteral("showDialog"), 0}};
        // A promotion without a link leaves the key out altogether, which is not the same as
        // sending an empty address.
        if (festivity->url)
            f.insert(QStringLiteral("url"), *festivity->url);
        festivityJson = f;
    }
    await(home->loadFestivity());
}

void HomeState::setMp(std::optional<qint64> msgOpen)
{
    mpJson.reset();
    // A value of 1 is sent as {"msgOpen": 1}. With none, the object stays unset and the handler
    // reports the missing binding.
    if (msgOpen)
        mpJson = QJsonObject{{QStringLiteral("msgOpen"), *msgOpen}};
    await(home->loadMp());
}

QWidget *HomeState::topDialog() const
{
    Route *top = app.nav().top();
    // Looks at the topmost route alone: a dialog with a page opened over it gives null.
    return top && top->kind() == Route::Kind::Dialog ? top->widget() : nullptr;
}

QString HomeState::servePicture(const QString &path, QSize size, QColor color)
{
    return service.servePicture(size, color, path);
}
