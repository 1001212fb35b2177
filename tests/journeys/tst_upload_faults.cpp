// Uploads under faults, through the real window: photos chosen in the file
// dialog of a project's drafts pane and sent with "立即上传", while the fake
// service fails one step of the way. Every photo ends among the failed ones
// with its reason and frees its place for the next; nothing is uploaded or
// registered twice, and nothing at all once the photographer has signed out.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/upload/upload_controller.h"
#include "fake_projects.h"
#include "global_pool_held.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "page/widget/upload/upload_overlay.h"
#include "platform/kv_store.h"
#include "platform/upload_file_feed.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "ui_file_dialogs.h"
#include "ui_home_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QHelpEvent>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolTip>

using namespace Journey;

Q_DECLARE_METATYPE(FakeService::Reply)

namespace {

const QString kTitle = QStringLiteral("海边婚纱");
const QString kUpload = QStringLiteral("/upload");
const QString kRegister = QStringLiteral("/photo/draft/create");
const QString kRegisterFinal = QStringLiteral("/photo/final/create");
const QString kNetwork = QStringLiteral("网络异常");
const QString kRefused = QStringLiteral("存储空间不足");
constexpr int kPhotos = 7; // more than the five places: a failure must free its place

// The signed-in window over the fake service: one project with an empty
// drafts pane, a store that takes uploads and a service that registers them.
struct UploadWindow
{
    HomeFixture home;

    // `status` 3: the client has submitted the picks, finals may go up.
    explicit UploadWindow(qint64 status = 2)
    {
        FakeService &s = home.service;
        const QJsonObject project = FakeProjects::project(31, kTitle, QDate(2024, 6, 1), status);
        s.on("GET", QStringLiteral("/project/list/search"), FakeService::ok(QJsonArray{project}));
        s.on("GET", QStringLiteral("/project/names"), FakeService::ok(QJsonArray{kTitle}));
        s.on("GET", QStringLiteral("/project/info"), FakeService::ok(project));
        s.on("GET", QStringLiteral("/photo/draft/list/all"), FakeService::ok(QJsonArray()));
        s.on("GET", QStringLiteral("/photo/final/list"), FakeService::ok(QJsonArray()));
        s.on("GET", QStringLiteral("/plan/info/project"), FakeService::ok());
        s.on("GET", QStringLiteral("/project/users"), FakeService::ok(QJsonArray()));
        s.on("POST", kUpload, FakeService::json({{QStringLiteral("hash"), QStringLiteral("h")}}));
        // A registered photo comes back as a draft of the project.
        s.setHandler([](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kRegister && r.path != kRegisterFinal)
                return std::nullopt;
            QJsonObject draft = r.json();
            draft.insert(QStringLiteral("id"),
                         qint64(qHash(draft.value(QStringLiteral("key")).toString()) % 100000 + 1));
            draft.insert(QStringLiteral("projectId"), 31);
            return FakeService::ok(draft);
        });
    }

    // Signs in, opens the project and sends `photos` from "选择文件" through
    // the upload dialog; `meanwhile` runs, then the queue's start delay passes.
    bool upload(const QStringList &photos, const std::function<void()> &meanwhile = {})
    {
        if (!home.start() || !settleAtHome(home.app) || !openProject(kTitle) ||
            !clickText(QStringLiteral("点击导入或拖入待客户挑选的照片（JPG）")) ||
            !User::chooseMenuEntry(QStringLiteral("选择文件")) || !UserFileDialog::chooseFiles(photos) ||
            !clickText(QStringLiteral("立即上传")) || !goneFromScreen(QStringLiteral("立即上传")))
            return false;
        if (meanwhile)
            meanwhile();
        home.advance(UploadController::kStartDelay);
        return true;
    }

