// The photo panes' controllers against the fake service: paging from the
// loaded count with one next page at a time, reloads that supersede pages
// in flight, the selection kept by id across reloads, the delete replies,
// the picks' tag filter, the exported name list, and the gallery.
#include "controller/controller_registry.h"
#include "controller/project/photo/final_controller.h"
#include "controller/project/photo/photo_gallery_controller.h"
#include "controller/project/photo/selected_controller.h"
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "event_log.h"
#include "fake_clock.h"
#include "fake_service.h"
#include "platform/held_keys.h"
#include "recording_shell.h"
#include "sample_json.h"
#include "service_fixture.h"
#include "test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every pane in this file is opened for this project; kId + 1 plays the foreign project whose
// events must change nothing. The notice test spells the same id as the text "7" and the foreign
// one as "8", so those strings have to follow when this value changes.
constexpr qint64 kId = 7;
const QString kDrafts = QStringLiteral("/photo/draft/list/all");
const QString kFinals = QStringLiteral("/photo/final/list");
const QString kPicks = QStringLiteral("/photo/draft/list/select");

// Starts from the sample draft and overrides just the name and the tags. An empty name becomes one
// derived from the id, so draft(5) is IMG_5.jpg, and tags left out are sent as JSON null, which is
// how an untagged pick is written here.
QJsonObject draft(qint64 id, const QString &name = {}, const QJsonValue &tags = QJsonValue::Null)
{
    QJsonObject d = SampleJson::draft(id);
    d.insert(QStringLiteral("originalName"), name.isEmpty() ? QStringLiteral("IMG_%1.jpg").arg(id) : name);
    d.insert(QStringLiteral("tags"), tags);
    return d;
}

// Ids run on without gaps: drafts(51, 50) holds 51 to 100. That lets a test tell from the ids
// alone which reply filled a list.
QJsonArray drafts(qint64 first, int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(draft(first + i));
    return out;
}

// Keeps the order of the list, so comparing the result checks the order of the photos as well as
// which ones are there.
QList<qint64> idsOf(const QList<PhotoDraft> &list)
{
    QList<qint64> out;
    for (const PhotoDraft &p : list)
        out << p.id;
    return out;
}

} // namespace

// Each test runs against its own service, shell and environment, built in init() and torn down in
// cleanup(). A test first queues the replies, then opens a pane, because opening already sends the
// first list request; after that it drives the pane by calls or by events on the bus and reads
// back the list, the recorded requests and the recorded notices. QObject has to stay the first
// base, as moc requires.
class TestPhotoPaneControllers : public QObject, ClockedServiceFixture
{
    Q_OBJECT

    std::unique_ptr<RecordingShell> shell;

