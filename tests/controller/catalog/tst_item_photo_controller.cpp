// The photos of a portfolio or a package: column counts, selection by taps
// and modifiers, the double tap, delete, the order move, the duplicate filter
// of the upload hand-off, upload events, and the list a viewer holds.

#include "controller/catalog/item_photo_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "event_log.h"
#include "fake_clock.h"
#include "fake_service.h"
#include "recording_shell.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Both portId and comboId carry the owner, so one object serves either kind of photo; size and
// upload time are derived from the id, which keeps the photos distinct. The default owner 9
// matches the id the fixture gives its controller.
QJsonObject photoJson(qint64 id, const QString &name, qint64 orderNum, qint64 owner = 9)
{
    return {{"id", id},
            {"portId", owner},
            {"comboId", owner},
            {"url", QStringLiteral("http://img/photo/port/%1-1200x800-.jpg").arg(id)},
            {"originalName", name},
            {"size", 1000 + id},
            {"uploadTime", 1700000000000 + id},
            {"exif", "{}"},
            {"orderNum", orderNum}};
}

// Photos 1..n named "p<id>.jpg", order numbers n..1.
QJsonArray page(int n, int first = 1)
{
    // The order number is 1000 minus the id: page(10) runs from 999 down to 990, and page(50, 51)
    // from 949 to 900, so a second page carries on the falling order of the first.
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(photoJson(first + i, QStringLiteral("p%1.jpg").arg(first + i), 1000 - first - i));
    return out;
}

// A photo controller for owner 9, with its first page asked for and waited on in the constructor.
// heard is a reference into events and so is declared after it, and c comes last so that it is
// destroyed before anything it was given.
struct Fixture
{
    TestEnv env;
    FakeService service;
    FakeClock clock;
    RecordingShell shell;
    QObject view;
    EventsHeard events{{Events::portfolioUpdated, Events::comboUpdated, Events::storageUpdated}};
    QStringList &heard = events.heard;
    std::unique_ptr<ItemPhotoController> c;

    explicit Fixture(ItemPhotoController::Kind kind = ItemPhotoController::Kind::Portfolio, int photos = 10)
    {
        clock.install();
        clock.setNow(1'700'000'000'000);
        service.start();
        env.useService(service);
        env.writeVersionKeys();
        const QString list = kind == ItemPhotoController::Kind::Portfolio ? QStringLiteral("/photo/port/list")
                                                                          : QStringLiteral("/photo/combo/list");
        // on() leaves a lasting answer, so a reload or a further page gets these same photos again
        // unless a once() answer is queued for it.
        service.on("GET", list, FakeService::ok(page(photos)));
        if (kind == ItemPhotoController::Kind::Portfolio)
            c = std::make_unique<PhotoPortController>(9, &view);
        else
            c = std::make_unique<PhotoComboController>(9, &view);
        c->onInit();
        spinUntil([this] { return !c->isLoading(); });
    }
    ~Fixture()
    {
        c->onClose();
        c.reset();
        waitForQuiet(&service); // replies on their way land before the service goes
    }
    [[nodiscard]] QList<qint64> selectedIds() const
    {
        QList<qint64> out;
        for (const auto &p : c->selectedPhotos())
            out << p->id;
        return out;
    }
    [[nodiscard]] QList<qint64> ids() const
    {
        QList<qint64> out;
        for (const auto &p : *c->photos())
            out << p->id;
        return out;
    }
};

QList<qint64> range(qint64 from, qint64 to) // photo ids of indexes from..to
{
    // Ids start at 1 and indexes at 0, so range(4, 7) is the ids 5, 6, 7, 8.
    QList<qint64> out;
    for (qint64 i = from; i <= to; ++i)
        out << i + 1;
    return out;
}

} // namespace

