// The wallet's order pages, filters and their generations, withdrawals and
// the spreadsheet export, over the scripted service.

#include "business_samples.h"
#include "controller/controller_registry.h"
#include "controller/wallet/order_export.h"
#include "controller/wallet/wallet_controller.h"
#include "fake_clock.h"
#include "recording_shell.h"
#include "service/http_client.h"
#include "service/withdraw_keeper.h"
#include "service_fixture.h"
#include "xlsx_read.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using Samples::projectOrder;
using Samples::with;

// Lets QTest::addColumn and QFETCH carry a whole scripted reply, or a withdrawal's outcome, as a
// column of a data table.
Q_DECLARE_METATYPE(FakeService::Reply)
Q_DECLARE_METATYPE(WithdrawOutcome)

namespace {

// A fixed 24 hours in milliseconds. It is 64-bit because 30 * kDay is 2,592,000,000, which is more
// than a 32-bit int can hold.
constexpr qint64 kDay = 86'400'000;
const QString kList = QStringLiteral("/project/order/list");

// The total is a count of pages, not of orders: with a total of 2 the paging tests stop at page 2
// and the export asks for two pages, however many orders the list holds.
FakeService::Reply page(qint64 total, const QJsonArray &orders)
{
    return FakeService::ok(QJsonObject{{"total", total}, {"list", orders}});
}

// Ids are the prefix and the index, so orders(3) gives "o0", "o1" and "o2". Tests lean on this to
// name a row, and use a prefix of their own to tell one reply from another.
QJsonArray orders(int n, const QString &prefix = QStringLiteral("o"))
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(projectOrder(prefix + QString::number(i)));
    return out;
}

// Reads the date in the machine's own time zone, as the QDateTime values given to the filters are
// read, so the expected milliseconds agree with the sent ones in whatever zone the test runs.
qint64 localMs(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toMSecsSinceEpoch();
}

// What an export runs beside: the clock at `nowMs`, the shell it tells,
// and the sheet's place in a folder of its own. At its end the clock's
// pending single shots run.
struct ExportDesk
{
    explicit ExportDesk(qint64 nowMs)
        : clock(nowMs)
    {
        clock.install();
    }
    // The body runs before the members are destroyed, so a pending single shot that reaches for
    // the shell or the folder still finds it there.
    ~ExportDesk() { clock.finishSingleShots(); }
    ExportDesk(const ExportDesk &) = delete;
    ExportDesk &operator=(const ExportDesk &) = delete;

    FakeClock clock;
    RecordingShell shell;
    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order of declaration, and this one asks
    // dir for its path.
    QString path = dir.filePath(QStringLiteral("收账明细.xlsx"));
};

} // namespace

// A test first scripts the replies, then makes the controller, then compares what the service was
// sent with what the controller, the shell and the sheet show. Qt Test runs init() and cleanup()
// around each data row too, so a row starts with a new widget and an empty controller registry.
class TestWalletController : public QObject
{
    Q_OBJECT

    ServiceFixture f;
    // The widget the controller is built on. It has to outlive the controller, which is why
    // cleanup() empties the registry before resetting it.
    std::unique_ptr<QWidget> view;

    // The registry takes ownership, and the pointer is good until cleanup() clears it. The first
    // page is already being loaded when this returns, so the reply for it must be scripted
    // beforehand.
    WalletController *make()
    {
        return ControllerRegistry::instance().put(std::make_unique<WalletController>(view.get()));
    }
    // There must be a request already, since constLast() needs a list that is not empty. Wait for
    // the request before asking for its body.
    QJsonObject lastListBody() const { return f.service->requests(kList).constLast().json(); }
    // The wallet over an empty first page, loaded; null when it did not load.
    WalletController *madeOverNoOrders()
    {
        f.service->on("POST", kList, page(0, {}));
        WalletController *c = make();
        // A failed wait is handed back as null because QVERIFY returns without a value and so
        // cannot stand in a function that gives one. Callers put QVERIFY on the pointer instead.
        return spinUntil([&] { return !c->isLoading(); }) ? c : nullptr;
    }
    // The bodies of the export's list requests (the list's own ask for a page of less).
    QList<QJsonObject> exportRequests() const
    {
        QList<QJsonObject> sent;
        for (const auto &r : f.service->requests(kList)) {
            // The size tells the two kinds of request apart on their common path: the list asks
            // for 20 orders, the export for 99999.
            if (r.json().value("size").toInt() == 99999)
                sent << r.json();
        }
        return sent;
    }

private slots:
    void init()
    {
        QVERIFY(f.start());
        view = std::make_unique<QWidget>();
    }
    void cleanup()
    {
        // The controllers go first, while their widget and the service are still there. Qt Test
        // calls cleanup() after a failed test as well, so a check that returns early leaves no
        // controller to the next one.
        ControllerRegistry::instance().clear();
        view.reset();
        f.stop();
    }

