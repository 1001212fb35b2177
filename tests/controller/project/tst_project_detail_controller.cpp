/*
 * Runs a project page's controller against a fake service, a fake clock, the stored settings and
 * the event bus. init() sets the default replies, a test opens a controller through the registry,
 * and settle() usually lets the queued start and first loads finish before anything is asserted.
 * Delays pass only when the fixture's clock is advanced. Tests that count requests clear the
 * record after settling, so the first loads stay out of the count. cleanup() ends the controllers
 * before the service and environment they use.
 */
#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "event_bus.h"
#include "event_log.h"
#include "fake_clock.h"
#include "fake_service.h"
#include "platform/kv_store.h"
#include "sample_json.h"
#include "service_fixture.h"
#include "test_env.h"

#include <QTest>

namespace {

// The notice test spells this id as the text "7", so the two must change together.
constexpr qint64 kId = 7;

QJsonObject projectWith(qint64 id, const QString &title)
{
    QJsonObject p = SampleJson::project(id);
    p.insert(QStringLiteral("title"), title);
    return p;
}

} // namespace

class TestProjectDetailController : public QObject, ClockedServiceFixture
{
    Q_OBJECT

    ProjectDetailController *open(qint64 id = kId)
    {
        // Only the id is filled in; the title and the rest come from the first /project/info
        // reply.
        Project p;
        p.id = id;
        // The registry takes ownership, so the returned pointer is borrowed and dies with clear()
        // or remove(). The tag is built from the id, which lets projects 7 and 8 be open side by
        // side.
        return ControllerRegistry::instance().put(std::make_unique<ProjectDetailController>(nullptr, p), idTag(id));
    }
    // Lets the queued onReady and the first loads finish.
    void settle() { QVERIFY(waitForQuiet(service.get())); }

private slots:
    void initTestCase() { installClock(); }
    void cleanupTestCase() { removeClock(); }
    void init()
    {
        QVERIFY(start());
        service->on("GET", QStringLiteral("/project/info"),
                    FakeService::ok(projectWith(kId, QStringLiteral("西湖婚纱"))));
        // Other projects answer with their own record.
        service->setHandler([](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            const qint64 id = r.queryValue(QStringLiteral("id")).toLongLong();
            // An empty result leaves the request to the replies set with on(), so a test can
            // replace project 7's reply without touching this handler.
            if (r.path != QStringLiteral("/project/info") || id == kId)
                return std::nullopt;
            return FakeService::ok(projectWith(id, QStringLiteral("别的项目")));
        });
        // A success without data: the controller ends up with no plan.
        service->on("GET", QStringLiteral("/plan/info/project"), FakeService::ok());
        service->on("GET", QStringLiteral("/project/users"), FakeService::ok(QJsonArray{SampleJson::userProject(501)}));
    }
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        // deleteLater() waits for the event loop. Sending the deferred deletes here destroys such
        // objects before the service and the environment go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        service.reset();
        env.reset();
    }

    void startsOpenAtFiftyWithoutAnEvent()
    {
        // Must exist before open(), or an event sent during the start would be missed.
        EventLog columns(Events::columnNumChanged);
        ProjectDetailController *c = open();
        settle();
        QVERIFY(c->isPaneOpen());
        QVERIFY(c->isPaneLabelShown());
        QCOMPARE(c->position(), 50);
        QVERIFY(columns.args.isEmpty());
        QCOMPARE(c->project().title, QStringLiteral("西湖婚纱"));
        QCOMPARE(c->titleText(), QStringLiteral("西湖婚纱"));
        QCOMPARE(c->selectUsers().size(), 1);
        QVERIFY(!c->plan());
    }

    // The pane state and the slider are global: what one page sets, the next finds.
    void paneAndSliderStateIsSharedAcrossPages()
    {
        ProjectDetailController *first = open(kId);
        settle();
        first->changeSliderPosition(80);
        first->togglePane(); // compact: labels go at once
        QVERIFY(!first->isPaneOpen());
        QVERIFY(!first->isPaneLabelShown());
        QCOMPARE(KvStore::instance().value(ProjectDetailController::kSliderKey).toInt(), 80);

        // Created after the first page moved its slider, so the log holds only what the second
        // page sends.
        EventLog columns(Events::columnNumChanged);
        ProjectDetailController *second = open(8);
        // No settle() here: the pane state must be right as soon as the controller exists, while
        // the slider position may arrive later and is polled for.
        QVERIFY(!second->isPaneOpen());
        QVERIFY(!second->isPaneLabelShown());
        QTRY_COMPARE(second->position(), 80);
        QCOMPARE(columns.args.size(), 1);
        QCOMPARE(columns.args.first().toMap().value(QStringLiteral("position")).toInt(), 80);

        // Opening: the labels follow 200 ms later.
        second->togglePane();
        QVERIFY(second->isPaneOpen());
        QVERIFY(!second->isPaneLabelShown());
        // 199 ms and then 1 ms pin the delay from both sides: still hidden just before 200, shown
        // exactly at it.
        clock->advance(std::chrono::milliseconds(199));
        QVERIFY(!second->isPaneLabelShown());
        clock->advance(std::chrono::milliseconds(1));
        QVERIFY(second->isPaneLabelShown());
        // The fallback is false, so a true result can only have come from the store.
        QVERIFY(KvStore::instance().flag(ProjectDetailController::kPaneOpenKey, false));
    }

    // A damaged store's slider, however large the number, opens within the
    // slider's range.
    void storedSliderIsNarrowed_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("position");
        // The number has to be limited to 0..100 while it is still a double. 4294967296 is 2^32,
        // whose low 32 bits are all zero, so a wrapping conversion would give 0 instead of 100.
        QTest::newRow("1e300") << 1e300 << 100;
        QTest::newRow("-1e300") << -1e300 << 0;
        QTest::newRow("past int") << 4294967296.0 << 100;
        // The fraction is cut off, not rounded: 63.9 gives 63.
        QTest::newRow("fraction") << 63.9 << 63;
    }
    void storedSliderIsNarrowed()
    {
        QFETCH(double, stored);
        QFETCH(int, position);
        // Stored before open(), because the controller takes the position up when it starts.
        KvStore::instance().setValue(ProjectDetailController::kSliderKey, stored);
        EventLog columns(Events::columnNumChanged);
        ProjectDetailController *c = open();
        settle();
        QCOMPARE(c->position(), position);
        QCOMPARE(columns.args.size(), 1);
        QCOMPARE(columns.args.first().toMap().value(QStringLiteral("position")).toInt(), position);
    }

    // Compacting again before the labels showed keeps them hidden.
    void aLateLabelChangeIsDropped()
    {
        ProjectDetailController *c = open();
        settle();
        c->togglePane();
        c->togglePane(); // open: labels due in 200 ms
        c->togglePane(); // compact again
        // 300 ms is past the 200 ms at which the second toggle's labels were due, so a change
        // still pending would show here.
        clock->advance(std::chrono::milliseconds(300));
        QVERIFY(!c->isPaneOpen());
        QVERIFY(!c->isPaneLabelShown());
    }

    void reloadsOnItsOwnEvents()
    {
        ProjectDetailController *c = open();
        settle();
        service->clearRequests();
        bus().emit(Events::projectUpdated, Events::valueArg(99)); // another project
        // A count of zero proves something only once nothing is left running.
        settle();
        QCOMPARE(service->count(QStringLiteral("/project/info")), 0);

        bus().emit(Events::projectUpdated, Events::valueArg(kId));
        QVERIFY(service->waitForRequests(QStringLiteral("/project/info"), 1));
        bus().emit(Events::projectSettingUpdated, Events::valueArg(99)); // any project's settings
        // The count runs on from clearRequests(), so 2 means one more reload after the first.
        QVERIFY(service->waitForRequests(QStringLiteral("/project/info"), 2));
        QVERIFY(c);
    }

    void twoMatchingNoticesReloadOnce()
    {
        open();
        settle();
        service->clearRequests();
        // Only type 1 with target "7" matches. The batch has two of those, yet it must cause one
        // reload, not one for each notice.
        QList<Noti> batch;
        for (const auto &[type, target] :
             {std::pair{3, "7"}, std::pair{1, "8"}, std::pair{1, "7"}, std::pair{1, "7"}}) {
            Noti n;
            n.type = type;
            n.targetId = QString::fromLatin1(target);
            batch.append(n);
        }
        bus().emit(Events::notificationCreated, QVariant::fromValue(batch));
        settle();
        QCOMPARE(service->count(QStringLiteral("/project/info")), 1);

        // Another project's and other types' notices do nothing.
        service->clearRequests();
        // Keeps {3, "7"} and {1, "8"}: the first fails on type alone, the second on target alone.
        bus().emit(Events::notificationCreated, QVariant::fromValue(batch.mid(0, 2)));
        settle();
        QCOMPARE(service->count(QStringLiteral("/project/info")), 0);
    }

    void aFailedReloadKeepsTheRecord()
    {
        ProjectDetailController *c = open();
        settle();
        c->setTitleText(QStringLiteral("typed but not saved"));
        // Answers one request with a refusal; the reply from init() stays in place for later ones.
        service->once("GET", QStringLiteral("/project/info"),
                      FakeService::envelope(QStringLiteral("0101"), QStringLiteral("项目不存在")));
        await(c->loadProject());
        QCOMPARE(c->project().title, QStringLiteral("西湖婚纱"));
        QCOMPARE(c->project().draftPhotoCount, qint64(120));
        // The failed reload also resets the title box: the typed text gives way to the title of
        // the kept record.
        QCOMPARE(c->titleText(), QStringLiteral("西湖婚纱"));
    }

    void refreshAnnouncesAfterBothLoads()
    {
        ProjectDetailController *c = open();
        settle();
        service->clearRequests();
        EventLog refresh(Events::refreshProject);
        // Awaiting this covers both loads and the event, so the counts below need no settle().
        await(c->refreshData());
        QCOMPARE(service->count(QStringLiteral("/project/info")), 1);
        QCOMPARE(service->count(QStringLiteral("/project/users")), 1);
        QCOMPARE(refresh.args.size(), 1);
        QCOMPARE(refresh.args.first().toLongLong(), kId);
    }

    void renameSendsTheTypedTitle()
    {
        ProjectDetailController *c = open();
        settle();
        service->on("POST", QStringLiteral("/project/rename"),
                    FakeService::ok(projectWith(kId, QStringLiteral(" 新 "))));
        // The rename emits projectUpdated, which makes the page reload. With the old reply still
        // in place, that reload would bring the old title back.
        service->on("GET", QStringLiteral("/project/info"), FakeService::ok(projectWith(kId, QStringLiteral(" 新 "))));
        EventLog updated(Events::projectUpdated);
        c->setTitleText(QStringLiteral(" 新 "));
        QVERIFY(await(c->updateProjectTitle()));
        // The spaces around the title go out as typed; nothing trims them.
        QCOMPARE(service->requests(QStringLiteral("/project/rename")).first().json().value(QStringLiteral("title")),
                 QJsonValue(QStringLiteral(" 新 ")));
        QCOMPARE(c->project().title, QStringLiteral(" 新 "));
        QCOMPARE(updated.args.size(), 1);
        // The reload that the event starts runs to its end here.
        settle();

        service->on("POST", QStringLiteral("/project/rename"),
                    FakeService::envelope(QStringLiteral("0201"), QStringLiteral("项目名称重复")));
        c->setTitleText(QStringLiteral("重复"));
        QVERIFY(!await(c->updateProjectTitle()));
        // A refused rename leaves the record at the last accepted title.
        QCOMPARE(c->project().title, QStringLiteral(" 新 "));
    }

    // Closing while the first loads are held, then letting them through.
    void closingWithLoadsInFlight()
    {
        service->on("GET", QStringLiteral("/project/info"),
                    FakeService::held(FakeService::ok(SampleJson::project(kId))));
        service->on("GET", QStringLiteral("/project/users"), FakeService::held(FakeService::ok(QJsonArray{})));
        // A QPointer turns null when its object is destroyed, which is how the test sees that the
        // controller is really gone.
        QPointer<ProjectDetailController> c = open();
        // Both requests must have arrived before the removal, or no load would be in flight.
        QVERIFY(service->waitForRequests(QStringLiteral("/project/info"), 1));
        QVERIFY(service->waitForRequests(QStringLiteral("/project/users"), 1));
        ControllerRegistry::instance().remove<ProjectDetailController>(idTag(kId));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!c);
        QCOMPARE(bus().listenerCount(Events::projectUpdated), 0);
        // Lets the held replies go one after another until none is left.
        while (service->release()) {
        }
        settle();
        QCOMPARE(service->count(QStringLiteral("/plan/info/project")), 0); // nothing went on after the reply
    }
};

// The class is declared in a .cpp file, so its moc file has to be included after it for the
// meta-object code to be built.
QTEST_MAIN(TestProjectDetailController)
#include "tst_project_detail_controller.moc"