class TestItemPhotoController : public QObject
{
    Q_OBJECT
private slots:
    void columnCount_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("columns");
        // The rows stand on either side of a border, 13 and 14, 56 and 57, 86 and 87, plus both
        // ends of the slider. A higher position means fewer columns, from 8 down to 2.
        QTest::newRow("50") << 50 << 5;
        QTest::newRow("56") << 56 << 5;
        QTest::newRow("57") << 57 << 4;
        QTest::newRow("13") << 13 << 8;
        QTest::newRow("14") << 14 << 7;
        QTest::newRow("86") << 86 << 3;
        QTest::newRow("87") << 87 << 2;
        QTest::newRow("0") << 0 << 8;
        QTest::newRow("100") << 100 << 2;
    }
    void columnCount()
    {
        QFETCH(int, position);
        QFETCH(int, columns);
        QCOMPARE(ItemPhotoController::columnsFor(position), columns);
    }

    void columnsFollowTheSliderEventAndRebuildOnlyOnChange()
    {
        Fixture f;
        // The spy is attached after the fixture's first load, so it counts only what the slider
        // causes. Position 56 keeps the 5 columns and must not signal; 87 gives 2 and signals
        // once.
        QSignalSpy rebuilt(f.c.get(), &Controller::changed);
        bus().emit(Events::portColumnNumChanged, QVariantMap{{"position", 56}}); // still 5
        QCOMPARE(rebuilt.count(), 0);
        bus().emit(Events::portColumnNumChanged, QVariantMap{{"position", 87}});
        QCOMPARE(f.c->columnNum(), 2);
        QCOMPARE(rebuilt.count(), 1);
    }

    void wheelClamps_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        // One wheel step is 17 positions, subtracted for a positive delta and added for a negative
        // one, then clamped to 0..100: 50 gives 33 and 20 gives 37, while 10 - 17 = -7 becomes 0
        // and 90 + 17 = 107 becomes 100.
        QTest::newRow("towards the user at 10") << 10 << 120 << 0;
        QTest::newRow("towards the user at 50") << 50 << 120 << 33;
        QTest::newRow("away at 90") << 90 << -120 << 100;
        QTest::newRow("away at 20") << 20 << -120 << 37;
    }
    void wheelClamps()
    {
        QFETCH(int, current);
        QFETCH(int, delta);
        QFETCH(int, expected);
        QCOMPARE(PortfolioDetailController::wheelPosition(current, delta), expected);
    }

    void shiftSelection_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QList<qint64>>("after");
        // With nothing selected the range starts at index 0. Otherwise it runs between the tapped
        // photo and 7, not 2, in list order whichever side the tap falls, and replaces the old
        // selection: a tap at 4 gives 4 to 7, and index 2 is dropped.
        QTest::newRow("nothing selected, at 4") << QList<int>{} << 4 << range(0, 4);
        QTest::newRow("2 and 7, at 4") << QList<int>{2, 7} << 4 << range(4, 7);
        QTest::newRow("2 and 7, at 9") << QList<int>{2, 7} << 9 << range(7, 9);
        QTest::newRow("2 and 7, at 7") << QList<int>{2, 7} << 7 << range(7, 7);
    }
    void shiftSelection()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, tapped);
        QFETCH(QList<qint64>, after);
        Fixture f;
        for (int i : before)
            f.c->selectMulti(i);
        // The gap of a second keeps this tap clear of the 300 ms double-tap window, so tap()
        // returns no index to open.
        f.clock.advance(std::chrono::milliseconds(1000));
        QVERIFY(!f.c->tap(tapped, ItemPhotoController::Modifier::Shift));
        QCOMPARE(f.selectedIds(), after);
    }

    void ctrlTogglesAndPlainTapSelectsOne()
    {
        Fixture f;
        f.c->tap(3, ItemPhotoController::Modifier::Ctrl);
        f.clock.advance(std::chrono::milliseconds(1000));
        f.c->tap(1, ItemPhotoController::Modifier::Ctrl);
        QCOMPARE(f.selectedIds(), (QList<qint64>{4, 2})); // in the order added
        QCOMPARE(f.c->firstSelectedIndex(), 1);           // Enter opens at the lowest index
        f.clock.advance(std::chrono::milliseconds(1000));
        f.c->tap(3, ItemPhotoController::Modifier::Ctrl);
        QCOMPARE(f.selectedIds(), (QList<qint64>{2}));
        f.clock.advance(std::chrono::milliseconds(1000));
        f.c->tap(5, ItemPhotoController::Modifier::None);
        QCOMPARE(f.selectedIds(), (QList<qint64>{6}));
    }

    void doubleTap_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("otherBetween");
        QTest::addColumn<bool>("opens");
        // The window includes its limit: 300 ms opens and 301 ms does not. A tap on another photo
        // in between breaks the pair, even at 100 ms.
        QTest::newRow("300 ms") << 300 << false << true;
        QTest::newRow("301 ms") << 301 << false << false;
        QTest::newRow("another photo between") << 100 << true << false;
    }
    void doubleTap()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, otherBetween);
        QFETCH(bool, opens);
        Fixture f;
        // Photo 7 is selected beforehand to show what opening does to a selection: the second tap
        // must not toggle index 2 off, as a single Ctrl tap would, but leave it as the only one
        // selected.
        f.c->selectMulti(6);
        QVERIFY(!f.c->tap(2, ItemPhotoController::Modifier::Ctrl));
        if (otherBetween)
            f.c->tap(3, ItemPhotoController::Modifier::Ctrl);
        f.clock.advance(std::chrono::milliseconds(gapMs));
        const auto open = f.c->tap(2, ItemPhotoController::Modifier::Ctrl);
        QCOMPARE(open.has_value(), opens);
        if (opens) {
            QCOMPARE(*open, 2);
            QCOMPARE(f.selectedIds(), (QList<qint64>{3})); // that photo alone
        }
    }

    void deleteSendsTheSelectionInItsOrder()
    {
        Fixture f;
        f.service.on("POST", "/photo/port/remove", FakeService::ok(true));
        // Indexes 4, 1, 7 are the ids 5, 2, 8, and they are sent as one comma-separated string in
        // that order, unsorted. After success the photos leave the list, the selection empties,
        // and the owner's event comes before the storage event.
        f.c->selectMulti(4);
        f.c->selectMulti(1);
        f.c->selectMulti(7);
        await(f.c->deletePhotos(&f.view));
        QCOMPARE(f.service.requests("/photo/port/remove").first().json().value("ids").toString(),
                 QStringLiteral("5,2,8"));
        QCOMPARE(f.ids(), (QList<qint64>{1, 3, 4, 6, 7, 9, 10}));
        QVERIFY(f.c->selectedPhotos().isEmpty());
        QCOMPARE(f.heard, (QStringList{"portfolioUpdated:9", "storageUpdated"}));
        QCOMPARE(f.shell.titles(), QStringList{"已删除"});
        QCOMPARE(f.shell.loadingsOpen(), 0);
    }

    void deleteThatFailsOrFindsNothingChangesNothing()
    {
        Fixture f(ItemPhotoController::Kind::Combo);
        // The reply arrives but carries a failing code, so list and selection stay as they were
        // and neither event nor notice goes out.
        f.service.on("POST", "/photo/combo/remove", FakeService::envelope("5000", "no"));
        f.c->selectMulti(0);
        await(f.c->deletePhotos(&f.view));
        QCOMPARE(f.ids().size(), 10);
        QCOMPARE(f.selectedIds(), QList<qint64>{1});
        QVERIFY(f.heard.isEmpty());
        QVERIFY(f.shell.titles().isEmpty());
        // Nothing selected: asked, the ring opens and closes, nothing is sent.
        f.c->clearSelect();
        await(f.c->deletePhotos(&f.view));
        // Two confirmations but one request: the empty selection does not stop the question, only
        // the sending.
        QCOMPARE(f.shell.confirmations.size(), 2);
        QCOMPARE(f.service.count("/photo/combo/remove"), 1);
        QCOMPARE(f.shell.loadingsOpen(), 0);
    }

    void reorderMovesAtOnceAndSendsTheIdsBefore()
    {
        Fixture f;
        f.service.on("POST", "/photo/port/reorder", FakeService::ok(true));
        const SharedPhotoList before = f.c->photos();
        // Index 4 is id 5 and goes in before id 2, which stood at index 1; those two ids are what
        // is sent. The list is checked before waiting for the request, so the move does not depend
        // on the answer.
        f.c->reorder(4, 1);
        QCOMPARE(f.ids().mid(0, 6), (QList<qint64>{1, 5, 2, 3, 4, 6}));
        QVERIFY(f.service.waitForRequests("/photo/port/reorder", 1));
        const QJsonObject body = f.service.requests("/photo/port/reorder").first().json();
        QCOMPARE(body.value("oldId").toInteger(), 5);
        QCOMPARE(body.value("newId").toInteger(), 2);
        QCOMPARE(before->at(4)->id, 5); // a viewer's list stays as it was
        f.c->reorderToTop(1);           // first already: nothing is sent
        f.c->reorderToTop(6);
        QVERIFY(f.service.waitForRequests("/photo/port/reorder", 2));
        QCOMPARE(f.ids().first(), 6);
    }

    void duplicateFilter()
    {
        Fixture f;
        // Names are compared without their folder, with slash and backslash both as separators:
        // the two p3.jpg paths and p5.jpg make 3 duplicates of loaded photos. P4.jpg differs in
        // case and passes, and the second /a/new.jpg is dropped without being counted.
        const auto left =
            f.c->filterDuplicates({"/a/p3.jpg", "/a/new.jpg", "/b/p3.jpg", "/a/new.jpg", "/a/P4.jpg", "C:\\x\\p5.jpg"});
        // Exact, case-sensitive names; each file once; distinct duplicates counted.
        QCOMPARE(left.files, (QStringList{"/a/new.jpg", "/a/P4.jpg"}));
        QCOMPARE(left.duplicates, 3);
    }

    void uploadEvents_data()
    {
        QTest::addColumn<qint64>("owner");
        QTest::addColumn<bool>("withPhoto");
        QTest::addColumn<bool>("added");
        QTest::newRow("this portfolio") << qint64(9) << true << true;
        QTest::newRow("another portfolio") << qint64(8) << true << false;
        QTest::newRow("no photo") << qint64(9) << false << false;
    }
    void uploadEvents()
    {
        QFETCH(qint64, owner);
        QFETCH(bool, withPhoto);
        QFETCH(bool, added);
        Fixture f;
        // The photo's own owner is 9 whenever one is sent, so the portfolioId of the event alone
        // decides whether it belongs here. An accepted photo goes to the front; without a photo
        // the event changes nothing.
        QVariantMap arg{{"portfolioId", owner}};
        if (withPhoto)
            arg.insert("photo", QVariant::fromValue(*PhotoPort::fromJson(photoJson(77, "up.jpg", 5000))));
        bus().emit(Events::uploadPortSuccess, arg);
        QCOMPARE(f.ids().first() == 77, added);
        QCOMPARE(f.ids().size(), added ? 11 : 10);
    }

    void pagingAppendsAndAReloadSupersedesAPageInFlight()
    {
        Fixture f(ItemPhotoController::Kind::Portfolio, 50);
        // This one-time answer goes to the next request, the further page at offset 50, and is
        // held; the reload below falls back to the fixture's lasting answer and completes first.
        f.service.once("GET", "/photo/port/list", FakeService::held(FakeService::ok(page(50, 51))));
        f.c->loadMore();
        QVERIFY(f.service.waitForRequests("/photo/port/list", 2));
        QCOMPARE(f.service.requests("/photo/port/list").last().queryValue("offset"), QStringLiteral("50"));
        QVERIFY(f.c->isLoadingMore());
        f.c->loadMore(); // one further page at a time
        await(f.c->loadPhotos());
        QVERIFY(f.service.release("/photo/port/list"));
        QVERIFY(waitForQuiet(&f.service)); // the late page has landed
        QCOMPARE(f.ids().size(), 50);      // and not on the new list
        QVERIFY(!f.c->isLoadingMore());
        // Paging works again after the reload. The lasting answer repeats ids 1 to 50 and the
        // count still reaches 100, so pages are appended without looking for repeated ids.
        await(f.c->loadMore());
        QCOMPARE(f.ids().size(), 100);
    }

    void reloadKeepsTheSelectionByIdAndLeavesOldListsAlone()
    {
        Fixture f;
        f.c->selectMulti(2);
        // This pointer stands for a viewer opened before the reload, which must go on seeing its
        // ten photos. The selection carries over because the reloaded list has id 3 again, at
        // index 2.
        const SharedPhotoList viewer = f.c->photos();
        await(f.c->loadPhotos());
        QVERIFY(viewer != f.c->photos()); // swapped, never edited in place
        QCOMPARE(viewer->size(), 10);
        QCOMPARE(f.selectedIds(), QList<qint64>{3});
        QVERIFY(f.c->isSelected(f.c->photos()->at(2)));
    }
};

QTEST_MAIN(TestItemPhotoController)
#include "tst_item_photo_controller.moc"