    // Puts the controller in the registry under the project's tag and spins until its first load
    // is over, so a test starts with a settled list. The reply to that load must be registered
    // before the call. The registry owns the controller: the returned pointer is good until
    // clear().
    template <class C> C *open()
    {
        auto *c = ControllerRegistry::instance().put(std::make_unique<C>(kId, nullptr), idTag(kId));
        spinUntil([c] { return !c->isLoading(); });
        return c;
    }
    // Registers a detail controller in the given state, for tests whose pane depends on the
    // project's status. The service answers /project/info with the same JSON, so a fetch of the
    // project cannot undo that state. Call it before open(); the wait at the end keeps its
    // requests from mixing with those of the pane.
    void detailWith(qint64 status, qint64 picked)
    {
        QJsonObject p = SampleJson::project(kId);
        p.insert(QStringLiteral("status"), status);
        p.insert(QStringLiteral("draftPhotoSelectCount"), picked);
        service->on("GET", QStringLiteral("/project/info"), FakeService::ok(p));
        auto project = Project::fromJson(p);
        ControllerRegistry::instance().put(std::make_unique<ProjectDetailController>(nullptr, *project), idTag(kId));
        QVERIFY(waitForQuiet(service.get()));
    }

private slots:
    void initTestCase() { installClock(); }
    void cleanupTestCase() { removeClock(); }
    void init()
    {
        QVERIFY(start());
        shell = std::make_unique<RecordingShell>();
        service->on("GET", QStringLiteral("/plan/info/project"), FakeService::ok());
        service->on("GET", QStringLiteral("/project/users"), FakeService::ok(QJsonArray{}));
        // The held keys are one object for the whole process, so a key still down from a test that
        // stopped halfway would steer the taps of the next one.
        HeldKeys::instance().releaseAll();
    }
    // The order matters: controllers go first, while the service and shell they talk to still
    // exist. Their deferred deletes are delivered by hand, then replies still on their way are
    // waited out, and only then are the shell, the service and the environment dropped.
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waitForQuiet();
        shell.reset();
        service.reset();
        env.reset();
    }

    // The offset of a next page is the number of photos loaded, here 50 after the first page, and
    // a second request must not start while one is pending.
    void pagesFromTheLoadedCountOneAtATime()
    {
        service->once("GET", kDrafts, FakeService::ok(drafts(1, 50)));
        auto *c = open<WaitSelectController>();
        QCOMPARE(c->photoList().size(), 50);
        QCOMPARE(service->requests(kDrafts).last().queryValue(QStringLiteral("offset")), QStringLiteral("0"));

        // The held reply keeps the page in flight until release(), so the second onReachedEnd()
        // really meets a page that is still loading.
        service->once("GET", kDrafts, FakeService::held(FakeService::ok(drafts(51, 50))));
        c->onReachedEnd();
        c->onReachedEnd(); // a second scroll to the bottom while the page is on its way
        QVERIFY(service->waitForRequests(kDrafts, 2));
        QVERIFY(c->isLoadingMore());
        QCOMPARE(service->requests(kDrafts).last().queryValue(QStringLiteral("offset")), QStringLiteral("50"));
        QVERIFY(service->release(kDrafts));
        QVERIFY(spinUntil([c] { return !c->isLoadingMore(); }));
        QCOMPARE(c->photoList().size(), 100);
        // The first load and one page make two requests; a third would mean the second scroll had
        // asked as well.
        QCOMPARE(service->count(kDrafts), 2);
    }

    // A pick notice of this project reloads once; uploads of this project are appended.
    void eventsReloadAndAppend()
    {
        service->on("GET", kDrafts, FakeService::ok(drafts(1, 2)));
        auto *c = open<WaitSelectController>();
        // Builds a notice from the three fields this test varies; the target id is text, as in the
        // notices themselves.
        const auto noti = [](qint64 type, qint64 action, const QString &target) {
            Noti n;
            n.type = type;
            n.action = action;
            n.targetId = target;
            return n;
        };
        // Neither of these may reload: the first is about this project but has action 2, the
        // second has action 1 but is about project 8.
        bus().emit(Events::notificationCreated,
                   QVariant::fromValue(QList<Noti>{noti(1, 2, QStringLiteral("7")), noti(1, 1, QStringLiteral("8"))}));
        // Two matching notices in one batch count as one reason to reload.
        bus().emit(Events::notificationCreated,
                   QVariant::fromValue(QList<Noti>{noti(1, 1, QStringLiteral("7")), noti(1, 1, QStringLiteral("7"))}));
        QVERIFY(waitForQuiet(service.get()));
        // One request from opening and one from the second batch. A reload per notice would give
        // 3, and a reload for the first batch as well would give more still.
        QCOMPARE(service->count(kDrafts), 2);

        // The payload of an upload event: the project it went to and the finished photo, which the
        // pane can append without asking the service.
        const auto upload = [](qint64 project, qint64 id) {
            return QVariantMap{{QStringLiteral("projectId"), project},
                               {QStringLiteral("photo"), QVariant::fromValue(*PhotoDraft::fromJson(draft(id)))}};
        };
        bus().emit(Events::uploadDraftSuccess, upload(kId + 1, 90));
        bus().emit(Events::uploadDraftSuccess, upload(kId, 91));
        bus().emit(Events::uploadDraftSuccess, upload(kId, 91)); // the same photo twice shows once
        // Photos 1 and 2 come from the load and 91 is appended behind them; 90 went to project 8
        // and stays out.
        QCOMPARE(idsOf(c->photoList()), (QList<qint64>{1, 2, 91}));
    }

    // A reload while a next page is on its way: the page belongs to the old list and is dropped.
    void reloadSupersedesAPageInFlight()
    {
        service->once("GET", kDrafts, FakeService::ok(drafts(1, 50)));
        auto *c = open<WaitSelectController>();
        service->once("GET", kDrafts, FakeService::held(FakeService::ok(drafts(51, 50))));
        c->loadMore();
        QVERIFY(service->waitForRequests(kDrafts, 2));
        // The earlier reply is already taken by the held page, so this one goes to the reload. Ids
        // from 900 cannot be confused with either page of the old list.
        service->once("GET", kDrafts, FakeService::ok(drafts(900, 3)));
        bus().emit(Events::refreshProject, kId);
        QVERIFY(spinUntil([c] { return c->photoList().size() == 3; }));
        // Released only after the reload has landed, so the late page meets a list that has been
        // replaced. Appending it would give 53 photos instead of 3.
        QVERIFY(service->release(kDrafts));
        QVERIFY(spinUntil([c] { return !c->isLoadingMore(); }));
        QCOMPARE(idsOf(c->photoList()), (QList<qint64>{900, 901, 902}));
    }

    // Nothing stays chosen that the list no longer shows, so Delete never removes what cannot be seen.
    void selectionFollowsIdsAcrossReloads()
    {
        service->once("GET", kFinals,
                      FakeService::ok(
                          QJsonArray{SampleJson::finalPhoto(1), SampleJson::finalPhoto(2), SampleJson::finalPhoto(3)}));
        auto *c = open<FinalController>();
        // Chooses photos 1, 2 and 3, in that order.
        c->selectRange(0, 2);
        // The reload drops photo 2 and turns the other two round, so a selection kept by position
        // would now point at the wrong photos.
        service->once("GET", kFinals,
                      FakeService::ok(QJsonArray{SampleJson::finalPhoto(3), SampleJson::finalPhoto(1)}));
        bus().emit(Events::refreshProject, kId);
        QVERIFY(spinUntil([c] { return c->photoList().size() == 2; }));
        // Photo 2 leaves the selection along with the list. The other two keep the order they were
        // chosen in, 1 then 3, although the list now shows 3 first; selectedPhotos() follows the
        // selection, not the list.
        QCOMPARE(c->selection().ids(), (QList<qint64>{1, 3}));
        QCOMPARE(idsOf(c->selectedPhotos()), (QList<qint64>{1, 3}));
        // A refresh of another project changes nothing.
        bus().emit(Events::refreshProject, kId + 1);
        QCOMPARE(service->count(kFinals), 2);
    }

    // A reload answered with HTTP 500 raises loadFailed() but leaves the four photos of the
    // earlier load on screen.
    void failedReloadKeepsTheList()
    {
        service->once("GET", kDrafts, FakeService::ok(drafts(1, 4)));
        auto *c = open<WaitSelectController>();
        service->once("GET", kDrafts, FakeService::status(500));
        c->loadPhotos();
        QVERIFY(spinUntil([c] { return c->loadFailed(); }));
        QCOMPARE(c->photoList().size(), 4);
    }

    // Each row deletes photos 1 and 2 out of 1, 2 and 3. A notice is written as title, bar, text;
    // "events" is how often the project event and the storage event must each be heard, and 0 also
    // means that the chosen photos stay chosen.
    void draftDeleteReplies_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QList<qint64>>("after");
        QTest::addColumn<int>("events");
        QTest::newRow("removed") << "0000" << QStringList{"已删除|"} << QList<qint64>{3} << 1;
        QTest::newRow("failed") << "0102" << QStringList{"删除失败|照片不存在"} << QList<qint64>{1, 2, 3} << 0;
        // Some are still there: the list as the service has it, not all of them hidden.
        QTest::newRow("partly") << "0103" << QStringList{"部分成功|照片不存在"} << QList<qint64>{2, 3} << 1;
        // A code without a meaning of its own here: nothing is shown and the list stays whole.
        QTest::newRow("other") << "9999" << QStringList{} << QList<qint64>{1, 2, 3} << 0;
    }
    void draftDeleteReplies()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, notices);
        QFETCH(QList<qint64>, after);
        QFETCH(int, events);
        service->once("GET", kDrafts, FakeService::ok(drafts(1, 3)));
        auto *c = open<WaitSelectController>();
        c->selectRange(0, 1);
        service->on("POST", QStringLiteral("/photo/draft/remove"),
                    FakeService::envelope(code, QStringLiteral("照片不存在"), true));
        // Lists asked for after the first load hold 2 and 3. This separates the two successful
        // cases: "removed" takes both photos out of the pane and leaves 3, while "partly" has to
        // show 2 and 3 as the service reports them.
        service->on("GET", kDrafts, FakeService::ok(drafts(2, 2)));
        EventLog updated(Events::projectUpdated);
        EventLog storage(Events::storageUpdated);
        await(c->deletePhotos());
        QVERIFY(spinUntil([c, &after] { return idsOf(c->photoList()) == after; }));
        // The ids travel as one text joined by commas, not as a JSON array.
        QCOMPARE(service->requests(QStringLiteral("/photo/draft/remove")).first().json().value(QStringLiteral("ids")),
                 QJsonValue(QStringLiteral("1,2")));
        QCOMPARE(shell->texts(), notices);
        QCOMPARE(updated.args.size(), events);
        QCOMPARE(storage.args.size(), events);
        // The selection is emptied exactly when the events were sent; after a refusal photos 1 and
        // 2 are still chosen.
        QCOMPARE(c->selection().isEmpty(), events == 1);
        QCOMPARE(shell->confirmations.size(), 1);
    }

    // The code that means "partly removed" for drafts is an ordinary failure for finals: the title
    // says so and both photos stay.
    void finalDeleteSaysOnlyRemovedOrFailed()
    {
        service->once("GET", kFinals,
                      FakeService::ok(QJsonArray{SampleJson::finalPhoto(1), SampleJson::finalPhoto(2)}));
        auto *c = open<FinalController>();
        c->select(0);
        service->once("POST", QStringLiteral("/photo/final/remove"),
                      FakeService::envelope(QStringLiteral("0103"), QStringLiteral("部分"), true));
        await(c->deletePhotos());
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("删除失败")});
        QCOMPARE(c->photoList().size(), 2);
        service->once("POST", QStringLiteral("/photo/final/remove"), FakeService::ok(true));
        // select() replaces the choice, so after these two calls just photo 2 is chosen, and photo
        // 1 is the one left after the delete.
        c->select(0);
        c->select(1);
        await(c->deletePhotos());
        // Emptied, the finals show their empty view: no reload.
        QCOMPARE(idsOf(c->photoList()), QList<qint64>{1});
        QCOMPARE(service->count(kFinals), 1);
    }

    // The confirmation comes before the selection is looked at: with nothing chosen the question
    // is still asked once, but no remove request follows.
    void deleteWithNothingChosenOnlyAsks()
    {
        service->once("GET", kDrafts, FakeService::ok(drafts(1, 2)));
        auto *c = open<WaitSelectController>();
        await(c->deletePhotos());
        QCOMPARE(shell->confirmations.size(), 1);
        QCOMPARE(service->count(QStringLiteral("/photo/draft/remove")), 0);
    }

    void doubleTapOpensTheGallery()
    {
        service->once("GET", kDrafts, FakeService::ok(drafts(1, 5)));
        auto *c = open<WaitSelectController>();
        QSignalSpy gallery(c, &PhotoPaneController::galleryRequested);
        HeldKeys::instance().press(HeldKeys::Key::LeftCtrl); // the double tap is told before the keys
        c->tapCard(3);
        // Exactly 300 ms between two taps on one card still makes a double tap; the taps further
        // down are 301 ms apart, just past the limit.
        clock->advance(std::chrono::milliseconds(300));
        c->tapCard(3);
        QCOMPARE(gallery.size(), 1);
        QCOMPARE(gallery.first().at(0).toInt(), 3);
        // Card 3 shows photo 4. The second tap opens the gallery and leaves the photo chosen,
        // although Ctrl is down.
        QCOMPARE(c->selection().ids(), QList<qint64>{4});
        HeldKeys::instance().releaseAll();
        HeldKeys::instance().press(HeldKeys::Key::RightCtrl);
        // Lets the double-tap window of the previous tap run out, so that the next tap is judged
        // as a single one.
        clock->advance(std::chrono::milliseconds(301));
        c->tapCard(1);
        clock->advance(std::chrono::milliseconds(301));
        c->tapCard(2);
        QCOMPARE(c->selection().ids(), QList<qint64>{3}); // the right Ctrl adds nothing
        QCOMPARE(gallery.size(), 1);
    }

    // With a mixed selection the toggle marks instead of unmarking: photo 1 is already recommended
    // and photo 2 is not, so isAllRecommend() is false and both end up recommended. Photo 3, not
    // chosen, keeps 0.
    void recommendMarksEveryChosenDraft()
    {
        QJsonArray list = drafts(1, 3);
        QJsonObject first = list.at(0).toObject();
        first.insert(QStringLiteral("isRecommend"), 1);
        list[0] = first;
        service->once("GET", kDrafts, FakeService::ok(list));
        auto *c = open<WaitSelectController>();
        c->selectRange(0, 1);
        QVERIFY(!c->isAllRecommend());
        service->on("POST", QStringLiteral("/photo/draft/recommend"), FakeService::ok(true));
        await(c->toggleRecommend());
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("已推荐")});
        QVERIFY(c->isAllRecommend());
        QCOMPARE(c->photoList().at(1).isRecommend, 1);
        QCOMPARE(c->photoList().at(2).isRecommend, 0);
    }

    // A refused order change puts the previous order back and says why; a taken one reloads.
    void orderChange()
    {
        // The detail controller must be registered before the pane opens, since the order is
        // stored on the project that c->detail() hands out.
        detailWith(3, 0);
        service->on("GET", kDrafts, FakeService::ok(drafts(1, 3)));
        auto *c = open<WaitSelectController>();
        ProjectDetailController *d = c->detail();
        QCOMPARE(d->project().orderType, 1);
        service->once("POST", QStringLiteral("/project/reorder"),
                      FakeService::envelope(QStringLiteral("0106"), QStringLiteral("客户选片中，暂不能调整排序")));
        await(c->changeOrder(3, false));
        QCOMPARE(d->project().orderType, 1);
        QCOMPARE(shell->texts(), QStringList{QStringLiteral("排序失败|客户选片中，暂不能调整排序")});
        // Still just the first load: a refused order must not fetch the list again. The accepted
        // change below brings the count to 2.
        QCOMPARE(service->count(kDrafts), 1);
        service->once("POST", QStringLiteral("/project/reorder"), FakeService::ok(true));
        await(c->changeOrder(3, true));
        QCOMPARE(d->project().orderType, 3);
        QCOMPARE(service->count(kDrafts), 2);
        const QJsonObject body = service->requests(QStringLiteral("/project/reorder")).last().json();
        QCOMPARE(body.value(QStringLiteral("orderType")).toInt(), 3);
    }

    // A right-click inside a selection keeps it; the cover is the earliest chosen
    // draft, but the final right-clicked.
    void coverFromTheMenu()
    {
        service->on("GET", kDrafts, FakeService::ok(drafts(1, 5)));
        service->on("POST", QStringLiteral("/project/cover/set"), FakeService::ok(true));
        EventLog updated(Events::projectUpdated);
        auto *c = open<WaitSelectController>();
        // Index 3 is photo 4 and index 1 is photo 2, so the selection reads 4, 2: the order of
        // choosing, not of the list.
        c->select(3);
        c->selectMulti(1);
        c->prepareContextMenu(1);
        QCOMPARE(c->selection().ids(), (QList<qint64>{4, 2}));
        await(c->setCoverFromMenu(1));
        // The menu was opened on index 1, yet the cover is the photo at index 3, because that one
        // was chosen first.
        QCOMPARE(service->requests(QStringLiteral("/project/cover/set")).last().json().value(QStringLiteral("cover")),
                 QJsonValue(c->photoList().at(3).url));
        c->prepareContextMenu(0); // outside the selection: it becomes the selection
        QCOMPARE(c->selection().ids(), QList<qint64>{1});
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("设置成功")});
        QCOMPARE(updated.args.size(), 1);
        // Destroys the drafts pane, so c must not be used from here on. The service and its reply
        // for setting the cover stay in place for the finals.
        ControllerRegistry::instance().clear();

        QJsonArray finals{SampleJson::finalPhoto(1), SampleJson::finalPhoto(2)};
        QJsonObject second = finals.at(1).toObject();
        // The second final gets a URL of its own; the check at the end can then tell it from the
        // first.
        second.insert(QStringLiteral("url"), QStringLiteral("https://cdn.test/photo/final/b-4000x6000-.jpg"));
        finals[1] = second;
        service->on("GET", kFinals, FakeService::ok(finals));
        auto *f = open<FinalController>();
        f->selectRange(0, 1);
        // Both finals are chosen with index 0 first, and still the right-clicked index 1 becomes
        // the cover. This is where finals differ from drafts.
        await(f->setCoverFromMenu(1));
        QCOMPARE(service->requests(QStringLiteral("/project/cover/set")).last().json().value(QStringLiteral("cover")),
                 QJsonValue(QStringLiteral("https://cdn.test/photo/final/b-4000x6000-.jpg")));
    }

    // When a reload leaves no pick with the chosen tag, the filter goes back to every pick.
    void staleTagGoesBackToAll()
    {
        detailWith(3, 3);
        // Several tags share one text, split at the comma: photo 1 counts as both A and B, and
        // photo 3 has none.
        service->once("GET", kPicks,
                      FakeService::ok(QJsonArray{draft(1, {}, QStringLiteral("A,B")), draft(2, {}, QStringLiteral("B")),
                                                 draft(3)}));
        auto *c = open<SelectedController>();
        // The picks come in a single request with a very high limit instead of page by page, so
        // the tag filter works on the whole set.
        QCOMPARE(service->requests(kPicks).first().queryValue(QStringLiteral("limit")), QStringLiteral("9999"));
        c->changeTag(QStringLiteral("A"));
        QCOMPARE(idsOf(c->shownList()), QList<qint64>{1});
        service->once("GET", kPicks, FakeService::ok(QJsonArray{draft(2, {}, QStringLiteral("B")), draft(3)}));
        bus().emit(Events::refreshProject, kId);
        QVERIFY(spinUntil([c] { return c->photoList().size() == 2; }));
        // Photo 1 was the only pick with tag A. Had the filter stayed on A, the pane would be
        // empty; with no tag set it shows both remaining picks, the untagged one included.
        QVERIFY(!c->currentTag());
        QCOMPARE(idsOf(c->shownList()), (QList<qint64>{2, 3}));
    }

    // Status 2 with one pick already made still blocks the hand-over, with a text to show. With
    // status 3, in the export test below, the blocker is empty.
    void handOverNeedsSubmittedPicks()
    {
        detailWith(2, 1);
        service->once("GET", kPicks, FakeService::ok(QJsonArray{draft(1)}));
        auto *c = open<SelectedController>();
        QCOMPARE(c->handOverBlocker(), QStringLiteral("客户尚未完成选片"));
    }

    // The name list: UTF-8 without a mark, "\n" between names, none after the last.
    void exportedNameListBytes()
    {
        detailWith(3, 3);
        service->once("GET", kPicks,
                      FakeService::ok(QJsonArray{draft(1, QStringLiteral("a.jpg")), draft(2, QStringLiteral("b.jpg")),
                                                 draft(3, QStringLiteral("婚纱_01.JPG"))}));
        auto *c = open<SelectedController>();
        QCOMPARE(c->handOverBlocker(), QString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("names.txt"));
        QVERIFY(await(c->exportTxt(path)));
        // Opened without QIODevice::Text, so the bytes are compared as they are on disk and a line
        // ending of "\r\n" would fail the check.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a.jpg\nb.jpg\n") + QStringLiteral("婚纱_01.JPG").toUtf8());
        QVERIFY(shell->titles().isEmpty());
        // The notice is not shown when the file is written but after a delay on the fake clock:
        // there is no title before this step and exactly one after it.
        clock->advance(SelectedController::kSavedNoticeDelay);
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("已保存")});
        QVERIFY(c->exportFileName().endsWith(QLatin1String(".txt")));
    }

    // After a delete the index stays where it is and the next photo moves into the gap: deleting
    // index 1 of three shows the former index 2 at 1. Only at the end does it step back, from 2 to
    // 1, and with no photo left the gallery closes.
    void galleryDeleteKeepsItsPlace_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("current"); // -1: the gallery closes
        QTest::newRow("only photo") << 1 << 0 << -1;
        QTest::newRow("last of three") << 3 << 2 << 1;
        QTest::newRow("middle shows the next") << 3 << 1 << 1;
        QTest::newRow("first shows the next") << 3 << 0 << 0;
    }
    void galleryDeleteKeepsItsPlace()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, current);
        service->on("GET", kDrafts, FakeService::ok(drafts(1, count)));
        service->on("GET", QStringLiteral("/project/info"), FakeService::ok(SampleJson::project(kId)));
        auto *pane = open<WaitSelectController>();
        PhotoGalleryController g(kId, pane->photoList(), index, PhotoGalleryController::Kind::Drafts);
        QSignalSpy closed(&g, &PhotoGalleryController::closeRequested);
        // Read before the delete, because the pane reloads its list afterwards.
        const qint64 deleted = pane->photoList().at(index).id;
        service->on("POST", QStringLiteral("/photo/draft/remove"), FakeService::ok(true));
        await(g.deleteCurrent());
        QCOMPARE(closed.size(), current < 0 ? 1 : 0);
        QCOMPARE(g.photoList().size(), count - 1);
        if (current >= 0) {
            QCOMPARE(g.currentIndex(), current);
            // The index alone can be the same as before, so the id shows that another photo has
            // taken the place.
            QVERIFY(g.current()->id != deleted);
        }
        QVERIFY(spinUntil([this] { return service->count(kDrafts) >= 2; })); // the pane reloads
    }

    // A recommend in the gallery shows on the pane's card of the same photo.
    void galleryRecommendReachesThePane()
    {
        service->on("GET", kDrafts, FakeService::ok(drafts(1, 3)));
        auto *pane = open<WaitSelectController>();
        // Opens at index 2, which is photo 3; the id in the recommend request below is checked
        // against that.
        PhotoGalleryController g(kId, pane->photoList(), 2, PhotoGalleryController::Kind::Drafts);
        service->on("POST", QStringLiteral("/photo/draft/recommend"), FakeService::ok(true));
        HeldKeys::instance().press(HeldKeys::Key::Space);
        // Handling the key only starts the request, hence the wait for the pane's card to change
        // before anything is compared.
        g.handleKeys();
        HeldKeys::instance().releaseAll();
        QVERIFY(spinUntil([pane] { return pane->photoList().at(2).isRecommend == 1; }));
        QCOMPARE(g.current()->isRecommend, 1);
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("已推荐")});
        QCOMPARE(
            service->requests(QStringLiteral("/photo/draft/recommend")).first().json().value(QStringLiteral("ids")),
            QJsonValue(QStringLiteral("3")));
        // Refused: nothing changes and nothing is said.
        service->on("POST", QStringLiteral("/photo/draft/recommend/undo"),
                    FakeService::envelope(QStringLiteral("9999")));
        await(g.toggleRecommend());
        QCOMPARE(pane->photoList().at(2).isRecommend, 1);
        QCOMPARE(shell->titles().size(), 1);
    }

    void galleryKeysAndLoading()
    {
        service->on("GET", kDrafts, FakeService::ok(drafts(1, 3)));
        auto *pane = open<WaitSelectController>();
        Q_UNUSED(pane);
        // Picks: the pane holds every pick, so no load more; Delete and Space do nothing.
        PhotoGalleryController picks(kId, {PhotoDraft{.id = 1}, PhotoDraft{.id = 2}}, 0,
                                     PhotoGalleryController::Kind::Picks);
        auto &keys = HeldKeys::instance();
        keys.press(HeldKeys::Key::Right);
        picks.handleKeys();
        QCOMPARE(picks.currentIndex(), 1);
        // Released between the steps so that each handleKeys() sees one key at a time.
        keys.releaseAll();
        keys.press(HeldKeys::Key::Delete);
        picks.handleKeys();
        keys.releaseAll();
        keys.press(HeldKeys::Key::Space);
        picks.handleKeys();
        keys.releaseAll();
        QCOMPARE(shell->confirmations.size(), 0);
        QVERIFY(waitForQuiet(service.get()));
        QCOMPARE(service->count(kPicks), 0);

        // Drafts: arriving at the last asks for more from the length, skipping what it has.
        service->on("GET", kDrafts, FakeService::ok(QJsonArray{draft(2), draft(3), draft(4)}));
        PhotoGalleryController g(kId, {PhotoDraft{.id = 1}, PhotoDraft{.id = 2}}, 0,
                                 PhotoGalleryController::Kind::Drafts);
        QSignalSpy moved(&g, &PhotoGalleryController::currentChanged);
        keys.press(HeldKeys::Key::Left);
        g.handleKeys(); // nothing before the first
        QCOMPARE(moved.size(), 0);
        keys.releaseAll();
        QVERIFY(g.toNext());
        QVERIFY(moved.last().at(0).toBool()); // next resets the zoom
        QVERIFY(spinUntil([&g] { return g.photoList().size() == 4; }));
        // The gallery held two photos when it reached its end, so the request starts at offset 2.
        QCOMPARE(service->requests(kDrafts).last().queryValue(QStringLiteral("offset")), QStringLiteral("2"));
        QCOMPARE(idsOf(g.photoList()), (QList<qint64>{1, 2, 3, 4}));
        QVERIFY(g.choose(0));
        QVERIFY(!moved.last().at(0).toBool()); // a thumbnail keeps the zoom
        // With both keys down Escape wins: the gallery asks to close once and does not move on to
        // the next photo.
        keys.press(HeldKeys::Key::Escape);
        keys.press(HeldKeys::Key::Right);
        QSignalSpy closed(&g, &PhotoGalleryController::closeRequested);
        g.handleKeys();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(g.currentIndex(), 0);
        keys.releaseAll();
    }
};

// Supplies main() and runs the private slots as tests. The class has Q_OBJECT and is defined in a
// .cpp file, so the moc output has to be included below it.
QTEST_MAIN(TestPhotoPaneControllers)
#include "tst_photo_pane_controllers.moc"
