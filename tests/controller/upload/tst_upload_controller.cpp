// The upload queue against a scripted service and a cloud store whose
// answers the tests hold and release: the five places, the keys, the
// registration per kind and its events, failures, removal, retry, the
// failed names' export and closing with work in flight.

#include "event_bus.h"
#include "event_log.h"
#include "image_fixtures.h"
#include "platform/file_dialogs.h"
#include "sample_json.h"
#include "upload_queue_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Paths as the service records them. init() answers kToken from a handler, so that each fetch can
// differ; the create and cover routes get fixed or held replies through on().
const QString kToken = QStringLiteral("/qiniu/token");
const QString kDraftCreate = QStringLiteral("/photo/draft/create");
const QString kFinalCreate = QStringLiteral("/photo/final/create");
const QString kPortCreate = QStringLiteral("/photo/port/create");
const QString kComboCreate = QStringLiteral("/photo/combo/create");
const QString kCover = QStringLiteral("/combo/cover/upload");

// Every event the queue emits, in the order they went out.
struct EventOrder
{
    // Each lambda copies its name, because the loop variable refers into a temporary list, and
    // captures this, so an EventOrder has to stay where it was built. Both lists grow together:
    // names[i] was sent with args[i].
    EventOrder()
    {
        for (const QString &name : {Events::storageUpdated, Events::projectUpdated, Events::portfolioUpdated,
                                    Events::comboUpdated, Events::uploadDraftSuccess, Events::uploadFinalSuccess,
                                    Events::uploadPortSuccess, Events::uploadComboSuccess}) {
            auto listener = EventBus::listener([this, name](const QVariant &v) {
                names << name;
                args << v;
            });
            bus().on(name, listener);
            listeners << qMakePair(name, listener);
        }
    }
    // Takes every listener off the bus with the handle it was added with. They write into this
    // object, so an event sent after the end of its scope would otherwise touch dead memory.
    ~EventOrder()
    {
        for (const auto &[name, listener] : listeners)
            bus().off(name, listener);
    }
    QStringList names;
    QVariantList args;
    QList<QPair<QString, EventBus::Listener>> listeners;
};

} // namespace

// Two kinds of waiting meet in these tests. Delays and refreshes run on the scripted clock and
// pass only with clock->advance(), while replies from the service and the store arrive through the
// event loop and need spinUntil() or a waitFor call. The usual order is to script the replies,
// attach listeners, call add(), wait, then compare. QObject has to stay the first base, as moc
// requires.
class TestUploadController : public QObject, UploadQueueFixture
{
    Q_OBJECT

    int tokens = 0;

    // Writes a JPEG into the test's directory and returns its path. EXIF and XMP go in only when
    // given, so a plain call yields a picture with neither rating nor shooting time.
    QString photo(const QString &name, QSize size = {60, 40}, const ImageFixtures::Tags &tags = {},
                  const QString &xmp = {})
    {
        QByteArray bytes = ImageFixtures::jpeg(ImageFixtures::photoLike(size));
        if (!tags.isEmpty())
            bytes = ImageFixtures::withExif(bytes, tags);
        if (!xmp.isEmpty())
            bytes = ImageFixtures::withXmpPacket(bytes, xmp);
        const QString path = dir->filePath(name);
        ImageFixtures::writeFile(path, bytes);
        return path;
    }

    // At the default quality of 100 the file goes up without a compressing stage; tests that need
    // that stage pass a lower value such as 75.
    static UploadItemPtr item(const QString &path, int type = UploadItem::Draft, int quality = 100)
    {
        return uploadItem(path, type, quality);
    }

    // Adds the batch and lets its 300 ms pass.
    void add(const QList<UploadItemPtr> &batch)
    {
        queue->addList(batch);
        // addList() alone starts nothing. Without this step the items would stay waiting, as the
        // clock does not move by itself.
        clock->advance(UploadController::kStartDelay);
    }

