/*
 * Checks how a visit is worded, how visits are grouped into days, and how the log of them is
 * paged. The text and grouping tests pass hand-built visits, with times given as local strings, to
 * functions that need neither a log object nor a service. The paging tests run a log against a
 * fake service whose answers are queued before the call that asks for them, then look at the
 * loaded count and at the offsets, limit and visitor id the service received.
 */
#include "controller/photog/user_footprint_log.h"
#include "fake_clock.h"
#include "fake_service.h"
#include "test_env.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

namespace {

qint64 at(const QString &localTime)
{
    // The text has no zone, so it is read as local time, the same zone in which days are cut; the
    // expected labels therefore don't depend on the machine's zone.
    return QDateTime::fromString(localTime, QStringLiteral("yyyy-MM-dd HH:mm")).toMSecsSinceEpoch();
}

UserFootprint visit(qint64 createTime, qint64 targetType = 1, qint64 source = 1)
{
    UserFootprint v;
    v.user.id = 7;
    v.user.nickname = QStringLiteral("林小满");
    v.targetType = targetType;
    v.source = source;
    v.createTime = createTime;
    return v;
}

QJsonArray page(int n, qint64 from = 1'700'000'000'000)
{
    QJsonArray out;
    // Rows run from newest to oldest, one minute apart: the last of page(20) lies 19 minutes, or
    // 1,140,000 ms, before from.
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("photogId"), 10086},
                               {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), 7},
                                                                    {QStringLiteral("avatar"), QStringLiteral("a")},
                                                                    {QStringLiteral("nickname"), QStringLiteral("n")}}},
                               {QStringLiteral("targetType"), 1},
                               {QStringLiteral("source"), 1},
                               {QStringLiteral("createTime"), from - i * 60'000}});
    return out;
}

} // namespace

class TestUserFootprintLog : public QObject
{
    Q_OBJECT

private slots:
    // Days are whole local dates: "昨天" is the date before today's, and the
    // same month and day of another year is that year's date, never "今天".
    void dayLabels_data()
    {
        QTest::addColumn<QString>("visit");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("label");
        QTest::newRow("earlier today") << "2024-03-05 00:00"
                                       << "2024-03-05 23:59"
                                       << "今天";
        // Two minutes apart, yet on different dates, so elapsed hours must not decide the label.
        QTest::newRow("23:59 yesterday seen at 00:01") << "2024-03-04 23:59"
                                                       << "2024-03-05 00:01"
                                                       << "昨天";
        QTest::newRow("two days ago") << "2024-03-03 12:00"
                                      << "2024-03-05 09:00"
                                      << "03-03";
        // The dates are one day apart, and that outweighs the change of year, which would
        // otherwise bring out the full date.
        QTest::newRow("new year's eve seen on new year's day") << "2023-12-31 22:00"
                                                               << "2024-01-01 08:00"
                                                               << "昨天";
        // Within the current year, month and day are enough; a date of another year that is not
        // yesterday gets the year in front.
        QTest::newRow("earlier this year") << "2024-01-02 08:00"
                                           << "2024-03-05 09:00"
                                           << "01-02";
        QTest::newRow("same day a year ago") << "2023-03-05 10:00"
                                             << "2024-03-05 10:00"
                                             << "2023-03-05";
        QTest::newRow("late last year") << "2023-11-20 10:00"
                                        << "2024-03-05 10:00"
                                        << "2023-11-20";
    }
    void dayLabels()
    {
        QFETCH(QString, visit);
        QFETCH(QString, now);
        QFETCH(QString, label);
        QCOMPARE(FootprintText::dayLabel(at(visit), at(now)), label);
    }

