// A registration whose answer is lost on the way back, for each kind of
// photo: the queue waits until the registration can no longer be on its way
// and the batch of its list has passed, then reads the service's photo list
// once for every photo of that list whose outcome is unknown. A photo not
// there fails; the retry registers it without reading again, and a photo
// the list could not be read for is looked for again first. The service is
// scripted to act on a registration (the photo joins its list) or not, or
// only after the client gave up on it, and to close the connection without
// a word.

#include "event_log.h"
#include "image_fixtures.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "service/lost_answers.h"
#include "upload_queue_fixture.h"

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
    int lostCreates = 1; // the first this many lose their answers
    // Whether the service makes the photo of the `create`th registration;
    // unset: all but a first one lost before acting.
    std::function<bool(int create)> acts;
    bool listFails = false;
    bool holdList = false;
    QJsonObject late; // a registration held, to be acted on later

    explicit Service(int others = 60)
    {
        for (int i = 0; i < others; ++i)
            photos << photoRecord(10000 + i, QStringLiteral("photo/other/%1-10x10-.jpg").arg(i));
    }

    std::optional<FakeService::Reply> answer(const Kind &kind, const FakeService::Recorded &r)
    {
        if (r.path == kind.create) {
            // The first are lost on their way back, after the service acted or not.
            ++creates;
            QJsonObject photo = photoRecord(500 + creates, r.json().value(QStringLiteral("key")).toString());
            if (creates == 1 && lost == Lost::ActsLater) {
                late = photo;
                return FakeService::held(FakeService::hangUp());
            }
            if (acts ? acts(creates) : creates > lostCreates || lost != Lost::BeforeActing)
                photos << photo;
            return creates <= lostCreates ? FakeService::hangUp() : FakeService::ok(photo);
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

class TestUploadRegistration : public QObject, UploadQueueFixture
{
    Q_OBJECT

    Service service;

    UploadItemPtr item(int type, const QString &name = QStringLiteral("lost.jpg"))
    {
        const QString path = dir->filePath(name);
        ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({60, 40})));
        return uploadItem(path, type, 80);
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

    // One photo of `kind` queued and started, the answer to its registration
    // lost (the service having acted as `lost` says): settled, it waits on
    // its outcome. Null when it did not settle.
    UploadItemPtr lostRegistration(const Kind &kind, Lost lost)
    {
        service.lost = lost;
        serve(kind);
        queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
        const UploadItemPtr it = item(kind.type);
        queue->addList({it});
        clock->advance(UploadController::kStartDelay);
        return settled(it) ? it : nullptr;
    }

private slots:
    void init()
    {
        QVERIFY(startUploadFixture());
        service = Service();
    }
    void cleanup() { stopUploadFixture(); }

    void aLostAnswerIsLookedUpNeverSentTwice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Lost>("lost");
        QTest::addColumn<int>("creates"); // registrations the service receives in all
        QTest::addColumn<int>("reads");   // pages of the list read in all
        const QStringList names{QStringLiteral("draft"), QStringLiteral("final"), QStringLiteral("portfolio"),
                                QStringLiteral("package")};
        for (int k = 0; k < kinds().size(); ++k) {
            QTest::addRow("%s: registered, found", qPrintable(names[k])) << k << Lost::AfterActing << 1 << 2;
            QTest::addRow("%s: registered, the list unreadable at first: the retry finds it", qPrintable(names[k]))
                << k << Lost::AfterActingUnseen << 1 << 3;
            QTest::addRow("%s: the service acts after the client gave up", qPrintable(names[k]))
                << k << Lost::ActsLater << 1 << 2;
            QTest::addRow("%s: not registered, the retry registers it unread", qPrintable(names[k]))
                << k << Lost::BeforeActing << 2 << 2;
        }
    }
    void aLostAnswerIsLookedUpNeverSentTwice()
    {
        QFETCH(int, kind);
        QFETCH(Lost, lost);
        QFETCH(int, creates);
        QFETCH(int, reads);
        const Kind &k = kinds().at(kind);
        service.lost = lost;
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

        // Not known yet: still on its way, not failed, and a retry registers nothing.
        QCOMPARE(it->status, UploadStatus::confirming);
        QCOMPARE(UploadStatusUtil::getStatusDesc(it->status), QStringLiteral("上传结果待确认"));
        QCOMPARE(queue->getCount(), 1);
        QCOMPARE(queue->getUnsettledCount(), 1);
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
        service.listFails = lost == Lost::AfterActingUnseen;

        // Looked for once the registration can no longer be on its way.
        clock->advance(UploadController::kOutcomeSettles - std::chrono::milliseconds(1));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(k.list), 0);
        clock->advance(std::chrono::milliseconds(1));
        QVERIFY(spinUntil([&] { return it->status != UploadStatus::confirming; }));
        QVERIFY(settled(it));
        if (lost == Lost::BeforeActing || lost == Lost::AfterActingUnseen) {
            QCOMPARE(it->status, UploadStatus::error);
            QCOMPARE(it->errorMsg.value_or(QString()), QStringLiteral("网络不佳"));
            QCOMPARE(it->failure, UploadFailure::unconfirmed);
            QCOMPARE(f.service->count(k.create), 1);
            service.listFails = false;
            queue->retryItem(it);
            QVERIFY(spinUntil([&] { return it->status != UploadStatus::wait; }));
            QVERIFY(settled(it));
        }
        QCOMPARE(it->status, UploadStatus::success);

        // One upload, under one key; registrations only where the service had none.
        QCOMPARE(store->uploadCount(), 1);
        QCOMPARE(store->uploads().first().key, key);
        QCOMPARE(f.service->count(k.create), creates);
        QCOMPARE(f.service->count(k.list), reads);
        for (const FakeService::Recorded &r : f.service->requests(k.create))
            QCOMPARE(r.json().value(QStringLiteral("key")).toString(), key);
        int held = 0;
        for (const QJsonObject &p : std::as_const(service.photos))
            held += p.value(QStringLiteral("url")).toString().endsWith(key) ? 1 : 0;
        QCOMPARE(held, 1);
        QCOMPARE(told.args.size(), 1);
        QVERIFY(told.args.first().toMap().value(QStringLiteral("photo")).isValid());
    }

    // A batch into a project of a thousand photos on a poor link: every
    // registration's answer is lost, the service made two of every three.
    // The list is read once, to its end, for all of them, once the last can
    // no longer be on its way; the retry of those not there registers them
    // without reading it again.
    void aBatchIsLookedUpInOneRead()
    {
        constexpr int kPhotos = 6;
        const Kind &k = kinds().first();
        service = Service(1000);
        service.lostCreates = kPhotos;
        service.acts = [](int create) { return create > kPhotos || create % 3 != 0; };
        serve(k);
        queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
        QList<UploadItemPtr> batch;
        for (int i = 0; i < kPhotos; ++i)
            batch << item(k.type, QStringLiteral("SEA_%1.jpg").arg(i));
        queue->addList(batch);
        clock->advance(UploadController::kStartDelay);
        const auto confirming = [&batch] {
            return std::count_if(batch.cbegin(), batch.cend(),
                                 [](const UploadItemPtr &it) { return it->status == UploadStatus::confirming; });
        };
        // The sixth goes up once a place is free: later than the others.
        QVERIFY(spinUntil([&] { return confirming() == kPhotos; }));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(k.list), 0);
        QCOMPARE(queue->getUnsettledCount(), kPhotos);

        clock->advance(UploadController::kOutcomeSettles);
        QVERIFY(spinUntil([&] { return confirming() == 0; }));
        QVERIFY(waitForQuiet(f.service.get()));
        // 1004 photos in pages of 50, read once.
        QCOMPARE(f.service->count(k.list), 21);
        QCOMPARE(queue->getCompleteCount(), 4);
        QCOMPARE(queue->getErrorCount(), 2);

        queue->retryAll();
        QVERIFY(spinUntil([&] { return queue->getCompleteCount() == kPhotos; }));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(k.list), 21);
        QCOMPARE(f.service->count(k.create), kPhotos + 2);
        QCOMPARE(store->uploadCount(), kPhotos);
    }

    // A registration whose answer was lost is looked up when it is due, by
    // itself: whether the timer fires early (a coarse timer), late (the
    // computer asleep), or the program started again before it was due (the
    // photo comes back, kept in the record of lost answers). Nothing else
    // happens meanwhile: no other photo goes up, none is removed.
    void aLostRegistrationSettlesByItself_data()
    {
        QTest::addColumn<int>("firesEarly"); // percent
        QTest::addColumn<int>("lateBy");     // spans past the due time
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("acted");
        QTest::newRow("the timer fires early, registered") << 5 << 0 << false << true;
        QTest::newRow("the timer fires early, not registered") << 5 << 0 << false << false;
        QTest::newRow("the timer fires late") << 0 << 3 << false << true;
        QTest::newRow("restarted before it was due") << 0 << 0 << true << true;
        QTest::newRow("restarted, the timer fires early, not registered") << 5 << 0 << true << false;
    }
    void aLostRegistrationSettlesByItself()
    {
        QFETCH(int, firesEarly);
        QFETCH(int, lateBy);
        QFETCH(bool, restart);
        QFETCH(bool, acted);
        const Kind &k = kinds().first();
        clock->setFireEarly(firesEarly);
        UploadItemPtr it = lostRegistration(k, acted ? Lost::AfterActing : Lost::BeforeActing);
        QVERIFY(it);
        QCOMPARE(it->status, UploadStatus::confirming);
        if (restart) {
            ControllerRegistry::instance().remove<UploadController>();
            QVERIFY(waitForQuiet(f.service.get()));
            LostAnswers::instance().reset(); // this run's memory gone; the store kept
            queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
            QCOMPARE(queue->items().size(), 1);
            const UploadItemPtr back = queue->items().constFirst();
            QCOMPARE(back->key, it->key);
            QCOMPARE(back->name, it->name);
            QCOMPARE(back->target.title, it->target.title);
            QCOMPARE(back->status, UploadStatus::confirming);
            it = back;
        }
        QCOMPARE(f.service->count(k.list), 0);

        if (lateBy > 0) {
            // The computer slept: the timer fires only once it wakes, long after.
            clock->setNow(clock->nowMs() + UploadController::kOutcomeSettles.count() * (1 + lateBy));
            clock->advance(std::chrono::milliseconds(0));
        } else {
            clock->advance(UploadController::kOutcomeSettles);
        }
        QVERIFY(spinUntil([&] { return it->status != UploadStatus::confirming; }));
        QVERIFY(settled(it));
        QCOMPARE(it->status, acted ? UploadStatus::success : UploadStatus::error);
        QCOMPARE(f.service->count(k.list), 2); // 61 photos, pages of 50: one read
        QCOMPARE(f.service->count(k.create), 1);
        QCOMPARE(store->uploadCount(), 1);
        QVERIFY(LostAnswers::instance().entries(LostAnswers::Kind::Registration).isEmpty());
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
        const UploadItemPtr it = lostRegistration(k, Lost::BeforeActing);
        QVERIFY(it);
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

    // A retry's look at the list (the first could not be read) is still out
    // when the session ends: its answer (not there) registers nothing.
    void aLookOutlivingTheQueueRegistersNothing()
    {
        const Kind &k = kinds().first();
        const UploadItemPtr it = lostRegistration(k, Lost::BeforeActing);
        QVERIFY(it);
        service.listFails = true;
        clock->advance(UploadController::kOutcomeSettles);
        QVERIFY(spinUntil([&] { return it->status == UploadStatus::error; }));
        QVERIFY(settled(it));

        service.listFails = false;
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