    // Follows one controller through its filters. A filter change sends a request of its own at
    // once, always from page 1, and the body carries just the filters that are set.
    void firstPageThenFiltersAsChosen()
    {
        f.service->on("POST", kList, page(3, orders(2)));
        WalletController *c = make();
        QVERIFY(c->isLoading());
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        // Nothing but the page and its size on the first load.
        QCOMPARE(lastListBody(), (QJsonObject{{"pageNum", 1}, {"size", 20}}));
        QCOMPARE(c->pageNum(), 1);
        QCOMPARE(c->total(), 3);
        QCOMPARE(c->orderList().size(), 2);

        // Status 0 is a choice like the others and has to be sent. Leaving the status out is the
        // job of kAllStatuses, tried further down.
        c->changeStatusWithdraw(0);
        QVERIFY(f.service->waitForRequests(kList, 2));
        QCOMPARE(lastListBody().value("statusWithdraw").toInt(), 0);
        // An end before the start goes out as chosen.
        c->changeStartTime(QDateTime(QDate(2023, 6, 10), QTime(0, 0)));
        c->changeEndTime(QDateTime(QDate(2023, 6, 1), QTime(23, 59, 59)));
        // The first load, the status and the two times make four requests. Waiting for the fourth
        // makes sure that the last body holds both times.
        QVERIFY(f.service->waitForRequests(kList, 4));
        QCOMPARE(lastListBody(), (QJsonObject{{"pageNum", 1},
                                              {"size", 20},
                                              {"statusWithdraw", 0},
                                              {"startTime", localMs(2023, 6, 10)},
                                              {"endTime", localMs(2023, 6, 1, 23, 59, 59)}}));
        c->changeStatusWithdraw(WalletController::kAllStatuses);
        QVERIFY(f.service->waitForRequests(kList, 5));
        QVERIFY(!lastListBody().contains("statusWithdraw"));

        // Refreshing clears every filter.
        await(c->refreshData());
        // Comparing the whole body shows that the cleared filters are gone as keys, not sent along
        // as empty values.
        QCOMPARE(lastListBody(), (QJsonObject{{"pageNum", 1}, {"size", 20}}));
        QVERIFY(!c->startTime() && !c->endTime());
        QCOMPARE(c->statusWithdraw(), WalletController::kAllStatuses);
    }

    // The column pageNum is the page the controller reports after the load, which can differ from
    // the one requested. An empty page 1 leaves it at 0, so with a total of 2 the next page is 0 +
    // 1 = 1 and there is none before it.
    void pagingFollowsThePageCount_data()
    {
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("shown"); // orders on the page
        QTest::addColumn<qint64>("pageNum");
        QTest::addColumn<int>("next"); // the page "下一页" asks for, 0: none
        QTest::addColumn<int>("prev");
        QTest::newRow("nothing at all") << qint64(1) << qint64(0) << 0 << qint64(0) << 0 << 0;
        QTest::newRow("an empty page of 2") << qint64(1) << qint64(2) << 0 << qint64(0) << 1 << 0;
        QTest::newRow("the last page") << qint64(2) << qint64(2) << 3 << qint64(2) << 0 << 1;
        // Page 3 of 2 is kept as the current page: nothing follows it, and going back asks for 3 -
        // 1 = 2.
        QTest::newRow("a page beyond the count") << qint64(3) << qint64(2) << 1 << qint64(3) << 0 << 2;
    }
    void pagingFollowsThePageCount()
    {
        QFETCH(qint64, requested);
        QFETCH(qint64, total);
        QFETCH(int, shown);
        QFETCH(qint64, pageNum);
        QFETCH(int, next);
        QFETCH(int, prev);
        f.service->on("POST", kList, page(total, orders(shown)));
        WalletController *c = make();
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        // The requested page is loaded afresh for each direction, because the step forward may
        // have moved the controller to another page.
        for (const bool forward : {true, false}) {
            await(c->loadOrderList(requested));
            QCOMPARE(c->pageNum(), pageNum);
            // Taken after the load has ended, so a request counted beyond this number comes from
            // the step itself.
            const int before = f.service->count(kList);
            forward ? c->toNextPage() : c->toPrePage();
            const int asked = forward ? next : prev;
            if (asked) {
                QVERIFY(f.service->waitForRequests(kList, before + 1));
                QCOMPARE(lastListBody().value("pageNum").toInt(), asked);
                // The step's own load must be over before the next round begins, or its reply
                // could mix with that round's load.
                QVERIFY(spinUntil([&] { return !c->isLoading(); }));
            } else {
                // Where no page is due the step must not even begin to load, which is seen at once
                // without waiting for a request that should not come.
                QVERIFY(!c->isLoading());
                QCOMPARE(f.service->count(kList), before);
            }
        }
    }