    // The same into the project's finals, sent as they lie on the disk (原图, the finals' default).
    bool uploadFinals(const QStringList &photos)
    {
        if (!home.start() || !settleAtHome(home.app) || !openProject(kTitle) ||
            !openPaneEntry(QStringLiteral("精修片")) ||
            !clickText(QStringLiteral("点击导入或导入交付给客户的精修照片（JPG）")) ||
            !User::chooseMenuEntry(QStringLiteral("选择文件")) || !UserFileDialog::chooseFiles(photos) ||
            !shows(QStringLiteral("原图")) || !clickText(QStringLiteral("立即上传")) ||
            !goneFromScreen(QStringLiteral("立即上传")))
            return false;
        home.advance(UploadController::kStartDelay);
        return true;
    }
};

// The tip `w` shows once the pointer rests on it (the hover's wait passed).
QString tipUnderPointer(QWidget *w)
{
    const QPoint at = w->rect().center();
    QTest::mouseMove(w, at);
    QHelpEvent rest(QEvent::ToolTip, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &rest);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

// The object keys of the uploads the store received (the form's "key" field).
QSet<QString> storedKeys(const FakeService &s)
{
    static const QRegularExpression field(QStringLiteral("name=\"key\"\r\n\r\n([^\r]+)\r\n"));
    QSet<QString> keys;
    for (const FakeService::Recorded &r : s.requests(kUpload))
        keys.insert(field.match(QString::fromUtf8(r.body)).captured(1));
    return keys;
}

} // namespace

class TestUploadFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QStringList photos(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            const QString path = dir.filePath(QStringLiteral("SEA_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
            if (!QFileInfo(path).isFile()) {
                QFile::remove(path); // a FIFO an earlier test left
                ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({640, 480}, i), 80));
            }
            out << path;
        }
        return out;
    }

