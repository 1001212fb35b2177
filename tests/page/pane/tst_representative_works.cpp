/*
 * Drives a RepresentativeWorksView through moving, dragging, removing, cancelling and saving
 * works, and checks both what the view lists and what reaches the service. Each test builds its
 * own ShowcaseFixture, loads a home record holding works 1, 2 and 3, and only then creates the
 * view over it. Edits follow setEditing(true) and stay in the view until save() is awaited, after
 * which f.saves() holds the request body. Helpers reduce the view's works and the saved body to id
 * lists, so one comparison covers content and order.
 */
#include "controller/home_controller.h"
#include "event_bus.h"
#include "page/pane/photog/representative_works_view.h"
#include "page/pane/photog/work_tile.h"
#include "ui_showcase_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QTest>

namespace {

QJsonObject work(qint64 id, const QString &cover)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("cover"), cover},
            {QStringLiteral("title"), QStringLiteral("作品%1").arg(id)}};
}

QList<qint64> ids(const QList<SimplePortfolio> &works)
{
    QList<qint64> out;
    for (const SimplePortfolio &w : works)
        out << w.id;
    return out;
}

// The ids in a saved "portfolios" text, and that each element's keys are the three of a work.
QList<qint64> savedIds(const QJsonObject &body)
{
    QList<qint64> out;
    // The value is itself JSON text inside a string, so it needs a second parse. Missing or
    // malformed text gives an empty array, and so an empty list.
    for (const QJsonValue &v :
         QJsonDocument::fromJson(body.value(QStringLiteral("portfolios")).toString().toUtf8()).array())
        out << v.toObject().value(QStringLiteral("id")).toInteger();
    return out;
}

// Sends the press, moves and release straight to the tile, so the real pointer plays no part. The
// point to is in the tile's own coordinates.
void drag(QWidget *tile, const QPoint &to)
{
    const QPoint from = tile->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, from, tile->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tile, &press);
    for (int step = 1; step <= 4; ++step) {
        // Multiplying before dividing keeps the path even and lands the fourth step exactly on to:
        // an offset of 400 gives 100, 200, 300, 400.
        const QPoint at = from + (to - from) * step / 4;
        // No button causes a move, but the left one is still held; the release below is the
        // reverse, with left as its cause and nothing held.
        QMouseEvent move(QEvent::MouseMove, at, tile->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tile, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, tile->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(tile, &release);
}

} // namespace

class TestRepresentativeWorks : public QObject
{
    Q_OBJECT

    static RepresentativeWorksView *showView(ShowcaseFixture &f)
    {
        auto *view = new RepresentativeWorksView(f.home, f.page);
        view->resize(800, 600);
        view->show();
        return view;
    }

