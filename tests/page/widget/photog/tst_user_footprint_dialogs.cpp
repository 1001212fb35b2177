/*
 * Checks that the visitor log and the timeline of one visitor show the records a scripted service
 * returns. Both tests build records with visit, at times set back from the fixture clock, and
 * register the replies before opening a dialog. They then wait for the log to load and let the
 * window settle before they touch cards or tiles. Clicks are judged by the uid of the request that
 * follows.
 */
#include "controller/photog/user_footprint_log.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/photog/footprint_items.h"
#include "page/widget/photog/user_footprint_dialog.h"
#include "sample_json.h"
#include "ui_showcase_fixture.h"

#include <QJsonArray>
#include <QTest>

namespace {

// createTime goes out as a string of digits, unlike the other numbers of the record.
QJsonObject visit(qint64 ms, qint64 source = 1, qint64 userId = 501)
{
    QJsonObject v{{QStringLiteral("photogId"), 10086},
                  {QStringLiteral("user"), SampleJson::user(userId)},
                  {QStringLiteral("targetType"), 1},
                  {QStringLiteral("source"), source},
                  {QStringLiteral("createTime"), QString::number(ms)}};
    // The sharer's id 777 differs from the visitor's default 501, so the uid of a later request
    // tells which of the two was clicked.
    if (source == 3) {
        QJsonObject sharer = SampleJson::user(777);
        sharer.insert(QStringLiteral("nickname"), QStringLiteral("Mia"));
        v.insert(QStringLiteral("sourceUser"), sharer);
    }
    return v;
}

} // namespace

// The two visitor dialogs as they show the log.
class TestUserFootprintDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Days as sections; a click on a card opens that visitor's footprints, a
    // click on the sharing client's name opens the sharer's.
    void logOpensFootprints()
    {
        ShowcaseFixture f;
        const qint64 now = f.app.clock.nowMs();
        // The visits lie almost 30 hours apart, more than a day, so they fall on two dates at
        // whatever hour the clock stands.
        f.service.on("GET", QStringLiteral("/footprint/list"),
                     FakeService::ok(QJsonArray{visit(now - 60'000, 3), visit(now - 30 * 3'600'000LL)}));
        f.service.on("GET", QStringLiteral("/footprint/list/user"), FakeService::ok(QJsonArray()));
        UserFootprintDialog::open();
        auto *log = f.topDialogAs<UserFootprintDialog>();
        QVERIFY(log);
        QVERIFY(spinUntil([log] { return log->log()->printList().size() == 2; }));
        AppFixture::settle();
        // The grid counts cards and not day headings: two visits on two days still make two items.
        QCOMPARE(log->grid()->itemCount(), 2);
        QCOMPARE(log->log()->groupList().size(), 2);
        auto *card = static_cast<FootprintCard *>(log->grid()->itemAt(0));
        QCOMPARE(card->sourceText(), QStringLiteral("来源：Mia的分享"));
        QTest::mouseClick(card, Qt::LeftButton, {}, card->sharerRect().center());
        auto *detail = f.topDialogAs<UserFootprintDetailDialog>();
        QVERIFY(detail);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/footprint/list/user"), 1));
        QCOMPARE(f.service.requests(QStringLiteral("/footprint/list/user")).first().queryValue(QStringLiteral("uid")),
                 QStringLiteral("777"));
        // Waiting for the empty state makes sure the reply has landed before the dialog is closed.
        QVERIFY(spinUntil([detail] { return detail->showsEmpty(); }));
        f.app.nav().pop();
        // This point lies outside the sharer's name, so the card itself takes the click. The count
        // of 2 below includes the request from the first click.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/footprint/list/user"), 2));
        QCOMPARE(f.service.requests(QStringLiteral("/footprint/list/user")).last().queryValue(QStringLiteral("uid")),
                 QStringLiteral("501"));
    }

    // The timeline's line starts at the first visit of all and stops at the
    // last loaded one, across days.
    void timelineEnds()
    {
        ShowcaseFixture f;
        const qint64 now = f.app.clock.nowMs();
        // The first two visits are a minute apart and the third is about two days older, so the
        // two groups hold two tiles and one.
        f.service.on(
            "GET", QStringLiteral("/footprint/list/user"),
            FakeService::ok(QJsonArray{visit(now - 60'000), visit(now - 120'000), visit(now - 50 * 3'600'000LL)}));
        User user;
        user.id = 501;
        user.nickname = QStringLiteral("林小满");
        UserFootprintDetailDialog::open(user);
        auto *detail = f.topDialogAs<UserFootprintDetailDialog>();
        QVERIFY(detail);
        QVERIFY(detail->showsRing());
        QVERIFY(spinUntil([detail] { return !detail->log()->isLoading(); }));
        AppFixture::settle();
        QCOMPARE(detail->log()->groupList().size(), 2);
        const QList<QWidget *> tiles = detail->grid()->items();
        QCOMPARE(tiles.size(), 3);
        const auto *first = static_cast<FootprintTile *>(tiles[0]);
        const auto *middle = static_cast<FootprintTile *>(tiles[1]);
        const auto *last = static_cast<FootprintTile *>(tiles[2]);
        QVERIFY(first->isFirst() && !first->isLast());
        // The middle tile closes its day and the last one opens the next, yet neither carries that
        // end: the ends are judged over the whole list, not per day.
        QVERIFY(!middle->isFirst() && !middle->isLast());
        QVERIFY(last->isLast() && !last->isFirst());
        QCOMPARE(first->text(), QStringLiteral("访问了你的小程序主页"));
    }
};

QTEST_MAIN(TestUserFootprintDialogs)
#include "tst_user_footprint_dialogs.moc"
