// A registration whose answer is lost on the way back, for each kind of
// photo: the queue asks the service's photo list whether the photo is there
// at once, and, when it is not seen there, again once the registration can
// no longer be on its way, before it calls it failed; a retry asks again
// first. The service is scripted to act on a registration (the photo joins
// its list) or not, or only after the client gave up on it, and to close the
// connection without a word.

#include "controller/controller_registry.h"
#include "controller/upload/upload_controller.h"
#include "event_log.h"
#include "fake_clock.h"
#include "fake_cloud_store.h"
#include "image_fixtures.h"
#include "recording_shell.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "service_fixture.h"

#include <QTest>

namespace {

const QString kToken = QStringLiteral("/qiniu/token");

enum class Lost
{
    AfterActing,       // the service registered it
    BeforeActing,      // it never did
    AfterActingUnseen, // it did, but the first look at the list fails
    ActsLater,         // it holds the registration and acts after the client gave up
};

struct Kind
{
    int type;
    QString create;
    QString list;
    QString successEvent;
};

const QList<Kind> &kinds()
{
    static const QList<Kind> k{
        {UploadItem::Draft, QStringLiteral("/photo/draft/create"), QStringLiteral("/photo/draft/list/all"),
         Events::uploadDraftSuccess},
        {UploadItem::Final, QStringLiteral("/photo/final/create"), QStringLiteral("/photo/final/list"),
         Events::uploadFinalSuccess},
        {UploadItem::Port, QStringLiteral("/photo/port/create"), QStringLiteral("/photo/port/list"),
         Events::uploadPortSuccess},
        {UploadItem::Combo, QStringLiteral("/photo/combo/create"), QStringLiteral("/photo/combo/list"),
         Events::uploadComboSuccess},
    };
    return k;
}

// A photo record of any kind, stored under `key`.
QJsonObject photoRecord(qint64 id, const QString &key)
{
    QJsonObject p = SampleJson::draft(id);
    p.insert(QStringLiteral("url"), QStringLiteral("https://cdn.test/") + key);
    p.insert(QStringLiteral("projectId"), 77);
    p.insert(QStringLiteral("portId"), 77);
    p.insert(QStringLiteral("comboId"), 77);
    p.insert(QStringLiteral("orderNum"), id);
    return p;
}

// The service's side: the photos it lists (more than one page of others
// before them) and what it does with a registration.
struct Service
{
    QList<QJsonObject> photos;
    Lost lost = Lost::AfterActing;
    int creates = 0;
    bool listFails = false;
    bool holdList = false;
    QJsonObject late; // a registration held, to be acted on later

    Service()
    {
        for (int i = 0; i < 60; ++i)
            photos << photoRecord(1000 + i, QStringLiteral("photo/other/%1-10x10-.jpg").arg(i));
    }

    std::optional<FakeService::Reply> answer(const Kind &kind, const FakeService::Recorded &r)
    {
        if (r.path == kind.create) {
            // The first is lost on its way back, after the service acted or not.
            ++creates;
            QJsonObject photo = photoRecord(500 + creates, r.json().value(QStringLiteral("key")).toString());
            if (creates == 1 && lost == Lost::ActsLater) {
                late = photo;
                return FakeService::held(FakeService::hangUp());
            }
            const bool acts = creates > 1 || lost != Lost::BeforeActing;
            if (acts)
                photos << photo;
            return creates == 1 ? FakeService::hangUp() : FakeService::ok(photo);
        }
        if (r.path == kind.list) {
            if (listFails)
                return FakeService::status(500);
            const qint64 offset = r.queryValue(QStringLiteral("offset")).toLongLong();
            const qint64 limit = r.queryValue(QStringLiteral("limit")).toLongLong();
            QJsonArray page;
            for (qint64 i = offset; i < photos.size() && i < offset + limit; ++i)
                page.append(photos.at(i));
            return holdList ? FakeService::held(FakeService::ok(page)) : FakeService::ok(page);
        }
        return std::nullopt;
    }
};

} // namespace

Q_DECLARE_METATYPE(Lost)

class TestUploadRegistration : public QObject
{
    Q_OBJECT