    // A visit joins the day of its own date, wherever that day stands; a
    // visit of the same month and day a year before starts a day of its own.
    void groupsByDate()
    {
        // Visit 3 comes after one of 4 March and still joins 5 March, so the days hold 0, 1, 3,
        // then 2, then 4. A day stands where its first visit appeared. It holds indexes into the
        // list and not the visits themselves, so it has meaning only beside the list it was built
        // from.
        const QList<UserFootprint> list{visit(at("2024-03-05 10:00")), visit(at("2024-03-05 08:00")),
                                        visit(at("2024-03-04 23:59")), visit(at("2024-03-05 07:00")),
                                        visit(at("2023-03-05 09:00"))};
        const QList<FootprintDay> days = UserFootprintLog::group(list);
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[0].date, QDate(2024, 3, 5));
        QCOMPARE(days[0].visits, (QList<int>{0, 1, 3}));
        QCOMPARE(days[1].date, QDate(2024, 3, 4));
        QCOMPARE(days[2].date, QDate(2023, 3, 5));
        QCOMPARE(days[2].visits, QList<int>{4});
    }

    void visitTexts_data()
    {
        QTest::addColumn<qint64>("targetType");
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("timeline");
        // The line has the time, the phrase and the target with spaces between; the timeline has
        // neither the time nor those spaces. A target with a title adds it in 《》.
        QTest::newRow("home") << qint64(1) << false << "09:30 访问了你的 小程序主页"
                              << "访问了你的小程序主页";
        QTest::newRow("package") << qint64(2) << true << "09:30 访问了你的 套系《森系写真》"
                                 << "访问了你的套系《森系写真》";
        QTest::newRow("portfolio list") << qint64(5) << false << "09:30 访问了你的 作品列表页"
                                        << "访问了你的作品列表页";
        // The visiting phrase is empty for types 6 and 7 but its separator remains, hence two
        // spaces after the time.
        QTest::newRow("reservation") << qint64(6) << false << "09:30  发起了预约"
                                     << "发起了预约";
        QTest::newRow("cancelled") << qint64(7) << false << "09:30  取消了预约"
                                   << "取消了预约";
        // Unknown types still give a text: 0 keeps the visiting phrase with nothing after it,
        // while 8 has neither phrase nor target, which leaves the time with two spaces and an
        // empty timeline.
        QTest::newRow("unknown low") << qint64(0) << false << "09:30 访问了你的 "
                                     << "访问了你的";
        QTest::newRow("unknown high") << qint64(8) << false << "09:30  "
                                      << "";
    }
    void visitTexts()
    {
        QFETCH(qint64, targetType);
        QFETCH(bool, withTarget);
        QFETCH(QString, line);
        QFETCH(QString, timeline);
        UserFootprint v = visit(at("2024-03-05 09:30"), targetType);
        if (withTarget)
            v.target = FootTarget{3, QStringLiteral("森系写真")};
        QCOMPARE(FootprintText::visitLine(v), line);
        QCOMPARE(FootprintText::timelineLine(v), timeline);
    }

    void sourceTexts()
    {
        QCOMPARE(FootprintText::sourceText(1), QStringLiteral("直接访问"));
        QCOMPARE(FootprintText::sourceText(2), QStringLiteral("摄影师分享"));
        QCOMPARE(FootprintText::sourceText(3), QString());
        QCOMPARE(FootprintText::sourceText(9), QString());
    }

    // A first page of any length leaves paging on; a further page of 20 keeps
    // it, one of 19 ends it. Pages are asked at the count loaded.
    void paging_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("more");
        // With 5 then 20 the log holds 25 and goes on; with 5 then 19 it holds 24 and stops. The
        // second request goes out at offset 5, the count loaded, and not at 20, the page size.
        QTest::newRow("short first page, then 20") << 5 << 20 << true;
        QTest::newRow("short first page, then 19") << 5 << 19 << false;
        QTest::newRow("short first page, then none") << 5 << 0 << false;
        QTest::newRow("full pages") << 20 << 20 << true;
    }
    void paging()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, more);
        TestEnv env;
        FakeClock clock;
        clock.install();
        FakeService service;
        QVERIFY(service.start());
        env.useService(service);
        // The two one-time answers are used in the order queued, so the first goes to loadData()
        // and the second to loadMore(). The second starts at a much earlier time, which keeps its
        // rows older than those of the first page.
        service.once("GET", QStringLiteral("/footprint/list"), FakeService::ok(page(first)));
        service.once("GET", QStringLiteral("/footprint/list"), FakeService::ok(page(second, 1'600'000'000'000)));

        UserFootprintLog log;
        await(log.loadData());
        QCOMPARE(log.printList().size(), first);
        QVERIFY(log.hasMore());
        await(log.loadMore());
        QCOMPARE(log.printList().size(), first + second);
        QCOMPARE(log.hasMore(), more);
        const auto asked = service.requests(QStringLiteral("/footprint/list"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].queryValue(QStringLiteral("offset")), QStringLiteral("0"));
        QCOMPARE(asked[1].queryValue(QStringLiteral("offset")), QString::number(first));
        QCOMPARE(asked[1].queryValue(QStringLiteral("limit")), QStringLiteral("20"));
        // Once ended, reaching the end asks nothing more.
        if (!more) {
            await(log.loadMore());
            QCOMPARE(service.count(QStringLiteral("/footprint/list")), 2);
        }
    }

    // One further page at a time; one visitor's log asks by that visitor.
    void oneFurtherPageAtATime()
    {
        TestEnv env;
        FakeClock clock;
        clock.install();
        FakeService service;
        QVERIFY(service.start());
        env.useService(service);
        service.on("GET", QStringLiteral("/footprint/list/user"), FakeService::ok(page(20)));
        UserFootprintLog log(501);
        await(log.loadData());
        QVERIFY(!log.isLoading());
        // Queued only after loadData(), or the first page would take the held answer and the await
        // on it could not end.
        service.once("GET", QStringLiteral("/footprint/list/user"), FakeService::held(FakeService::ok(page(20))));
        // launch() starts the page without waiting for it, so the test can go on while the reply
        // is held. The second loadMore() ends with no request of its own, which is why it can be
        // awaited before release(). The held 20 rows then arrive once: 40 in all, not 60.
        auto first = launch(log.loadMore());
        QVERIFY(service.waitForRequests(QStringLiteral("/footprint/list/user"), 2));
        QVERIFY(log.isLoadingMore());
        await(log.loadMore());
        QCOMPARE(service.count(QStringLiteral("/footprint/list/user")), 2);
        QVERIFY(service.release());
        QVERIFY(spinUntil([&] { return first->has_value(); }));
        QCOMPARE(log.printList().size(), 40);
        QCOMPARE(service.requests(QStringLiteral("/footprint/list/user"))[1].queryValue(QStringLiteral("uid")),
                 QStringLiteral("501"));
    }
};

QTEST_MAIN(TestUserFootprintLog)
#include "tst_user_footprint_log.moc"