    // Two loads overlap and the older one is answered last. Its reply must change neither the
    // orders, nor the total, nor the loading state that the newer load has set.
    void aLaterLoadOwnsTheList()
    {
        f.service->on("POST", kList, page(1, orders(1, "first")));
        WalletController *c = make();
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        // The all-orders page is slow; the "待收账" one comes first.
        f.service->once("POST", kList, FakeService::held(page(5, orders(4, "all"))));
        // One-time replies are used up in the order they were set: the first request meets the
        // held one, the second this one.
        f.service->once("POST", kList, page(1, orders(1, "open")));
        c->changeStatusWithdraw(WalletController::kAllStatuses);
        // The first request has to reach the service before the filter changes again. Otherwise
        // the two could arrive in the other order and the held reply would go to the wrong one.
        QVERIFY(f.service->waitForRequests(kList, 2));
        c->changeStatusWithdraw(0);
        // Loading ends with the newer reply although the older request is still open.
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        QCOMPARE(c->orderList().constFirst().id, QStringLiteral("open0"));
        QVERIFY(f.service->release(kList));
        QVERIFY(f.service->heldCount() == 0);
        // Gives the released reply time to arrive. Without this wait the checks below could run
        // before it had a chance to overwrite the list.
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(c->orderList().size(), 1);
        QCOMPARE(c->orderList().constFirst().id, QStringLiteral("open0"));
        QCOMPARE(c->total(), 1);
        QVERIFY(!c->isLoading());
    }

    // An order that cannot be read is left out of the page and said, as the
    // other lists say it; the page still counts as the page sent.
    void unreadableOrdersOfAPageAreSaid_data()
    {
        QTest::addColumn<QJsonArray>("sent");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<qint64>("pageNum");
        // An Undefined value takes the key out of a QJsonObject, so this order arrives with no
        // payTime at all.
        const QJsonValue broken = with(projectOrder("x"), "payTime", QJsonValue::Undefined);
        QTest::newRow("all read") << orders(2) << 2 << QStringList() << qint64(1);
        QTest::newRow("one of three") << QJsonArray{projectOrder("a"), broken, projectOrder("b")} << 2
                                      << QStringList{QStringLiteral("有 1 条记录无法读取，未显示")} << qint64(1);
        // No order is shown, yet the page number is 1 and not 0 as after an empty page: what
        // counts is that the service sent entries, not that they could be read.
        QTest::newRow("none, and a value that is no order")
            << QJsonArray{broken, 12} << 0 << QStringList{QStringLiteral("有 2 条记录无法读取，未显示")} << qint64(1);
    }
    void unreadableOrdersOfAPageAreSaid()
    {
        QFETCH(QJsonArray, sent);
        QFETCH(int, shown);
        QFETCH(QStringList, told);
        QFETCH(qint64, pageNum);
        RecordingShell shell;
        f.service->on("POST", kList, page(2, sent));
        WalletController *c = make();
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        QCOMPARE(c->orderList().size(), shown);
        QCOMPARE(shell.titles(), told);
        QCOMPARE(c->pageNum(), pageNum);
    }