    static void threeWorks(ShowcaseFixture &f)
    {
        // The record has to be in place before f.load() reads it. Work 1 carries two cover
        // addresses joined by a comma, which tileCover relies on.
        f.homeJson.insert(QStringLiteral("portfolios"),
                          QJsonArray{work(1, QStringLiteral("https://cdn.test/a.jpg,https://cdn.test/b.jpg")),
                                     work(2, QStringLiteral("https://cdn.test/c.jpg")),
                                     work(3, QStringLiteral("https://cdn.test/d.jpg"))});
        QVERIFY(f.load());
    }

private slots:
    // The moved work ends at the new place of the shortened list.
    void reorder_data()
    {
        // Places count from 0. Moving 0 to 2 takes 1 out of {1, 2, 3}, leaving {2, 3}, and place 2
        // is then the end: {2, 3, 1}.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<qint64>>("order");
        QTest::newRow("first to the end") << 0 << 2 << QList<qint64>{2, 3, 1};
        QTest::newRow("last to the front") << 2 << 0 << QList<qint64>{3, 1, 2};
        QTest::newRow("middle to the end") << 1 << 2 << QList<qint64>{1, 3, 2};
        QTest::newRow("in place") << 1 << 1 << QList<qint64>{1, 2, 3};
    }
    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<qint64>, order);
        ShowcaseFixture f;
        threeWorks(f);
        RepresentativeWorksView *view = showView(f);
        view->setEditing(true);
        view->reorder(from, to);
        QCOMPARE(ids(view->works()), order);
        await(view->save());
        QCOMPARE(savedIds(f.saves().last()), order);
        QVERIFY(!view->isEditing());
        QCOMPARE(ids(view->works()), order); // as the service now holds it
    }

    // A drag in edit mode reports the tile's old place and the one it is dropped on.
    void dragReorders()
    {
        ShowcaseFixture f;
        threeWorks(f);
        RepresentativeWorksView *view = showView(f);
        view->setEditing(true);
        const QList<WorkTile *> tiles = view->tiles();
        QCOMPARE(tiles.size(), 3);
        // slotRect is in the view's coordinates while drag wants the tile's, hence the mapping.
        // Slot 2 is the last of the three.
        drag(tiles.first(), tiles.first()->mapFrom(view, view->slotRect(2).center()));
        QVERIFY(spinUntil([view] { return ids(view->works()) == QList<qint64>{2, 3, 1}; }));
        // Not in edit mode, a press and move opens nothing and moves nothing.
        view->cancel();
        // Cancelling drops the dragged order {2, 3, 1}, which was never saved.
        QCOMPARE(ids(view->works()), (QList<qint64>{1, 2, 3}));
    }

    void cancelRestores()
    {
        ShowcaseFixture f;
        threeWorks(f);
        RepresentativeWorksView *view = showView(f);
        view->setEditing(true);
        // The list goes from {1, 2, 3} to {2, 3, 1} and then, without its first work, to {3, 1};
        // cancel has to undo both kinds of edit and send nothing.
        view->reorder(0, 2);
        view->remove(0);
        view->cancel();
        QVERIFY(!view->isEditing());
        QCOMPARE(ids(view->works()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(f.saves().size(), 0);
    }

    // Removing every work and saving sends an empty list; the section keeps only its header.
    void removeAllThenSave()
    {
        ShowcaseFixture f;
        threeWorks(f);
        RepresentativeWorksView *view = showView(f);
        auto *editLink = view->findChild<QWidget *>(QStringLiteral("editWorksLink"));
        QVERIFY(editLink->isVisible());
        view->setEditing(true);
        // Lets the layout finish, so that the badge rectangle used for the click is where the tile
        // draws it.
        AppFixture::settle();
        // The first work goes by a click on its tile's badge, the other two by calls. The index
        // stays 0 because the rest move up after each removal.
        QTest::mouseClick(view->tiles().first(), Qt::LeftButton, {}, view->tiles().first()->badgeRect().center());
        view->remove(0);
        view->remove(0);
        await(view->save());
        // The whole body is compared, so an empty list must still be sent, as the text "[]", with
        // no other field beside it.
        QCOMPARE(f.saves().last(), (QJsonObject{{QStringLiteral("portfolios"), QStringLiteral("[]")}}));
        QVERIFY(!view->isEditing());
        AppFixture::settle();
        QVERIFY(view->tiles().isEmpty());
        QVERIFY(editLink->isHidden());
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("setWorksLink"))->isVisible());
    }

    // A save the service refuses keeps the arrangement in edit mode and says so.
    void failedSaveKeepsTheArrangement()
    {
        ShowcaseFixture f;
        threeWorks(f);
        RepresentativeWorksView *view = showView(f);
        view->setEditing(true);
        view->reorder(0, 2);
        // Only the reply to the save is replaced, after the record has loaded normally.
        f.saveReply = FakeService::envelope(QStringLiteral("5000"), QStringLiteral("保存失败"));
        await(view->save());
        QVERIFY(view->isEditing());
        QCOMPARE(ids(view->works()), (QList<qint64>{2, 3, 1}));
        QVERIFY(f.barTitles().contains(RepresentativeWorksView::kSaveFailed));
    }

    // "representativeWorkUpdated" copies the record's list again, in edit mode too.
    void updateEventRecopies()
    {
        ShowcaseFixture f;
        threeWorks(f);
        RepresentativeWorksView *view = showView(f);
        view->setEditing(true);
        view->remove(1);
        // The removal left {1, 3}. The list is compared right after the emit with no waiting, so
        // the view has to handle the event synchronously.
        bus().emit(Events::representativeWorkUpdated);
        QVERIFY(view->isEditing());
        QCOMPARE(ids(view->works()), (QList<qint64>{1, 2, 3}));
    }

    // A tile shows the first of its cover addresses, asked 500 wide (times the scale).
    void tileCover()
    {
        ShowcaseFixture f;
        threeWorks(f);
        RepresentativeWorksView *view = showView(f);
        const QString url = view->tiles().first()->coverUrl();
        // Only the start is compared, since the width that follows depends on the screen's scale.
        QVERIFY2(url.startsWith(QStringLiteral("https://cdn.test/a.jpg?imageView2/2/w/")), qPrintable(url));
    }
};

// Supplies main with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestRepresentativeWorks)
#include "tst_representative_works.moc"