private slots:
    void eachPhotoFailsWithItsReason_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<FakeService::Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");     // photos the store received
        QTest::addColumn<int>("registered"); // registrations the service received

        QTest::newRow("token fetch fails")
            << QStringLiteral("/qiniu/token") << FakeService::status(500) << kNetwork << 0 << 0;
        QTest::newRow("store answers 500")
            << kUpload << FakeService::status(500, R"({"error":"internal"})") << kNetwork << kPhotos << 0;
        QTest::newRow("registration refused")
            << kRegister << FakeService::envelope(QStringLiteral("1004"), kRefused) << kRefused << kPhotos << kPhotos;
        QTest::newRow("connection drops after the store took the bytes")
            << kUpload << FakeService::hangUp() << kNetwork << kPhotos << 0;
    }

    void eachPhotoFailsWithItsReason()
    {
        QFETCH(QString, route);
        QFETCH(FakeService::Reply, reply);
        QFETCH(QString, message);
        QFETCH(int, stored);
        QFETCH(int, registered);

        UploadWindow w;
        FakeService &s = w.home.service;
        const QByteArray method = route == QStringLiteral("/qiniu/token") ? "GET" : "POST";
        if (route == kRegister)
            s.setHandler({});
        s.on(method, route, reply);
        const QStringList chosen = photos(kPhotos);
        QVERIFY(w.upload(chosen));

        // The task centre's failed pane lists every photo with the reason.
        QVERIFY(clickText(QStringLiteral("任务中心")));
        QVERIFY(openPaneEntry(QStringLiteral("上传失败")));
        QList<QPair<QString, QString>> expected;
        for (const QString &p : chosen)
            expected.append({QFileInfo(p).fileName(), message});
        QVERIFY2(spinUntil([&] { return taskCentreRows() == expected; }, 30000),
                 qPrintable(QStringLiteral("%1 rows").arg(taskCentreRows().size())));
        QVERIFY(w.home.settle());

        // Each photo reaches the store once, even when the connection drops
        // after the store took it; the service registers each photo once.
        QCOMPARE(s.count(kUpload), stored);
        QCOMPARE(storedKeys(s).size(), stored);
        QCOMPARE(s.count(kRegister), registered);
        QSet<QString> keys;
        for (const FakeService::Recorded &r : s.requests(kRegister))
            keys.insert(r.json().value(QStringLiteral("key")).toString());
        QCOMPARE(keys.size(), registered);

        // Closing says the failed ones go with the program.
        QVERIFY(closeDialogs(w.home.app.window.get()));
        QVERIFY(clickText(QStringLiteral("关闭")));
        QVERIFY(
            shows(QStringLiteral("期待下次再见~\n有%1张照片上传失败，退出后将不再保留，可先在任务中心重试或导出名单")
                      .arg(kPhotos)));
        if (QTest::currentDataTag() == QByteArrayLiteral("store answers 500"))
            QVERIFY(!saveScreenshot(w.home.app.window.get(), QStringLiteral("close-uploads-failed")).isEmpty());
        QVERIFY(clickText(QStringLiteral("点错了")));
    }

    // Each photo's registration goes out and its answer is lost on the way
    // back. Its row says "上传结果待确认" among those still uploading, with no
    // "重试", until the registrations can no longer be on their way; nothing
    // reads the list meanwhile. Then the list is read once for the batch: a
    // photo is done when the service registered it (also when it did so only
    // after the program gave up waiting); when the list cannot be read, or
    // the service never registered it, the row fails with "网络不佳", and
    // "重试" finds it, or registers it. Each photo goes to the store once,
    // and is registered once by the service.
    void aLostRegistrationIsLookedForAgain_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<int>("registrations"); // the service received
        QTest::newRow("registered: found once it cannot be on its way") << "acts" << 3;
        // A coarse timer fires a little before its time: the look is still
        // made when due, by itself.
        QTest::newRow("registered, the timer fires early") << "acts, early timer" << 3;
        QTest::newRow("registered, the list unreadable then: the retry finds them") << "acts, list down" << 3;
        QTest::newRow("the service acts after the program gave up") << "acts later" << 3;
        QTest::newRow("never registered: failed, and the retry registers") << "never acts" << 6;
    }
    void aLostRegistrationIsLookedForAgain()
    {
        QFETCH(QString, service);
        QFETCH(int, registrations);
        UploadWindow w;
        if (service == QLatin1String("acts, early timer"))
            w.home.app.clock.setFireEarly(5);
        FakeService &s = w.home.service;
        const QString list = QStringLiteral("/photo/draft/list/all");
        QJsonArray drafts;
        QList<QJsonObject> actedLater;
        bool listDown = false;
        s.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kRegister) {
                const QJsonObject body = r.json();
                const QString key = body.value(QStringLiteral("key")).toString();
                QJsonObject draft = SampleJson::draft(int(drafts.size() + actedLater.size()) + 1);
                draft.insert(QStringLiteral("projectId"), 31);
                draft.insert(QStringLiteral("originalName"), body.value(QStringLiteral("name")));
                draft.insert(QStringLiteral("url"), s.origin() + QStringLiteral("/img/") + key);
                const bool retried = s.count(kRegister) > 3;
                if (retried)
                    drafts.append(draft);
                else if (service == QLatin1String("acts later"))
                    actedLater.append(draft);
                else if (service != QLatin1String("never acts"))
                    drafts.append(draft);
                if (retried)
                    return FakeService::ok(draft);
                // The answer is lost; held first when the service acts later.
                return service == QLatin1String("acts later") ? FakeService::held(FakeService::hangUp())
                                                              : FakeService::hangUp();
            }
            if (r.path == list)
                return listDown ? FakeService::status(500) : FakeService::ok(drafts);
            return std::nullopt;
        });
        const QStringList chosen = photos(3);
        QStringList names;
        for (const QString &p : chosen)
            names << QFileInfo(p).fileName();
        QVERIFY(w.upload(chosen));
        QVERIFY(s.waitForRequests(kRegister, 3, kPatience));
        if (service == QLatin1String("acts later")) {
            // The program gives up waiting for the held registrations.
            QVERIFY(HomeFixture::quiet(3));
            w.home.advance(HttpClient::kTimeout);
        }
        QVERIFY(clickText(QStringLiteral("任务中心")));
        QList<QPair<QString, QString>> unsure;
        for (const QString &name : names)
            unsure.append({name, QStringLiteral("上传结果待确认")});
        QVERIFY(openPaneEntry(QStringLiteral("正在上传")));
        QVERIFY(spinUntil([&] { return taskCentreRows() == unsure; }, kPatience));
        QVERIFY(!button(QStringLiteral("重试"), 0));
        QVERIFY(w.home.settle());
        QCOMPARE(s.count(kRegister), 3);
        // Not looked for while the registrations may still arrive.
        const int reads = s.count(list);
        w.home.advance(UploadController::kOutcomeSettles - std::chrono::milliseconds(1));
        QVERIFY(w.home.settle());
        QCOMPARE(s.count(list), reads);
        QCOMPARE(taskCentreRows(), unsure);
        if (service == QLatin1String("acts")) {
            // 移除 on a photo whose outcome is not known: it may be in the project already.
            QVERIFY(clickText(QStringLiteral("移除")));
            QVERIFY(shows(
                QStringLiteral("这张照片已上传，可能已经在项目中；移除后将不再确认它的上传结果，请到项目中查看")));
            QVERIFY(!saveScreenshot(w.home.app.window.get(), QStringLiteral("upload-remove-unconfirmed")).isEmpty());
            QVERIFY(clickText(QStringLiteral("再想想")));
            QVERIFY(goneFromScreen(QStringLiteral("确定移除该任务吗？")));
            QCOMPARE(taskCentreRows(), unsure);
        }
        if (service == QLatin1String("acts later")) {
            // The service acts on them now; its answers reach nobody.
            for (const QJsonObject &draft : std::as_const(actedLater))
                drafts.append(draft);
            while (s.release(kRegister))
                ;
        }
        listDown = service == QLatin1String("acts, list down");
        w.home.advance(std::chrono::milliseconds(1));
        // One read of the list for the three.
        QVERIFY(s.waitForRequests(list, reads + 1));
        if (service == QLatin1String("never acts") || listDown) {
            QVERIFY(openPaneEntry(QStringLiteral("上传失败")));
            QList<QPair<QString, QString>> failed;
            for (const QString &name : names)
                failed.append({name, QStringLiteral("网络不佳")});
            QVERIFY(spinUntil([&] { return taskCentreRows() == failed; }, kPatience));
            QVERIFY(w.home.settle());
            QCOMPARE(s.count(list), reads + 1);
            QCOMPARE(s.count(kRegister), 3);
            listDown = false; // recovered
            for (int left = 2; left >= 0; --left) {
                QVERIFY(clickText(QStringLiteral("重试")));
                QVERIFY(spinUntil([&] { return taskCentreRows().size() == left; }));
            }
        }
        QVERIFY(openPaneEntry(QStringLiteral("已完成")));
        QList<QPair<QString, QString>> done;
        for (const QString &name : names)
            done.append({name, QStringLiteral("已完成")});
        QVERIFY(spinUntil([&] { return taskCentreRows() == done; }, kPatience));
        QVERIFY(w.home.settle());

        // Each photo went to the store once; the service registered each once.
        QCOMPARE(s.count(kUpload), 3);
        QCOMPARE(storedKeys(s).size(), 3);
        QCOMPARE(s.count(kRegister), registrations);
        QCOMPARE(drafts.size(), 3);
        QVERIFY(closeDialogs(w.home.app.window.get()));
        QVERIFY(spinUntil([&] { return photoNamesShown() == names; }));
    }

    // The task centre's tab, in the window at 1280×720: its green badge
    // counts the photos on their way, and once they are through only the red
    // "失败" badge is left, with the count of those that failed, whole above
    // the tab; once the failed ones are removed no badge is left on screen.
    void theTabCountsWhatIsOnItsWayAndWhatFailed()
    {
        UploadWindow w;
        FakeService &s = w.home.service;
        s.on("POST", kUpload, FakeService::held(FakeService::json({{QStringLiteral("hash"), QStringLiteral("h")}})));
        // The service takes four of the photos and refuses three.
        s.setHandler([](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kRegister)
                return std::nullopt;
            const QString name = r.json().value(QStringLiteral("name")).toString();
            if (name <= QStringLiteral("SEA_03.jpg"))
                return FakeService::envelope(QStringLiteral("1004"), kRefused);
            QJsonObject draft = r.json();
            draft.insert(QStringLiteral("id"), qint64(qHash(name) % 100000 + 1));
            draft.insert(QStringLiteral("projectId"), 31);
            return FakeService::ok(draft);
        });
        QWidget *window = w.home.app.window.get();
        QVERIFY(w.upload(photos(kPhotos)));
        QCOMPARE(window->size(), QSize(1280, 720));
        QVERIFY(s.waitForRequests(kUpload, UploadController::kMaxInFlight, kPatience));

        TaskCentreBadge tab;
        QVERIFY(spinUntil([&] { return (tab = taskCentreBadge(window)).count == kPhotos; }, kPatience));
        QCOMPARE(tab.badge.size(), QSize(UploadOverlay::kBadgeHeight, UploadOverlay::kBadgeHeight));
        QVERIFY(tab.badge.bottom() < tab.tab.top());
        QVERIFY(window->rect().contains(tab.badge));
        QVERIFY(tab.failedBadge.isEmpty());

        QVERIFY(spinUntil(
            [&] {
                while (s.release(kUpload))
                    ;
                return s.count(kUpload) == kPhotos;
            },
            kPatience));
        QVERIFY(spinUntil([&] { return s.count(kRegister) == kPhotos; }, kPatience));
        QVERIFY(w.home.settle());
        QVERIFY(spinUntil(
            [&] {
                tab = taskCentreBadge(window);
                return tab.failed == 3 && tab.badge.isEmpty();
            },
            kPatience));
        QVERIFY(tab.failedBadge.bottom() < tab.tab.top());
        QVERIFY(window->rect().contains(tab.failedBadge));

        QVERIFY(clickText(QStringLiteral("任务中心")));
        QVERIFY(openPaneEntry(QStringLiteral("上传失败")));
        QVERIFY(clickText(QStringLiteral("全部移除")));
        QVERIFY(clickText(QStringLiteral("确定")));
        QVERIFY(closeDialogs(window));
        QVERIFY(spinUntil(
            [&] {
                tab = taskCentreBadge(window);
                return tab.badge.isEmpty() && tab.failedBadge.isEmpty();
            },
            kPatience));
        QCOMPARE(s.count(kUpload), kPhotos);
    }

    // Three drafts, one of them gone from the disk before its upload reads
    // it: the tab's green badge counts the two on their way and a red one
    // the failed, then only "失败 1" is left. The task centre opens on
    // "上传失败", whose row says "无法读取文件" and whose ⓘ explains that
    // failure, not others, with the file's path.
    void aFailedPhotoIsToldApartFromThoseUploading()
    {
        UploadWindow w;
        FakeService &s = w.home.service;
        s.on("POST", kUpload, FakeService::held(FakeService::json({{QStringLiteral("hash"), QStringLiteral("h")}})));
        const QStringList chosen = photos(3);
        const QString gone = chosen.at(1);
        QVERIFY(w.upload(chosen, [&] { QVERIFY(QFile::remove(gone)); }));
        QWidget *window = w.home.app.window.get();
        QVERIFY(s.waitForRequests(kUpload, 2, kPatience));
        TaskCentreBadge tab;
        QVERIFY(spinUntil(
            [&] {
                tab = taskCentreBadge(window);
                return tab.count == 2 && tab.failed == 1;
            },
            kPatience));
        QVERIFY(tab.badge.right() < tab.failedBadge.left());
        while (s.release(kUpload))
            ;
        QVERIFY(spinUntil(
            [&] {
                tab = taskCentreBadge(window);
                return tab.badge.isEmpty() && tab.failed == 1;
            },
            kPatience));
        QVERIFY(tab.failedBadge.bottom() < tab.tab.top());
        QVERIFY(window->rect().contains(tab.failedBadge));
        QCOMPARE(s.count(kRegister), 2);

        // Opened, it shows the failed photo without a pane chosen.
        const QString name = QFileInfo(gone).fileName();
        QVERIFY(clickText(QStringLiteral("任务中心")));
        const QList<QPair<QString, QString>> failed{{name, QStringLiteral("无法读取文件")}};
        QVERIFY(spinUntil([&] { return taskCentreRows() == failed; }));
        // The ⓘ beside it, under the pointer.
        QWidget *help = onScreenWidget([](QWidget *w) { return w->objectName() == QLatin1String("uploadRowHelp"); });
        QVERIFY(help);
        const QString tip = tipUnderPointer(help);
        QVERIFY2(tip.contains(QStringLiteral("无法读取文件")), qPrintable(tip));
        QVERIFY2(tip.contains(QDir::toNativeSeparators(gone)), qPrintable(tip));
        for (const QString &other :
             {QStringLiteral("容量不足"), QStringLiteral("重复照片"), QStringLiteral("网络异常")})
            QVERIFY2(!tip.contains(other), qPrintable(tip));
        QVERIFY(w.home.settle());
        QCOMPARE(s.count(kUpload), 2);
    }

    // Finals sent as they lie on the disk: five of the six photos chosen are
    // replaced by FIFOs after they were read for their sizes, before their
    // uploads open them (a FIFO's open waits for a writer for ever). Each
    // of the five fails alone with "无法读取文件" while the window answers,
    // and the sixth goes up after them: no worker is left waiting on one.
    void photosTurnedIntoFifosBeforeTheirUploadFailAlone()
    {
        UploadWindow w(3);
        FakeService &s = w.home.service;
        const QStringList chosen = photos(6);
        auto held = std::make_unique<GlobalPoolHeld>(&UploadFileFeed::readerPool());
        QVERIFY(w.uploadFinals(chosen));
        // Five read and waiting to be opened for their uploads; the sixth waits for a place.
        auto *queue = ControllerRegistry::instance().find<UploadController>();
        QVERIFY(queue);
        QVERIFY(spinUntil(
            [&] {
                int opening = 0;
                for (const UploadItemPtr &item : queue->items())
                    opening += item->putController ? 1 : 0;
                return opening == UploadController::kMaxInFlight;
            },
            kPatience));
        QStringList names;
        for (int i = 0; i < UploadController::kMaxInFlight; ++i) {
            QVERIFY(QFile::remove(chosen.at(i)));
            QVERIFY(HostileFolders::fifo(dir.path(), QFile::encodeName(QFileInfo(chosen.at(i)).fileName())));
            names << QFileInfo(chosen.at(i)).fileName();
        }
        held.reset();

        QVERIFY(clickText(QStringLiteral("任务中心")));
        QVERIFY(openPaneEntry(QStringLiteral("上传失败")));
        QList<QPair<QString, QString>> failed;
        for (const QString &name : std::as_const(names))
            failed.append({name, QStringLiteral("无法读取文件")});
        QVERIFY(spinUntil([&] { return taskCentreRows() == failed; }, kPatience));
        QVERIFY(openPaneEntry(QStringLiteral("已完成")));
        const QList<QPair<QString, QString>> done{{QFileInfo(chosen.last()).fileName(), QStringLiteral("已完成")}};
        QVERIFY(spinUntil([&] { return taskCentreRows() == done; }, kPatience));
        QVERIFY(w.home.settle());
        QCOMPARE(s.count(kUpload), 1);
        QCOMPARE(s.count(kRegisterFinal), 1);
        QCOMPARE(UploadFileFeed::readerPool().activeThreadCount(), 0);
    }

    // The registration's answer is lost after the service acted, and the
    // program is killed before the photo could be looked for. Started again,
    // the photo is back in the task centre, 「上传结果待确认」, looked for by
    // itself when due, and done: one upload, one registration.
    void aLostRegistrationOutlivesARestart()
    {
        UploadWindow w;
        FakeService &s = w.home.service;
        const QString list = QStringLiteral("/photo/draft/list/all");
        QJsonArray drafts;
        s.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == list)
                return FakeService::ok(drafts);
            if (r.path != kRegister)
                return std::nullopt;
            QJsonObject draft = SampleJson::draft(int(drafts.size()) + 1);
            draft.insert(QStringLiteral("projectId"), 31);
            draft.insert(QStringLiteral("originalName"), r.json().value(QStringLiteral("name")));
            draft.insert(QStringLiteral("url"),
                         s.origin() + QStringLiteral("/img/") + r.json().value("key").toString());
            drafts.append(draft);
            return FakeService::hangUp();
        });
        const QStringList chosen = photos(1);
        const QString name = QFileInfo(chosen.first()).fileName();
        QVERIFY(w.upload(chosen));
        QVERIFY(s.waitForRequests(kRegister, 1, kPatience));
        QVERIFY(w.home.settle());
        w.home.advance(KvStore::kSaveDelay);
        QTRY_VERIFY(KvStore::instance().isIdle());

        QVERIFY(w.home.restart());
        QVERIFY(clickText(QStringLiteral("任务中心")));
        QVERIFY(openPaneEntry(QStringLiteral("正在上传")));
        const QList<QPair<QString, QString>> unsure{{name, QStringLiteral("上传结果待确认")}};
        QVERIFY(spinUntil([&] { return taskCentreRows() == unsure; }, kPatience));
        const int reads = s.count(list);
        w.home.advance(UploadController::kOutcomeSettles);
        QVERIFY(s.waitForRequests(list, reads + 1));
        QVERIFY(openPaneEntry(QStringLiteral("已完成")));
        const QList<QPair<QString, QString>> done{{name, QStringLiteral("已完成")}};
        QVERIFY(spinUntil([&] { return taskCentreRows() == done; }, kPatience));
        QVERIFY(w.home.settle());
        QCOMPARE(s.count(kUpload), 1);
        QCOMPARE(s.count(kRegister), 1);
    }

    // The registration is out, its answer held, while the photographer
    // closes and reopens the task centre and signs out. The answer is then
    // lost after the service acted: nothing follows it, neither a look at
    // the list nor a second registration, and the photo went up once.
    void aRegistrationOutAtSignOutIsNotFollowed()
    {
        UploadWindow w;
        FakeService &s = w.home.service;
        s.setHandler({});
        s.on("POST", kRegister, FakeService::held(FakeService::hangUp()));
        QVERIFY(w.upload(photos(1)));
        QVERIFY(s.waitForRequests(kRegister, 1, kPatience));

        const QList<QPair<QString, QString>> registering{{QStringLiteral("SEA_01.jpg"), QStringLiteral("正在处理")}};
        for (int open = 0; open < 2; ++open) {
            QVERIFY(clickText(QStringLiteral("任务中心")));
            QVERIFY(spinUntil([&] { return taskCentreRows() == registering; }));
            QVERIFY(closeDialogs(w.home.app.window.get()));
        }

        const QString lists = QStringLiteral("/photo/draft/list/all");
        const int looks = s.count(lists);
        QVERIFY(clickText(QStringLiteral("主页")));
        QVERIFY(clickText(QStringLiteral("用户菜单")));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("退出登录")));
        // Uploaded, its registration out: counted apart from those not uploaded.
        QVERIFY(shows(QStringLiteral("有1张照片已上传，结果待确认，下次登录后将继续确认")));
        QVERIFY(goneFromScreen(QStringLiteral("还有1张照片未上传完成，退出后这些照片将不会上传"), nullptr, 0));
        QVERIFY(clickText(QStringLiteral("退出登录")));
        QVERIFY(shows(QStringLiteral("验证码快捷登录")));

        QVERIFY(s.release(kRegister));
        QVERIFY(w.home.settle());
        w.home.advance(UploadController::kStartDelay);
        QVERIFY(HomeFixture::quiet());
        QCOMPARE(s.count(kUpload), 1);
        QCOMPARE(s.count(kRegister), 1);
        QCOMPARE(s.count(lists), looks);
    }

    // Signing out while photos are uploading asks first, with their count;
    // "取消" keeps the session and its uploads going. Confirmed, the window
    // goes to the sign-in page and nothing of the queue follows: not the
    // waiting photos' uploads, not a registration. Closing says it as well.
    void signingOutAsksWhileUploadsArePending()
    {
        UploadWindow w;
        FakeService &s = w.home.service;
        s.on("POST", kUpload, FakeService::held(FakeService::json({{QStringLiteral("hash"), QStringLiteral("h")}})));
        QVERIFY(w.upload(photos(8)));
        QVERIFY(s.waitForRequests(kUpload, UploadController::kMaxInFlight, kPatience));
        const QString eight = QStringLiteral("还有8张照片未上传完成，退出后这些照片将不会上传");

        QVERIFY(clickText(QStringLiteral("关闭")));
        QVERIFY(shows(QStringLiteral("期待下次再见~\n") + eight));
        QVERIFY(clickText(QStringLiteral("点错了")));
        QVERIFY(goneFromScreen(QStringLiteral("确定要退出青柚册吗？")));

        QVERIFY(clickText(QStringLiteral("主页")));
        QVERIFY(clickText(QStringLiteral("用户菜单")));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("退出登录")));
        QVERIFY(shows(QStringLiteral("确定要退出登录吗？")));
        QVERIFY(shows(eight));
        // The count's badge has landed on the tab before the picture is taken.
        QVERIFY(spinUntil([&] {
            const auto *flying = w.home.app.window->findChild<QWidget *>(QStringLiteral("uploadFlyingBadge"));
            return !flying || !flying->isVisible();
        }));
        QVERIFY(!saveScreenshot(w.home.app.window.get(), QStringLiteral("sign-out-uploads-pending")).isEmpty());
        QVERIFY(clickText(QStringLiteral("取消")));
        QVERIFY(goneFromScreen(eight));

        // Still signed in: the store takes a photo, the service registers it, the sixth goes up.
        QVERIFY(s.release(kUpload));
        QVERIFY(s.waitForRequests(kRegister, 1));
        QVERIFY(s.waitForRequests(kUpload, UploadController::kMaxInFlight + 1, kPatience));
        QVERIFY(w.home.settle());

        // A poll is out, unanswered, when the photographer confirms.
        const QString poll = QStringLiteral("/notification/list");
        s.once("GET", poll, FakeService::held(FakeService::ok(QJsonArray())));
        const int polls = s.count(poll);
        w.home.advance(HomeController::kPollInterval);
        QVERIFY(s.waitForRequests(poll, polls + 1));
        QVERIFY(clickText(QStringLiteral("用户菜单")));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("退出登录")));
        QVERIFY(shows(QStringLiteral("还有7张照片未上传完成，退出后这些照片将不会上传")));
        QVERIFY(clickText(QStringLiteral("退出登录")));
        QVERIFY(shows(QStringLiteral("验证码快捷登录")));
        QVERIFY(goneFromScreen(QStringLiteral("任务中心")));

        // The store answers the uploads it held: nothing follows them, and
        // the poll that was out is not asked again.
        while (s.release(kUpload))
            ;
        QVERIFY(w.home.settle());
        w.home.advance(UploadController::kStartDelay);
        w.home.advance(HomeController::kPollInterval * 4);
        QVERIFY(HomeFixture::quiet());
        QVERIFY(w.home.settle());
        QCOMPARE(s.count(kUpload), UploadController::kMaxInFlight + 1);
        QCOMPARE(s.count(kRegister), 1);
        QCOMPARE(s.count(poll), polls + 1);
    }
};

QTEST_MAIN(TestUploadFaults)
#include "tst_upload_faults.moc"