    // The names of the items whose current keys the store received, in the order they came.
    static QStringList uploadedNames(const FakeCloudStore &s, const QList<UploadItemPtr> &items)
    {
        QStringList out;
        for (const FakeCloudStore::Upload &u : s.uploads()) {
            for (const UploadItemPtr &it : items) {
                // Only the current key counts: after a retry the upload under the earlier key no
                // longer matches. An item that never got a key matches nothing.
                if (it->key == u.key)
                    out << it->name;
            }
        }
        return out;
    }

private slots:
    void init()
    {
        // A failed check in init() makes Qt Test skip the test function, so no test runs on a
        // half-built fixture.
        QVERIFY(startUploadFixture());
        tokens = 0;
        // Numbers the tokens from token-1 upwards, so a test can tell which fetch a token came
        // from and how many there were. Returning nullopt leaves the request to the replies set
        // with on().
        f.service->setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kToken)
                return FakeService::ok(QStringLiteral("token-%1").arg(++tokens));
            return std::nullopt;
        });
        f.service->on("POST", kDraftCreate, FakeService::ok(SampleJson::draft(12)));
        queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
        // Lets the first fetch finish before the test body starts. Tests that count tokens or
        // replace the handler rely on token-1 being in place already.
        QVERIFY(spinUntil([this] { return queue->uploadToken() == QStringLiteral("token-1"); }));
    }
    // The dialog override is global and its lambda refers to locals of the export test, so it has
    // to be cleared before another test could open a dialog.
    void cleanup()
    {
        stopUploadFixture();
        FileDialogs::setForTests({});
    }

    void fiveInFlightInOrderAndTheSixthWhenOneEnds()
    {
        // Held uploads arrive but get no answer, so the five places stay taken until the test
        // releases one.
        store->setMode(FakeCloudStore::Mode::Hold);
        QList<UploadItemPtr> batch;
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            // Pads to two digits, IMG_00.jpg to IMG_11.jpg, so that every item has its own name to
            // be tracked by.
            batch << item(photo(QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
            names << batch.last()->name;
        }
        int most = 0;
        QStringList started;
        // Connected before add(), so the first start is not missed. The contains() check lists an
        // item once even if it signals again while uploading, and the running maximum is sampled
        // at every change.
        connect(queue, &UploadController::itemChanged, this, [&](const UploadItemPtr &i) {
            most = std::max(most, queue->getUploadingCount());
            if (i->status == UploadStatus::uploading && !started.contains(i->name))
                started << i->name;
        });
        add(batch);
        QCOMPARE(queue->getCount(), 12);
        QVERIFY(store->waitForUploads(5));
        // With all five held, none can end by itself, so the counts below cannot shift between the
        // checks.
        QVERIFY(spinUntil([&] { return store->heldCount() == 5; }));
        QCOMPARE(queue->getUploadingCount(), 5);
        QCOMPARE(started, names.mid(0, 5));
        QCOMPARE(batch.at(5)->status, UploadStatus::wait);

        // One ends: the sixth takes its place, no other.
        QVERIFY(store->releaseOne());
        QVERIFY(store->waitForUploads(6));
        QCOMPARE(started, names.mid(0, 6));
        // An upload completes only after its registration, which is why this is awaited
        // separately. getCount() covers unfinished items: 12 - 1 = 11.
        QVERIFY(spinUntil([&] { return queue->getCompleteCount() == 1; }));
        QCOMPARE(queue->getCount(), 11);

        // The mode changes before the held uploads are let go; otherwise the items that move up
        // would be held in their turn. The loop runs until nothing is held any more.
        store->setMode(FakeCloudStore::Mode::Store);
        while (store->releaseOne()) {
        }
        QVERIFY(spinUntil([&] { return queue->getCompleteCount() == 12; }, 15000));
        QCOMPARE(started, names);
        // Exactly 5 says two things: the limit was reached, and it was not exceeded at any change
        // while all twelve went through.
        QCOMPARE(most, 5);
        QCOMPARE(queue->getCount(), 0);
    }

    void keyExtension_data()
    {
        // The text after the last dot is taken, or the whole name without a dot. It is kept as
        // written if it is one to five plain ASCII characters; otherwise the fallback jpg is used.
        // So "raw" passes with three characters, while "scan01" and "abcdef" fail with six.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("as written") << "IMG_0001.JPG"
                                    << "JPG";
        QTest::newRow("last dot") << "a.b.jpeg"
                                  << "jpeg";
        QTest::newRow("no dot: the whole name") << "raw"
                                                << "raw";
        QTest::newRow("no dot, longer than five") << "scan01"
                                                  << "jpg";
        QTest::newRow("too long") << "x.abcdef"
                                  << "jpg";
        QTest::newRow("empty after the dot") << "x."
                                             << "jpg";
        // The last dot is the second of the "..", so the candidate is "/g". The slash rules it
        // out, which keeps path separators out of the key.
        QTest::newRow("a path in it") << "x.j/../g"
                                      << "jpg";
        QTest::newRow("not ASCII") << "x.图片"
                                   << "jpg";
        QTest::newRow("a query in it") << "x.j?g"
                                       << "jpg";
    }
    void keyExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(UploadKeys::extensionOf(name, QStringLiteral("jpg")), extension);
    }

    void keyPatternPerKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("draft") << 1 << "photo/draft";
        QTest::newRow("final") << 2 << "photo/final";
        QTest::newRow("portfolio") << 3 << "photo/port";
        QTest::newRow("package") << 4 << "photo/combo";
        // A type outside 1 to 4 gets the draft prefix instead of an empty one.
        QTest::newRow("unknown") << 9 << "photo/draft";
    }
    void keyPatternPerKind()
    {
        QFETCH(int, type);
        QFETCH(QString, prefix);
        const QString a = UploadKeys::makeKey(type, 6000, 4000, QStringLiteral("IMG_1.jpg"), QStringLiteral("jpg"));
        // The prefix is escaped so that it matches literally. The expected form is prefix, slash,
        // 32 lower-case hex digits, the size between dashes, then the extension.
        const QRegularExpression pattern(QRegularExpression::escape(prefix) +
                                         QStringLiteral("/[0-9a-f]{32}-6000x4000-\\.jpg"));
        // The pattern has no anchors, so a match alone could cover just part of the key. Comparing
        // the matched length with the key's size makes it cover the whole.
        QVERIFY2(pattern.match(a).hasMatch() && pattern.match(a).capturedLength() == a.size(), qPrintable(a));
        // Equal arguments must still give different keys, or two photos with the same name and
        // size would land on one object in the store.
        QVERIFY(a != UploadKeys::makeKey(type, 6000, 4000, QStringLiteral("IMG_1.jpg"), QStringLiteral("jpg")));
    }

    void registrationValuesOfADraft_data()
    {
        QTest::addColumn<QString>("xmp");
        QTest::addColumn<QString>("shot");
        // QJsonValue columns keep two cases apart: Null means the field is sent as null, Undefined
        // means it is not in the body at all, since value() returns Undefined for a missing key.
        QTest::addColumn<QJsonValue>("score");
        QTest::addColumn<QJsonValue>("shootingTime");
        const QString rated = QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                             "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                                             "xmp:Rating=\"%1\"/></rdf:RDF></x:xmpmeta>");
        // 2023-05-01 12:34:56 in Asia/Shanghai.
        const qint64 shotMs = QDateTime(QDate(2023, 5, 1), QTime(12, 34, 56)).toMSecsSinceEpoch();
        // A missing rating counts as 0, but a missing time leaves shootingTime out.
        QTest::newRow("no rating, no time")
            << QString() << QString() << QJsonValue(0) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("rated 4, shot then")
            << rated.arg(4) << "2023:05:01 12:34:56" << QJsonValue(4) << QJsonValue(shotMs);
        // A rating that is present but not a whole number is sent as null, not rounded and not
        // turned into 0. A date without a time of day is not enough for shootingTime, so that
        // field is left out.
        QTest::newRow("rating not a number") << rated.arg(QStringLiteral("4.5")) << "2023:05:01"
                                             << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Undefined);
    }
    void registrationValuesOfADraft()
    {
        QFETCH(QString, xmp);
        QFETCH(QString, shot);
        QFETCH(QJsonValue, score);
        QFETCH(QJsonValue, shootingTime);
        // Make is set in every row, so the EXIF checks at the end hold for all of them; the
        // shooting time is added only where the row has one.
        ImageFixtures::Tags tags{{QStringLiteral("Exif.Image.Make"), QStringLiteral("Canon")}};
        if (!shot.isEmpty())
            tags << qMakePair(QStringLiteral("Exif.Photo.DateTimeOriginal"), shot);
        const UploadItemPtr it = item(photo(QStringLiteral("IMG_1.jpg"), {60, 40}, tags, xmp), UploadItem::Draft, 75);
        add({it});
        QVERIFY(f.service->waitForRequests(kDraftCreate, 1));
        const QJsonObject body = f.service->requests(kDraftCreate).first().json();
        QCOMPARE(body.value(QStringLiteral("pid")).toInteger(), 77);
        QCOMPARE(body.value(QStringLiteral("name")).toString(), QStringLiteral("IMG_1.jpg"));
        // The key has to agree in three places: the registration body, the item and the store.
        // Otherwise the service would record a photo whose bytes lie elsewhere.
        QCOMPARE(body.value(QStringLiteral("key")).toString(), it->key.value_or(QString()));
        QVERIFY(store->contains(body.value(QStringLiteral("key")).toString()));
        // At quality 75 the registered size is that of the compressed bytes. The fallback of -1
        // makes the check fail if uploadSize was never set.
        QCOMPARE(body.value(QStringLiteral("size")).toInteger(), it->uploadSize.value_or(-1));
        QCOMPARE(body.value(QStringLiteral("score")), score);
        QCOMPARE(body.value(QStringLiteral("shootingTime")), shootingTime);
        // The exif field is a string that itself holds JSON, so it takes a second parse.
        const QJsonObject exif =
            QJsonDocument::fromJson(body.value(QStringLiteral("exif")).toString().toUtf8()).object();
        QCOMPARE(exif.size(), 10);
        QCOMPARE(exif.value(QStringLiteral("Make")).toString(), QStringLiteral("Canon"));
        // isNull() is false for a missing key, so this asks for Software to be there with a null
        // value. The object keeps its ten fields whatever the photo's tags are.
        QVERIFY(exif.value(QStringLiteral("Software")).isNull());
    }

    void anUnchangedFileGoesUpAsItLies()
    {
        const QString path = photo(QStringLiteral("final.jpg"), {80, 60});
        const UploadItemPtr it = item(path, UploadItem::Final, 100);
        f.service->on("POST", kFinalCreate, FakeService::ok(SampleJson::draft(31)));
        // Records every status from before the add, so that a brief compressing stage could not
        // slip by unseen.
        QList<UploadStatus> seen;
        connect(queue, &UploadController::itemChanged, this, [&](const UploadItemPtr &i) { seen << i->status; });
        add({it});
        QVERIFY(spinUntil([&] { return it->status == UploadStatus::success; }));
        QVERIFY(!seen.contains(UploadStatus::compressing));
        // uploadSize is set only when there are compressed bytes; left empty here, the
        // registration falls back to the size of the file, as checked below.
        QVERIFY(!it->uploadSize);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(store->uploads().first().bytes, file.readAll());
        const QJsonObject body = f.service->requests(kFinalCreate).first().json();
        QCOMPARE(body.value(QStringLiteral("size")).toInteger(), it->fileSize);
        // The dimensions in the key are those of the picture, 80 by 60. The score belongs to draft
        // registrations, so a final's body has no such field at all.
        QVERIFY(body.value(QStringLiteral("key")).toString().endsWith(QStringLiteral("-80x60-.jpg")));
        QVERIFY(!body.contains(QStringLiteral("score")));
    }

    void eventsOfASuccessInOrder_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("events");
        // For a photo the order is storage first, then the owner that shows it, then the success
        // event that carries the photo.
        QTest::newRow("draft") << 1 << false << kDraftCreate
                               << QStringList{Events::storageUpdated, Events::projectUpdated,
                                              Events::uploadDraftSuccess};
        QTest::newRow("final") << 2 << false << kFinalCreate
                               << QStringList{Events::storageUpdated, Events::projectUpdated,
                                              Events::uploadFinalSuccess};
        QTest::newRow("portfolio") << 3 << false << kPortCreate
                                   << QStringList{Events::storageUpdated, Events::portfolioUpdated,
                                                  Events::uploadPortSuccess};
        QTest::newRow("package") << 4 << false << kComboCreate
                                 << QStringList{Events::storageUpdated, Events::comboUpdated,
                                                Events::uploadComboSuccess};
        // A cover shares type 4 with the package photos but goes to its own route, and it
        // announces only the changed package: no storage update and no success event.
        QTest::newRow("cover") << 4 << true << kCover << QStringList{Events::comboUpdated};
    }
    void eventsOfASuccessInOrder()
    {
        QFETCH(int, type);
        QFETCH(bool, cover);
        QFETCH(QString, route);
        QFETCH(QStringList, events);
        // One reply serves all four kinds: it carries the owner ids of a portfolio and of a
        // package on top of the draft's fields.
        QJsonObject photoJson = SampleJson::draft(40);
        photoJson.insert(QStringLiteral("portId"), 77);
        photoJson.insert(QStringLiteral("comboId"), 77);
        photoJson.insert(QStringLiteral("orderNum"), 1);
        // The cover route answers with a plain true, so there is no photo to pass on from it.
        f.service->on("POST", route, cover ? FakeService::ok(true) : FakeService::ok(photoJson));
        const UploadItemPtr it = item(photo(QStringLiteral("p.jpg")), type, 80);
        it->isCover = cover;
        EventOrder order;
        bool successFirst = false;
        // Notes the item's status at the moment the first event goes out. Listeners may look at
        // the item, so it has to be a success by then.
        auto listener =
            EventBus::listener([&](const QVariant &) { successFirst = it->status == UploadStatus::success; });
        bus().on(events.first(), listener);
        add({it});
        // The result is ignored on purpose: after a timeout the comparison below shows which
        // events came, which says more than a bare failure.
        spinUntil([&] { return order.names.size() == events.size(); });
        // Removed before the first check, because a failing QCOMPARE returns at once and would
        // leave a listener on the bus that refers to dead locals.
        bus().off(events.first(), listener);
        QCOMPARE(order.names, events);
        QVERIFY(successFirst);
        const QJsonObject body = f.service->requests(route).first().json();
        QCOMPARE(body.value(QStringLiteral("pid")).toInteger(), 77);
        if (!cover) {
            const QVariantMap last = order.args.last().toMap();
            // The success event names its owner under one of three keys, depending on the kind.
            // Whichever is there has to hold 77, the same id the photo was registered under.
            QCOMPARE(last.value(last.contains(QStringLiteral("projectId"))     ? QStringLiteral("projectId")
                                : last.contains(QStringLiteral("portfolioId")) ? QStringLiteral("portfolioId")
                                                                               : QStringLiteral("comboId"))
                         .toLongLong(),
                     77);
            QVERIFY(last.value(QStringLiteral("photo")).isValid());
        }
    }

    // A batch registers photo after photo: each photo is told at once, but
    // the project and the storage reload once when the burst starts and
    // once for the rest of it, after the last photo, never once per photo.
    void aBurstReloadsTheProjectOncePerWindow()
    {
        EventOrder order;
        const auto count = [&order](const QString &name) { return order.names.count(name); };
        QList<UploadItemPtr> batch;
        for (int i = 0; i < 8; ++i)
            batch << item(photo(QStringLiteral("B_%1.jpg").arg(i)));
        add(batch);
        // The clock stands still while the eight photos finish, so they all fall into one reload
        // window, however long the real work takes.
        QVERIFY(spinUntil([&] { return queue->getCompleteCount() == 8; }, 15000));
        QCOMPARE(count(Events::uploadDraftSuccess), 8);
        // The first photo reloads at once and opens the window; the other seven only mark that
        // another reload is due.
        QCOMPARE(count(Events::storageUpdated), 1);
        QCOMPARE(count(Events::projectUpdated), 1);
        QCOMPARE(order.names.first(), Events::storageUpdated); // the first photo as before

        // The end of the window brings the one reload that stands for those seven.
        clock->advance(UploadController::kReloadWindow);
        QCOMPARE(count(Events::storageUpdated), 2);
        QCOMPARE(count(Events::projectUpdated), 2);
        QCOMPARE(order.args.last().toMap().value(QStringLiteral("value")).toLongLong(), 77);
        QCOMPARE(order.names.last(), Events::projectUpdated); // after every photo
        clock->advance(UploadController::kReloadWindow * 3);
        // Eight success events plus two storage and two project updates make 12. Three more
        // windows add nothing, so the reload does not go on repeating without new photos.
        QCOMPARE(order.names.size(), 8 + 4);

        // After a quiet window the next photo reloads at once again.
        add({item(photo(QStringLiteral("late.jpg")))});
        QVERIFY(spinUntil([&] { return queue->getCompleteCount() == 9; }));
        QCOMPARE(count(Events::projectUpdated), 3);
    }

    void failuresKeepTheirMessage_data()
    {
        QTest::addColumn<bool>("cloudFails");
        QTest::addColumn<QString>("message");
        // A refusal by the service keeps the service's own message, while a failed cloud upload
        // shows a general network message instead of the store's reply.
        QTest::newRow("registration refused") << false << "系统繁忙";
        QTest::newRow("cloud upload failed") << true << "网络异常";
    }
    void failuresKeepTheirMessage()
    {
        QFETCH(bool, cloudFails);
        QFETCH(QString, message);
        // Set in both rows: if a failed cloud upload went on to registration, this message would
        // appear and the second row would fail.
        f.service->on("POST", kDraftCreate, FakeService::envelope(QStringLiteral("5001"), QStringLiteral("系统繁忙")));
        if (cloudFails)
            store->failWith(401, R"({"error":"bad token"})");
        EventLog storage(Events::storageUpdated);
        const UploadItemPtr it = item(photo(QStringLiteral("a.jpg")));
        add({it});
        QVERIFY(spinUntil([&] { return it->status == UploadStatus::error; }));
        QCOMPARE(it->errorMsg.value_or(QString()), message);
        QCOMPARE(queue->getErrorList(), QList<UploadItemPtr>{it});
        // A failed item leaves the count of unfinished work but stays in the error list, from
        // where it can be retried or cleared.
        QCOMPARE(queue->getCount(), 0);
        QVERIFY(storage.args.isEmpty());
    }

    void retryTakesANewKeyAndAFreshToken()
    {
        store->failWith(500, "{}");
        const UploadItemPtr a = item(photo(QStringLiteral("a.jpg")));
        const UploadItemPtr b = item(photo(QStringLiteral("b.jpg")));
        add({a, b});
        QVERIFY(spinUntil([&] { return queue->getErrorCount() == 2; }));
        const QString firstKey = a->key.value_or(QString());
        QVERIFY(!firstKey.isEmpty());
        // Taken after both failures, so the differences below count only the fetches that the
        // retries cause.
        const int tokensBefore = tokens;
        store->setMode(FakeCloudStore::Mode::Store);

        queue->retryItem(a);
        QVERIFY(spinUntil([&] { return a->status == UploadStatus::success; }));
        // Retrying one item leaves the other failed one alone, and it costs exactly one token
        // fetch.
        QCOMPARE(b->status, UploadStatus::error);
        QCOMPARE(tokens, tokensBefore + 1);
        const FakeCloudStore::Upload &last = store->uploads().last();
        QCOMPARE(last.key, a->key.value_or(QString()));
        // The retry must not reuse the key of the failed attempt, and the upload has to carry the
        // token just fetched, not the one that was in use before.
        QVERIFY(last.key != firstKey);
        QCOMPARE(last.token, QStringLiteral("token-%1").arg(tokens));
        QCOMPARE(queue->items().first(), a); // it kept its place

        // "全部重试": every failed item waits again, one token, one pass.
        queue->retryAll();
        // The status changes within the call itself, before the new token arrives, so the error
        // count drops to 0 at once.
        QCOMPARE(b->status, UploadStatus::wait);
        QCOMPARE(queue->getErrorCount(), 0);
        QVERIFY(spinUntil([&] { return b->status == UploadStatus::success; }));
        QCOMPARE(tokens, tokensBefore + 2);
    }

    void unreadableFilesFailAndFreeTheirPlaces()
    {
        QList<UploadItemPtr> batch;
        for (int i = 0; i < 5; ++i) {
            const QString path = dir->filePath(QStringLiteral("bad%1.jpg").arg(i));
            ImageFixtures::writeFile(path, QByteArray("not a picture at all"));
            // Alternates the quality so that unreadable bytes meet both paths: files 0, 2 and 4 go
            // without compressing, 1 and 3 with it.
            batch << item(path, UploadItem::Draft, i % 2 ? 75 : 100);
        }
        // This file is never written, so it stands for a photo deleted after it was chosen. With
        // the five bad ones that makes six failures.
        batch << item(dir->filePath(QStringLiteral("gone.jpg")), UploadItem::Draft, 75);
        // Seventh in the list, with five places: it can only go up if the failures ahead of it
        // give their places back.
        const UploadItemPtr good = item(photo(QStringLiteral("good.jpg")), UploadItem::Draft, 75);
        batch << good;
        add(batch);
        // The failures land in any order, before or after the good photo's success.
        spinUntil([&] { return good->status == UploadStatus::success && queue->getErrorCount() == 6; });
        QCOMPARE(good->status, UploadStatus::success);
        QCOMPARE(queue->getErrorCount(), 6);
        for (const UploadItemPtr &bad : queue->getErrorList())
            QVERIFY2(!bad->errorMsg.value_or(QString()).isEmpty(), qPrintable(bad->name));
        // Only the good photo reached the store; the others failed before any bytes were sent.
        QCOMPARE(store->uploadCount(), 1);
    }

    void removingDuringEachStage_data()
    {
        QTest::addColumn<int>("stage"); // 0 compressing, 1 uploading, 2 registering
        QTest::newRow("while compressing") << 0;
        QTest::newRow("while its bytes are sent") << 1;
        QTest::newRow("while it is registered") << 2;
    }
    void removingDuringEachStage()
    {
        QFETCH(int, stage);
        if (stage == 1)
            store->setMode(FakeCloudStore::Mode::Hold);
        // The reply is held back, so the items that register stay in processing until release() is
        // called.
        if (stage == 2)
            f.service->on("POST", kDraftCreate, FakeService::held(FakeService::ok(SampleJson::draft(12))));
        QList<UploadItemPtr> batch;
        // Six items for five places, so the last one shows when a place comes free. Quality 75
        // makes every item pass through the compressing stage.
        for (int i = 0; i < 6; ++i)
            batch << item(photo(QStringLiteral("r%1.jpg").arg(i), {400, 300}), UploadItem::Draft, 75);
        EventLog drafts(Events::uploadDraftSuccess);
        const UploadItemPtr first = batch.first();
        if (stage == 0) {
            // Taken out the moment its worker starts.
            connect(queue, &UploadController::itemChanged, this, [&](const UploadItemPtr &i) {
                if (i == first && i->status == UploadStatus::compressing)
                    queue->removeItem(first);
            });
        }
        add(batch);
        if (stage == 0) {
            QVERIFY(spinUntil([&] { return first->status == UploadStatus::cancel; }));
        } else if (stage == 1) {
            QVERIFY(store->waitForUploads(5));
            QCOMPARE(first->status, UploadStatus::uploading);
        } else {
            QVERIFY(f.service->waitForRequests(kDraftCreate, 1));
            // The request that arrived may belong to another item, so the first one's own status
            // is awaited too.
            QVERIFY(spinUntil([&] { return first->status == UploadStatus::processing; }));
        }
        if (stage > 0)
            queue->removeItem(first);
        // Cancelled at once and gone from the list, whatever is still running for it; 6 - 1 = 5
        // remain.
        QCOMPARE(first->status, UploadStatus::cancel);
        QVERIFY(!queue->items().contains(first));
        QCOMPARE(queue->getCount(), 5);
        // Its place goes to the sixth at once (a registration under way keeps it until it ends).
        if (stage < 2)
            QVERIFY(spinUntil([&] { return batch.last()->status != UploadStatus::wait; }));
        if (stage == 1) {
            QVERIFY(store->waitForUploads(6));
            // Store mode comes first so that later arrivals are not held, then the loop frees
            // those already waiting.
            store->setMode(FakeCloudStore::Mode::Store);
            while (store->releaseOne()) {
            }
        }
        if (stage == 2) {
            // New registrations are answered directly from here on, but requests already held
            // still need release(). The predicate repeats that on every poll, as more held ones
            // may turn up while it waits.
            f.service->on("POST", kDraftCreate, FakeService::ok(SampleJson::draft(12)));
            QVERIFY(spinUntil(
                [&] {
                    while (f.service->release(kDraftCreate)) {
                    }
                    return queue->getCompleteCount() == 5;
                },
                10000));
        }
        // A registration under way completes: the photo reaches its pane, whenever its reply lands.
        const qsizetype reached = stage == 2 ? 6 : 5;
        spinUntil([&] { return queue->getCompleteCount() == 5 && drafts.args.size() == reached; }, 10000);
        QCOMPARE(queue->getCompleteCount(), 5);
        QCOMPARE(drafts.args.size(), reached);
        const QStringList sent = uploadedNames(*store, batch);
        // Removed while compressing, the first photo never reaches the store; in the later stages
        // its upload had already arrived there.
        QCOMPARE(sent.contains(QStringLiteral("r0.jpg")), stage >= 1);
    }

    void removeAllOfEachClass()
    {
        store->setMode(FakeCloudStore::Mode::Hold);
        QList<UploadItemPtr> batch;
        // Seven items fill the five places and leave two waiting, so one call has to deal with
        // both groups.
        for (int i = 0; i < 7; ++i)
            batch << item(photo(QStringLiteral("m%1.jpg").arg(i)));
        add(batch);
        QVERIFY(store->waitForUploads(5));
        queue->removeAllUploading();
        QCOMPARE(queue->items().size(), 0);
        // The status alone would not show that the transfers stopped; this waits until the store
        // sees the held connections closed.
        QVERIFY(spinUntil([&] { return !store->heldConnected(); }));
        for (const UploadItemPtr &it : batch)
            QCOMPARE(it->status, UploadStatus::cancel);
        store->setMode(FakeCloudStore::Mode::Store);
        QCOMPARE(store->uploadCount(), 5); // the two waiting never went
    }

    void exportOfTheFailedNames()
    {
        store->failWith(500, "{}");
        QList<UploadItemPtr> batch;
        // The names cover a non-ASCII one, an upper-case extension and a .png; the bytes are JPEG
        // each time, and the store refuses all three.
        for (const QString &name : {QStringLiteral("甲.jpg"), QStringLiteral("b.JPG"), QStringLiteral("c.png")})
            batch << item(photo(name));
        add(batch);
        QVERIFY(spinUntil([&] { return queue->getErrorCount() == 3; }));
        // A cleared item must not appear in the export, so two of the three names are left.
        queue->clearItem(batch.at(1));

        QStringList suggested;
        QString answer = dir->filePath(QStringLiteral("out.txt"));
        // The lambda reads answer by reference, so changing it below steers the next dialog. An
        // empty list stands for a cancelled one.
        FileDialogs::setForTests([&](const FileDialogs::Request &r) {
            suggested << r.suggestedName;
            return answer.isEmpty() ? QStringList{} : QStringList{answer};
        });
        QObject view;
        // Starts the export and spins until its result is there, so each call below has finished
        // before its effects are compared.
        const auto exported = [&] {
            const auto done = launch(queue->exportErrorTxt(&view));
            return spinUntil([done] { return done->has_value(); });
        };
        QVERIFY(exported());
        QCOMPARE(suggested.last(), QStringLiteral("上传失败_%1.txt").arg(clock->nowMs()));
        QFile out(answer);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The names are in list order, UTF-8, split by a line feed with none after the last.
        QCOMPARE(out.readAll(), QStringLiteral("甲.jpg\nc.png").toUtf8());
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("导出成功")});

        // A write that fails says so; cancelling writes and says nothing.
        answer = dir->filePath(QStringLiteral("missing/folder/out.txt"));
        QVERIFY(exported());
        QCOMPARE(shell->titles().last(), UploadController::kExportFailed);
        answer.clear();
        QVERIFY(exported());
        // Still two titles, one for the success and one for the failure: the cancelled export
        // added none.
        QCOMPARE(shell->titles().size(), 2);
    }

    void aFailedTokenFetchKeepsTheTokenAndTheTimerRefreshes()
    {
        QVERIFY(queue->isRefreshing());
        f.service->setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kToken)
                return FakeService::status(500);
            return std::nullopt;
        });
        clock->advance(UploadController::kTokenRefresh);
        // Two requests in all: the one from init() and the one the timer just caused.
        QVERIFY(f.service->waitForRequests(kToken, 2));
        // The token is compared only after the failed reply has been dealt with; checked earlier,
        // token-1 would still be there whatever the queue did with the failure.
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(queue->uploadToken(), QStringLiteral("token-1"));
        f.service->setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kToken)
                return FakeService::ok(QStringLiteral("token-new"));
            return std::nullopt;
        });
        // A failed fetch must not stop the timer: the next interval asks again and takes the new
        // token.
        clock->advance(UploadController::kTokenRefresh);
        QVERIFY(spinUntil([&] { return queue->uploadToken() == QStringLiteral("token-new"); }));
    }

    void closingCancelsEverythingInFlight()
    {
        store->setMode(FakeCloudStore::Mode::Hold);
        // Together with the held uploads this leaves work at three stages when the queue closes:
        // four uploads in flight, one registration and three items waiting.
        f.service->on("POST", kDraftCreate, FakeService::held(FakeService::ok(SampleJson::draft(12))));
        QList<UploadItemPtr> batch;
        for (int i = 0; i < 8; ++i)
            batch << item(photo(QStringLiteral("c%1.jpg").arg(i)));
        add(batch);
        QVERIFY(store->waitForUploads(5));
        QVERIFY(store->releaseOne()); // one goes on to its registration
        QVERIFY(f.service->waitForRequests(kDraftCreate, 1));
        EventLog drafts(Events::uploadDraftSuccess);
        ControllerRegistry::instance().remove<UploadController>();
        // The pointer may already be null once the controller is removed; if the object still
        // exists, it has to be closed.
        QVERIFY(!queue || queue->isClosed());
        QVERIFY(spinUntil([&] { return !store->heldConnected(); }));
        f.service->on("POST", kDraftCreate, FakeService::ok(SampleJson::draft(12)));
        // Lets the reply come in after closing, to show that a late answer no longer causes a
        // success event.
        QVERIFY(f.service->release(kDraftCreate));
        QVERIFY(waitForQuiet(f.service.get()));
        // Gives timers left over from the queue a chance to fire. The counts must stand still: one
        // registration, and five uploads, so the three waiting items never started.
        clock->advance(UploadController::kTokenRefresh);
        QCOMPARE(f.service->count(kDraftCreate), 1);
        QCOMPARE(store->uploadCount(), 5);
        QVERIFY(drafts.args.isEmpty());
    }
};

// The test class is defined in this source file, so its moc output is included below, after the
// full definition.
QTEST_MAIN(TestUploadController)
#include "tst_upload_controller.moc"