    // The sheet leaves out what the list leaves out, and says so after the
    // export; a page of nothing but such orders does not end the window.
    void unreadableOrdersAreLeftOutOfTheSheetAndSaid()
    {
        // With no day chosen the export covers the 30 days up to this clock, which is one window.
        // The two requests expected below are therefore two pages of the same window.
        ExportDesk desk(localMs(2023, 12, 20, 8));
        WalletController *c = madeOverNoOrders();
        QVERIFY(c);
        const QJsonValue broken = with(projectOrder("x"), "payTime", QJsonValue::Undefined);
        f.service->setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kList || r.json().value("size").toInt() != 99999)
                return std::nullopt;
            // The first page has two entries and no readable order. The export has to go on by the
            // page count of 2 and not take the lack of rows for the end.
            if (r.json().value("pageNum").toInt() == 1)
                return page(2, QJsonArray{broken, broken});
            // One readable order and a bare string. With the two broken orders of page 1 that
            // makes 3 entries left out and 1 exported.
            return page(2, QJsonArray{projectOrder("o2"), QJsonValue("o3")});
        });
        await(c->exportExcel(desk.path));
        QList<int> pages;
        for (const QJsonObject &sent : exportRequests())
            pages << sent.value("pageNum").toInt();
        QCOMPARE(pages, (QList<int>{1, 2}));
        const auto sheet = readXlsx(desk.path);
        QVERIFY(sheet);
        // The heading and the single readable order.
        QCOMPARE(sheet->rows.size(), 2);
        QCOMPARE(desk.shell.titles(),
                 (QStringList{QStringLiteral("已导出"), QStringLiteral("有 3 条记录无法读取，未导出")}));
        QVERIFY(desk.shell.notices.constFirst().content.endsWith(QStringLiteral("共 1 条")));
    }

    // Done only on "0000" and true; "0005" tells the order was taken before
    // (an earlier request), which the row and the figures follow as well.
    void withdrawIsDoneOnlyOnCodeAndTrue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<WithdrawOutcome>("outcome");
        QTest::addColumn<QString>("told"); // title|content
        const QString done = QStringLiteral("收账成功|款项将在24小时内到账");
        const QString failed = QStringLiteral("收账失败|该订单已收账");
        QTest::newRow("0000 and true") << "0000" << QJsonValue(true) << WithdrawOutcome::Done << done;
        QTest::newRow("0000 and false") << "0000" << QJsonValue(false) << WithdrawOutcome::Refused << failed;
        QTest::newRow("0000 without data")
            << "0000" << QJsonValue(QJsonValue::Undefined) << WithdrawOutcome::Refused << failed;
        // The data says true, but the code is not "0000", so the withdrawal is refused: both have
        // to agree.
        QTest::newRow("refused") << "0006" << QJsonValue(true) << WithdrawOutcome::Refused << failed;
        // Here the service's message is the title itself and the content is empty, hence nothing
        // after the bar.
        QTest::newRow("taken already") << "0005" << QJsonValue(QJsonValue::Undefined) << WithdrawOutcome::Taken
                                       << QStringLiteral("该订单已收账|");
    }
    void withdrawIsDoneOnlyOnCodeAndTrue()
    {
        QFETCH(QString, code);
        QFETCH(QJsonValue, data);
        QFETCH(WithdrawOutcome, outcome);
        QFETCH(QString, told);
        // Done and Taken both mean that the money of this order has been withdrawn, so the signal,
        // the row and the kept state are expected to be the same for them.
        const bool taken = outcome == WithdrawOutcome::Done || outcome == WithdrawOutcome::Taken;
        RecordingShell shell;
        QSignalSpy withdrawn(&WithdrawKeeper::instance(), &WithdrawKeeper::withdrawn);
        f.service->on("POST", kList, page(1, orders(3)));
        f.service->on("POST", "/project/order/withdraw", FakeService::envelope(code, "该订单已收账", data));
        WalletController *c = make();
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        QWidget dialog;
        // A copy of the middle order, "o1". The list's own row changes during the call, and the
        // row before it shows that no neighbour is changed along with it.
        const ProjectOrder order = c->orderList().at(1);
        const int pages = f.service->count(kList);
        QCOMPARE(await(c->withdraw(order, 2, &dialog)), outcome);
        QCOMPARE(f.service->count(kList), pages); // a refusal is no lost reply: the orders are not read again
        QCOMPARE(f.service->requests("/project/order/withdraw").constLast().json(),
                 (QJsonObject{{"orderId", "o1"}, {"payWay", 2}}));
        QCOMPARE(shell.loadingShown, 1);
        // The loading sign is taken down once on each outcome, refusals included.
        QCOMPARE(shell.loadingHidden, 1);
        QCOMPARE(shell.texts(), QStringList{told});
        QCOMPARE(withdrawn.size(), taken ? 1 : 0);
        QCOMPARE(c->orderList().at(1).statusWithdraw, taken ? 1 : 0);
        QCOMPARE(c->orderList().at(0).statusWithdraw, 0);
        // After a refusal the order is free again, so it can be asked for once more.
        QCOMPARE(WalletController::withdrawState("o1"), taken ? WithdrawState::Done : WithdrawState::Free);
    }

    // The order handed over need not be among those shown. The signal is still sent once for its
    // listeners, and the orders on the page, which have other ids, keep their status.
    void aWithdrawnOrderOffThePageStillUpdatesThePhotographer()
    {
        RecordingShell shell;
        QSignalSpy withdrawn(&WithdrawKeeper::instance(), &WithdrawKeeper::withdrawn);
        f.service->on("POST", kList, page(1, orders(2)));
        f.service->on("POST", "/project/order/withdraw", FakeService::ok(true));
        WalletController *c = make();
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        QWidget dialog;
        QCOMPARE(await(c->withdraw(ProjectOrder{.id = QStringLiteral("elsewhere")}, 1, &dialog)),
                 WithdrawOutcome::Done);
        QCOMPARE(withdrawn.size(), 1);
        for (const ProjectOrder &o : c->orderList())
            QCOMPARE(o.statusWithdraw, 0);
    }

    // Bounds are listed flat, as start and end of one window after another. A window spans at most
    // 30 days and the next begins 1 ms after it, so that an order paid on a boundary falls into
    // one window and not two. From May 1 the windows end at +30 days and at +60 days + 1 ms, and
    // the third is cut at the chosen end on June 30.
    void exportWindows_data()
    {
        QTest::addColumn<qint64>("start"); // -1: not chosen
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QList<qint64>>("bounds"); // start, end of each window
        const qint64 may1 = localMs(2023, 5, 1);
        // The same moment that the test passes to plan() as now; the two must be changed together.
        const qint64 now = localMs(2023, 12, 13, 9, 5);
        QTest::newRow("two months: the first window ends 30 days in")
            << may1 << localMs(2023, 6, 30, 23, 59, 59)
            << QList<qint64>{may1,
                             may1 + 30 * kDay,
                             may1 + 30 * kDay + 1,
                             may1 + 60 * kDay + 1,
                             may1 + 60 * kDay + 2,
                             localMs(2023, 6, 30, 23, 59, 59)};
        QTest::newRow("ten days: one window")
            << may1 << localMs(2023, 5, 10, 23, 59, 59) << QList<qint64>{may1, localMs(2023, 5, 10, 23, 59, 59)};
        QTest::newRow("a start alone runs to now")
            << localMs(2023, 11, 20) << qint64(-1) << QList<qint64>{localMs(2023, 11, 20), now};
        QTest::newRow("no day: the 30 days up to now")
            << qint64(-1) << qint64(-1) << QList<qint64>{now - 30 * kDay, now};
        // The two days are neither swapped nor dropped: they make one window whose end lies before
        // its start.
        QTest::newRow("an end before the start, as chosen")
            << localMs(2023, 6, 10) << localMs(2023, 6, 1) << QList<qint64>{localMs(2023, 6, 10), localMs(2023, 6, 1)};
    }
    void exportWindows()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QList<qint64>, bounds);
        // Turns the table's -1 back into a time that was not chosen.
        const auto opt = [](qint64 v) { return v < 0 ? std::nullopt : std::optional<qint64>(v); };
        const OrderExport::Plan p = OrderExport::plan(opt(start), opt(end), localMs(2023, 12, 13, 9, 5));
        QList<qint64> got;
        for (const OrderExport::Range &w : p.windows)
            got << w.start << w.end;
        QCOMPARE(got, bounds);
        // The whole range runs from the first window's start to the last window's end, without the
        // cuts between them.
        QCOMPARE(p.whole.start, bounds.first());
        QCOMPARE(p.whole.end, bounds.last());
    }

    // Follows an export from the chosen days to the cells: two windows, three requests, three rows
    // below the heading.
    void exportWritesEveryWindowAndPageAsText()
    {
        ExportDesk desk(localMs(2023, 7, 1, 8));
        WalletController *c = madeOverNoOrders();
        QVERIFY(c);
        // May's window has two pages; June's one. Each order names its window and page.
        f.service->setHandler([](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kList || r.json().value("size").toInt() != 99999)
                return std::nullopt;
            const QJsonObject body = r.json();
            // Only the first window starts exactly at the chosen May 1; the second starts 1 ms
            // into May 31 and is answered as June's.
            const bool may = body.value("startTime").toInteger() == localMs(2023, 5, 1);
            const int pageNum = body.value("pageNum").toInt();
            QJsonObject order = projectOrder(QStringLiteral("%1-%2").arg(may ? "may" : "june").arg(pageNum));
            // The service sends the time of payment as a string of milliseconds, which the sheet
            // has to show as local date and minute.
            order = with(order, "payTime", QString::number(localMs(2023, may ? 5 : 6, 13, 9, 5)));
            if (!may) {
                order = with(order, "type", "4");
                order = with(order, "statusWithdraw", 2);
                // Amounts come in hundredths: 1990 is written as 19.9, without the closing zero.
                order = with(order, "amount", 1990);
            }
            return page(may ? 2 : 1, QJsonArray{order});
        });
        c->changeStartTime(QDateTime(QDate(2023, 5, 1), QTime(0, 0)));
        c->changeEndTime(QDateTime(QDate(2023, 6, 20), QTime(23, 59, 59)));
        // Both filter changes load the list again. The export starts after these loads, so they do
        // not run beside it.
        QVERIFY(spinUntil([&] { return !c->isLoading(); }));
        await(c->exportExcel(desk.path));

        const QList<QJsonObject> sent = exportRequests();
        // Pages 1 and 2 of the first window, then page 1 of the second.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).value("endTime").toInteger(), localMs(2023, 5, 31)); // start + 2,592,000,000 ms
        QCOMPARE(sent.at(1).value("pageNum").toInt(), 2);
        QCOMPARE(sent.at(2).value("startTime").toInteger(), localMs(2023, 5, 31) + 1);
        // Thirty days from May 31 would reach June 30, so the second window is cut at the chosen
        // end.
        QCOMPARE(sent.at(2).value("endTime").toInteger(), localMs(2023, 6, 20, 23, 59, 59));

        const auto sheet = readXlsx(desk.path);
        QVERIFY(sheet);
        QCOMPARE(sheet->sheetName, QStringLiteral("2023-05-01至2023-06-20"));
        QCOMPARE(sheet->rows.size(), 4);
        QCOMPARE(sheet->rows.at(0), (QStringList{"项目", "类型", "支付时间", "金额", "状态"}));
        QCOMPARE(sheet->rows.at(1),
                 (QStringList{"王先生婚礼", "底片下载收入", "2023-05-13 09:05", "123.45", "待收账"}));
        // A kind this program does not know leaves B empty; status 2 counts as withdrawn.
        QCOMPARE(sheet->rows.at(3), (QStringList{"王先生婚礼", "", "2023-06-13 09:05", "19.9", "已收账"}));
        QCOMPARE(desk.shell.titles(), QStringList{QStringLiteral("已导出")});
        QVERIFY(desk.shell.notices.constFirst().content.contains(QStringLiteral("2023-05-01至2023-06-20")));
        QCOMPARE(desk.shell.loadingShown, desk.shell.loadingHidden);
        QVERIFY(!c->isExporting());
    }

    // Nothing but a whole page makes a file: a failed request, a reply cut
    // short among its orders or a folder that takes no file all say so, leave
    // no part file behind and leave the file that was there as it was.
    void aFailedExportSaysSoAndLeavesTheOldFile_data()
    {
        QTest::addColumn<FakeService::Reply>("reply");
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<QString>("message"); // empty: any
        // Long enough to come in many pieces.
        const FakeService::Reply many = page(1, orders(3000));
        QTest::newRow("the request fails") << FakeService::status(500) << false << QStringLiteral("系统繁忙");
        // The folder "gone" is not made, so the reply is good and it is the writing that fails.
        // The wording may depend on the system and is left open.
        QTest::newRow("the folder is gone") << page(1, QJsonArray{projectOrder()}) << true << QString();
        // Cut at two thirds of the body, when many orders have already come in whole. They must
        // not end up in a file.
        QTest::newRow("the reply is cut short among the orders")
            << FakeService::cutShort(many, many.body.size() * 2 / 3) << false << QStringLiteral("网络不佳");
        // The last byte alone is missing: every order has arrived, but the reply is not complete
        // and still counts as failed.
        QTest::newRow("the reply stops just before its end")
            << FakeService::cutShort(many, many.body.size() - 1) << false << QStringLiteral("网络不佳");
    }
    void aFailedExportSaysSoAndLeavesTheOldFile()
    {
        QFETCH(FakeService::Reply, reply);
        QFETCH(bool, folderGone);
        QFETCH(QString, message);
        RecordingShell shell;
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("old.xlsx"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        // Closing writes the three bytes out, so the old file is complete on disk before the
        // export begins.
        old.close();
        if (folderGone)
            path = dir.filePath(QStringLiteral("gone/new.xlsx"));
        WalletController *c = madeOverNoOrders();
        QVERIFY(c);
        // Set after the first page has loaded, so that this reply meets the export and not the
        // list's own load.
        f.service->on("POST", kList, reply);
        await(c->exportExcel(path));
        QCOMPARE(shell.titles(), QStringList{QStringLiteral("导出失败")});
        QVERIFY(!shell.notices.constFirst().content.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(shell.notices.constFirst().content, message);
        QCOMPARE(shell.loadingShown, shell.loadingHidden);
        QVERIFY(!c->isExporting());
        // Hidden files are listed too, since a part file whose name begins with a dot would
        // otherwise go unseen.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // The export's request goes out once. Held, it leaves nothing at the
    // chosen place until the whole reply is in and written; lost, it is not
    // sent again (the service may be answering it) and no file is made.
    void theExportAsksOnce_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::newRow("the reply held, then given") << false;
        QTest::newRow("the reply lost") << true;
    }
    void theExportAsksOnce()
    {
        QFETCH(bool, lost);
        ExportDesk desk(localMs(2023, 12, 13, 10));
        WalletController *c = madeOverNoOrders();
        QVERIFY(c);
        // Forgets the list's first load, so the counts from here on are the export's requests
        // alone.
        f.service->clearRequests();
        f.service->on("POST", kList, lost ? FakeService::silence() : FakeService::held(page(1, orders(3000))));
        // Started without waiting for its end, so that the state in the middle of the export can
        // be looked at; done receives a value once it has finished.
        const auto done = launch(c->exportExcel(desk.path));
        QVERIFY(f.service->waitForRequests(kList, 1));
        QVERIFY(c->isExporting());
        // Lists plain files alone, so a hidden part file would be allowed while the export runs.
        // After a lost reply the hidden ones are checked as well.
        QCOMPARE(QDir(desk.dir.path()).entryList(QDir::Files), QStringList());
        if (lost) {
            // Moves the fake clock 1 ms past the client's timeout, so the request gives up without
            // the test really waiting that long.
            desk.clock.advance(HttpClient::kTimeout + std::chrono::milliseconds(1));
        } else {
            QVERIFY(f.service->release(kList));
        }
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        // Checked after the export has finished, when a second attempt would already have been
        // counted.
        QCOMPARE(f.service->count(kList), 1);
        QCOMPARE(desk.shell.loadingShown, desk.shell.loadingHidden);
        if (lost) {
            QCOMPARE(desk.shell.texts(), QStringList{QStringLiteral("导出失败|网络不佳")});
            QCOMPARE(QDir(desk.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(desk.shell.titles(), QStringList{QStringLiteral("已导出")});
            const auto sheet = readXlsx(desk.path);
            QVERIFY(sheet);
            // 3000 orders and the heading, which puts the last order at index 3000.
            QCOMPARE(sheet->rows.size(), 3001);
            QCOMPARE(sheet->rows.at(3000).value(0), QStringLiteral("王先生婚礼"));
        }
    }
};

// The tests create QWidget objects, so the main function has to set up a full QApplication.
QTEST_MAIN(TestWalletController)
#include "tst_wallet_controller.moc"