    ServiceFixture f;
    std::unique_ptr<FakeCloudStore> store;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<RecordingShell> shell;
    std::unique_ptr<QTemporaryDir> dir;
    QPointer<UploadController> queue;
    Service service;

    UploadItemPtr item(int type)
    {
        const QString path = dir->filePath(QStringLiteral("lost.jpg"));
        ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({60, 40})));
        auto it = std::make_shared<UploadItem>();
        it->type = type;
        it->target = {77, QStringLiteral("婚纱样片")};
        it->name = QStringLiteral("lost.jpg");
        it->file = path;
        it->fileSize = QFileInfo(path).size();
        it->quality = 80;
        return it;
    }

    void serve(const Kind &kind)
    {
        f.service->setHandler([this, kind](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kToken)
                return FakeService::ok(QStringLiteral("token"));
            return service.answer(kind, r);
        });
    }

    bool settled(const UploadItemPtr &it)
    {
        return spinUntil([&] {
                   return it->status == UploadStatus::success || it->status == UploadStatus::error ||
                          it->status == UploadStatus::confirming;
               }) &&
               waitForQuiet(f.service.get());
    }

private slots:
    void init()
    {
        QVERIFY(f.start());
        store = std::make_unique<FakeCloudStore>();
        QVERIFY(store->start());
        store->install();
        clock = std::make_unique<FakeClock>();
        clock->install();
        shell = std::make_unique<RecordingShell>();
        dir = std::make_unique<QTemporaryDir>();
        service = Service();
    }
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        waitForQuiet(f.service.get(), 2000);
        shell.reset();
        dir.reset();
        clock.reset();
        store.reset();
        f.stop();
    }

    void aLostAnswerIsLookedUpNeverSentTwice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Lost>("lost");
        QTest::addColumn<int>("creates"); // registrations the service receives in all
        const QStringList names{QStringLiteral("draft"), QStringLiteral("final"), QStringLiteral("portfolio"),
                                QStringLiteral("package")};
        for (int k = 0; k < kinds().size(); ++k) {
            QTest::addRow("%s: registered, found at once", qPrintable(names[k])) << k << Lost::AfterActing << 1;
            QTest::addRow("%s: registered, the list unreadable at first", qPrintable(names[k]))
                << k << Lost::AfterActingUnseen << 1;
            QTest::addRow("%s: the service acts after the client gave up", qPrintable(names[k]))
                << k << Lost::ActsLater << 1;
            QTest::addRow("%s: not registered, the retry registers it", qPrintable(names[k]))
                << k << Lost::BeforeActing << 2;
        }
    }
    void aLostAnswerIsLookedUpNeverSentTwice()
    {
        QFETCH(int, kind);
        QFETCH(Lost, lost);
        QFETCH(int, creates);
        const Kind &k = kinds().at(kind);
        service.lost = lost;
        service.listFails = lost == Lost::AfterActingUnseen;
        serve(k);
        queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
        EventLog told(k.successEvent);

        const UploadItemPtr it = item(k.type);
        queue->addList({it});
        clock->advance(UploadController::kStartDelay);
        if (lost == Lost::ActsLater) {
            // The client gives up on the held registration.
            QVERIFY(f.service->waitForRequests(k.create, 1));
            clock->advance(HttpClient::kTimeout);
        }
        QVERIFY(settled(it));
        QCOMPARE(f.service->count(k.create), 1);
        const QString key = it->key.value_or(QString());
        QVERIFY(!key.isEmpty());

        if (lost == Lost::AfterActing) {
            // Found on the list's second page: done, and told with the service's record.
            QCOMPARE(it->status, UploadStatus::success);
            QCOMPARE(f.service->count(k.list), 2);
        } else {
            // Not seen yet: still on its way, not failed, and a retry registers nothing.
            QCOMPARE(it->status, UploadStatus::confirming);
            QCOMPARE(UploadStatusUtil::getStatusDesc(it->status), QStringLiteral("上传结果待确认"));
            QCOMPARE(queue->getCount(), 1);
            QCOMPARE(queue->getUploadingCount(), 0); // it holds none of the five places
            QVERIFY(told.args.isEmpty());
            queue->retryAll();
            queue->retryItem(it);
            QVERIFY(waitForQuiet(f.service.get()));
            QCOMPARE(it->status, UploadStatus::confirming);
            QCOMPARE(f.service->count(k.create), 1);
            if (lost == Lost::ActsLater) {
                // Now the service acts on it; its answer reaches nobody.
                service.photos << service.late;
                QVERIFY(f.service->release(k.create));
            }
            service.listFails = false;

            // Looked for again once the registration can no longer be on its way.
            const int looks = f.service->count(k.list);
            clock->advance(UploadController::kOutcomeSettles - std::chrono::milliseconds(1));
            QVERIFY(waitForQuiet(f.service.get()));
            QCOMPARE(f.service->count(k.list), looks);
            clock->advance(std::chrono::milliseconds(1));
            QVERIFY(spinUntil([&] { return it->status != UploadStatus::confirming; }));
            QVERIFY(settled(it));
            if (lost == Lost::BeforeActing) {
                QCOMPARE(it->status, UploadStatus::error);
                QCOMPARE(it->errorMsg.value_or(QString()), QStringLiteral("网络不佳"));
                QCOMPARE(f.service->count(k.create), 1);
                queue->retryItem(it);
                QVERIFY(settled(it));
            }
            QCOMPARE(it->status, UploadStatus::success);
        }

        // One upload, under one key; registrations only where the service had none.
        QCOMPARE(store->uploadCount(), 1);
        QCOMPARE(store->uploads().first().key, key);
        QCOMPARE(f.service->count(k.create), creates);
        for (const FakeService::Recorded &r : f.service->requests(k.create))
            QCOMPARE(r.json().value(QStringLiteral("key")).toString(), key);
        int held = 0;
        for (const QJsonObject &p : std::as_const(service.photos))
            held += p.value(QStringLiteral("url")).toString().endsWith(key) ? 1 : 0;
        QCOMPARE(held, 1);
        QCOMPARE(told.args.size(), 1);
        QVERIFY(told.args.first().toMap().value(QStringLiteral("photo")).isValid());
    }

    // An item waiting for its outcome is removed, or the session ends: the
    // look due later is not made, and nothing is registered.
    void aWaitingOutcomeEndsWithItsItem_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("removed") << false;
        QTest::newRow("session ended") << true;
    }
    void aWaitingOutcomeEndsWithItsItem()
    {
        QFETCH(bool, signOut);
        const Kind &k = kinds().first();
        service.lost = Lost::BeforeActing;
        serve(k);
        queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
        const UploadItemPtr it = item(k.type);
        queue->addList({it});
        clock->advance(UploadController::kStartDelay);
        QVERIFY(settled(it));
        QCOMPARE(it->status, UploadStatus::confirming);
        const int looks = f.service->count(k.list);
        if (signOut) {
            ControllerRegistry::instance().remove<UploadController>();
        } else {
            queue->removeItem(it);
            QVERIFY(queue->items().isEmpty());
        }
        clock->advance(UploadController::kOutcomeSettles);
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(k.list), looks);
        QCOMPARE(f.service->count(k.create), 1);
    }

    // A retry's look at the list is still out when the session ends: its
    // answer (not there) registers nothing.
    void aLookOutlivingTheQueueRegistersNothing()
    {
        const Kind &k = kinds().first();
        service.lost = Lost::BeforeActing;
        serve(k);
        queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
        const UploadItemPtr it = item(k.type);
        queue->addList({it});
        clock->advance(UploadController::kStartDelay);
        QVERIFY(settled(it));
        clock->advance(UploadController::kOutcomeSettles);
        QVERIFY(spinUntil([&] { return it->status == UploadStatus::error; }));
        QVERIFY(settled(it));

        service.holdList = true;
        const int looks = f.service->count(k.list);
        queue->retryItem(it);
        QVERIFY(f.service->waitForRequests(k.list, looks + 1));
        ControllerRegistry::instance().remove<UploadController>();
        QVERIFY(f.service->release(k.list));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(k.list), looks + 1); // not paged on either
        QCOMPARE(f.service->count(k.create), 1);
        QCOMPARE(store->uploadCount(), 1);
    }
};

QTEST_MAIN(TestUploadRegistration)
#include "tst_upload_registration.moc"
