// The on-site run's page: the counts of its title bar, the submit question,
// the tap rule of its grid (timed by the presses, a double click opening the
// big view), and leaving it.

#include "controller/controller_registry.h"
#include "controller/pick/project_local_select_controller.h"
#include "page/pick/pick_galleries.h"
#include "page/pick/project_local_select_page.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/pick/pick_confirm_dialog.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_title_parts.h"
#include "sample_json.h"
#include "ui_project_support.h"
#include "ui_timed_mouse.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

// Checks the page against a fake service with scripted replies, so that requests can be counted,
// compared and held back. The helper open() registers the replies, pushes the page and waits for
// six tiles; the tests then work on the page's widgets or its controller. Rows from a _data method
// feed the test of the same name. Two sources of time matter to the taps, the times carried by the
// mouse events and the fixture's clock, and tapRule moves them apart to show which one decides.
const QString kCheck = QStringLiteral("/photo/draft/check");

// Passes 101 and up to the sample maker so that the records differ: six drafts use 101 to 106.
QJsonArray drafts(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i) {
        QJsonObject d = SampleJson::draft(101 + i);
        // Sets the status whatever the sample carries. The tap tests need photos that start
        // unpicked, so that a first toggle sends 1 and a second sends 0.
        d.insert("status", 0);
        out.append(d);
    }
    return out;
}

// How the two presses of a pair reach the grid: through the window system
// with their own times (Qt turning a quick second press into its double-click
// event), as QTest's double click, and handed over late by a busy loop.
enum Gesture
{
    ClicksApart,        // two clicks `gap` ms apart, on the clock as by their times
    QTestDoubleClick,   // the double-click event alone
    WindowDoubleClick,  // press, release, press, release at one time
    HandedOverLate,     // `gap` ms apart by their times; the clock moved 400 ms and no timer ran
    HandedOverTogether, // `gap` ms apart by their times; handled 100 ms apart, no timer ran
    FirstTapRanOut      // `gap` ms apart by their times; the first's wait ran out before the second came
};

} // namespace

class TestProjectLocalSelectPage : public QObject
{
    Q_OBJECT

    static ProjectLocalSelectPage *open(ProjectFixture &f, Project project)
    {
        // Registered before the push, because opening the page is what starts the load; no test
        // asks for the first list itself.
        f.service.on("GET", "/photo/draft/list/all", FakeService::ok(drafts(6)));
        f.service.on("POST", kCheck, FakeService::ok(true));
        f.app.nav().push(new ProjectLocalSelectPage(std::move(project)));
        auto *page = qobject_cast<ProjectLocalSelectPage *>(f.app.nav().currentPage());
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // pointer. A null page goes back to the caller, which checks it.
        if (page)
            spinUntil([page] { return page->grid()->tiles().size() == 6; });
        return page;
    }

private slots:
    void titleCounts_data()
    {
        // Optional, because a missing number is a case of its own: with 3 picked and no basic
        // number, neither the selectable line nor an extra line is shown.
        QTest::addColumn<std::optional<qint64>>("basic");
        QTest::addColumn<qint64>("picked");
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QString>("selectable"); // empty: not shown
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no basic number") << std::optional<qint64>() << qint64(3) << qint64(2) << ""
                                         << ""
                                         << "提交选片" << true;
        QTest::newRow("within the basic") << std::optional<qint64>(10) << qint64(4) << qint64(1) << "可选 10 张"
                                          << ""
                                          << "提交选片" << true;
        // 12 picked against a basic number of 10 leaves 12 - 10 = 2 extra photos.
        QTest::newRow("extra photos") << std::optional<qint64>(10) << qint64(12) << qint64(2) << "可选 10 张"
                                      << "加片 2 张"
                                      << "提交选片" << true;
        // Status 2 is still open, so it is the count of 0 alone that disables the button.
        QTest::newRow("nothing picked") << std::optional<qint64>(10) << qint64(0) << qint64(2) << "可选 10 张"
                                        << ""
                                        << "提交选片" << false;
        // With 10 picked the count would allow submitting, so here it is status 3 that disables
        // the button and changes its text.
        QTest::newRow("submitted") << std::optional<qint64>(10) << qint64(10) << qint64(3) << "可选 10 张"
                                   << ""
                                   << "选片已提交" << false;
    }
    // Writes the numbers into the project record before the page opens. The six listed drafts all
    // have status 0, so a title bar that counted them would show 0 where the rows expect 3, 4, 12
    // or 10; the figures have to come from the record.
    void titleCounts()
    {
        QFETCH(std::optional<qint64>, basic);
        QFETCH(qint64, picked);
        QFETCH(qint64, status);
        QFETCH(QString, selectable);
        QFETCH(QString, extra);
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        ProjectFixture f;
        Project p = f.record();
        p.basicServiceNum = basic;
        p.draftPhotoSelectCount = picked;
        p.status = status;
        ProjectLocalSelectPage *page = open(f, p);
        QVERIFY(page);
        QCOMPARE(page->title()->text(), QStringLiteral("本地选片/") + p.title);
        // In Qt isVisible is true just when the parents are shown too, so this relies on the
        // fixture's window being on screen. A hidden line's text is not compared.
        QCOMPARE(page->basicLine()->isVisible(), !selectable.isEmpty());
        if (!selectable.isEmpty())
            QCOMPARE(page->basicLine()->text(), selectable);
        QCOMPARE(page->countButton()->text(), QStringLiteral("已选 %1 张").arg(picked));
        QCOMPARE(page->extraLine()->isVisible(), !extra.isEmpty());
        if (!extra.isEmpty())
            QCOMPARE(page->extraLine()->text(), extra);
        QCOMPARE(page->submitButton()->text(), button);
        QCOMPARE(page->submitButton()->isEnabled(), enabled);
    }

    void submitQuestion_data()
    {
        QTest::addColumn<qint64>("basic");
        QTest::addColumn<qint64>("picked");
        QTest::addColumn<QString>("text");
        // 10 selectable minus 4 picked leaves 6 to go.
        QTest::newRow("fewer") << qint64(10) << qint64(4)
                               << "是否确认提交选片？\n项目可选照片 10 张，当前已选 4 张；\n还可继续选 6 张";
        // The boundary: nothing is left and nothing is extra, so the last line gives neither
        // number.
        QTest::newRow("exactly") << qint64(10) << qint64(10)
                                 << "是否确认提交选片？\n项目可选照片 10 张，当前已选 10 张；\n需要加片请点击继续选片";
        // With 0 selectable, each pick counts as extra: 3 - 0 = 3.
        QTest::newRow("no basic: all extra")
            << qint64(0) << qint64(3) << "是否确认提交选片？\n项目可选照片 0 张，当前已选 3 张；\n加片 3 张";
    }
    // Needs no page or service. submitLines makes the lines below the heading from the two
    // numbers, and text() is expected to join heading and lines with line breaks.
    void submitQuestion()
    {
        QFETCH(qint64, basic);
        QFETCH(qint64, picked);
        QFETCH(QString, text);
        PickConfirmDialog dialog(QStringLiteral("是否确认提交选片？"), PickConfirmDialog::submitLines(basic, picked),
                                 QStringLiteral("确认提交"));
        QCOMPARE(dialog.text(), text);
    }

    void tapRule_data()
    {
        // The gesture travels through the table as an int, which spares the enum a metatype;
        // tapRule casts it back for its switch.
        QTest::addColumn<int>("gesture");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QList<qint64>>("sent"); // the statuses the checks sent, in the order they were made
        QTest::newRow("two clicks 100 ms apart open the big view")
            << int(ClicksApart) << 100 << true << QList<qint64>{};
        // The first tap picks the photo and the second unpicks it, so the checks carry 1 and then
        // 0.
        QTest::newRow("two clicks 700 ms apart toggle twice")
            << int(ClicksApart) << 700 << false << QList<qint64>{1, 0};
        QTest::newRow("QTest double click") << int(QTestDoubleClick) << 0 << true << QList<qint64>{};
        QTest::newRow("double click through the window") << int(WindowDoubleClick) << 0 << true << QList<qint64>{};
        QTest::newRow("double click handed over late") << int(HandedOverLate) << 150 << true << QList<qint64>{};
        QTest::newRow("clicks 700 ms apart handed over together toggle twice")
            << int(HandedOverTogether) << 700 << false << QList<qint64>{1, 0};
        // The first tap has already sent its 1 when the second press comes. That press opens the
        // big view and does not toggle back, so the photo stays picked.
        QTest::newRow("double click after the first tap's wait ran out")
            << int(FirstTapRanOut) << 150 << true << QList<qint64>{1};
    }
    // Delivers one gesture to a tile, runs out whatever wait is left, then compares three results:
    // the page on top, the statuses sent to the service and the status the controller holds for
    // the photo. The expected outcome follows the times of the presses, not the moment they were
    // handled.
    void tapRule()
    {
        QFETCH(int, gesture);
        QFETCH(int, gap);
        QFETCH(bool, opens);
        QFETCH(QList<qint64>, sent);
        // Clicks further apart than Qt's double-click interval reach the grid as two presses.
        QVERIFY(QGuiApplication::styleHints()->mouseDoubleClickInterval() < 700);
        ProjectFixture f;
        ProjectLocalSelectPage *page = open(f, f.record());
        QVERIFY(page);
        PickPhotoGrid *grid = page->grid();
        QWidget *viewport = grid->viewport();
        // Uses tile 2, not 0, so that a gallery opening at its first photo could not pass for one
        // opening at the tapped photo.
        const QPoint at = grid->tileRect(2).center() + QPoint(0, -60);
        FakeClock &clock = f.app.clock;
        TimedMouse::rest();
        switch (Gesture(gesture)) {
        case ClicksApart:
            // Clock and event times move together here. With a gap of 700 the first tap's wait
            // ends during the advance, before the second press arrives.
            TimedMouse::click(viewport, at, 0);
            clock.advance(std::chrono::milliseconds(gap));
            TimedMouse::click(viewport, at, gap);
            break;
        case QTestDoubleClick:
            // No plain press comes before this event, so the grid has to open the view without a
            // first tap to pair it with.
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            break;
        case WindowDoubleClick: {
            // Events sent to the window need a position in its own coordinates, so the point goes
            // from the viewport to the screen and from there to the window.
            QWindow *window = f.app.window->windowHandle();
            QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(viewport->mapToGlobal(at)));
            break;
        }
        case HandedOverLate:
        case HandedOverTogether:
            TimedMouse::click(viewport, at, 0);
            // setNow changes the time without running timers, so the first tap is still pending at
            // the second press. Handed over late, the clock says 400 ms but the presses say 150,
            // which is a pair. Handed over together, the clock says 100 ms but the presses say
            // 700, which is two taps.
            clock.setNow(clock.nowMs() + (gesture == HandedOverLate ? 400 : 100));
            TimedMouse::click(viewport, at, gap);
            break;
        case FirstTapRanOut:
            TimedMouse::click(viewport, at, 0);
            // 250 ms on the clock outlasts the first tap's wait, while the second press still
            // carries a time 150 ms after the first.
            clock.advance(std::chrono::milliseconds(250));
            TimedMouse::click(viewport, at, gap);
            break;
        }
        TimedMouse::rest();
        // Ends any tap still waiting, so that an unwanted pick would be made before the requests
        // are compared.
        clock.advance(std::chrono::milliseconds(400));

        if (opens) {
            QVERIFY(
                spinUntil([&] { return qobject_cast<ProjectLocalSelectGalleryPage *>(f.app.nav().currentPage()); }));
            QCOMPARE(qobject_cast<ProjectLocalSelectGalleryPage *>(f.app.nav().currentPage())->currentIndex(), 2);
        }
        QVERIFY(f.service.waitForRequests(kCheck, int(sent.size())));
        // Waiting for the expected number cannot reveal a surplus request; this gives one the time
        // to arrive before the lists are compared.
        QVERIFY(waitForQuiet(&f.service));
        // Two checks may reach the service in either order.
        QList<qint64> statuses;
        for (const auto &r : f.service.requests(kCheck))
            statuses << r.json().value("status").toInteger();
        // Both lists are sorted, so arrivals of 0, 1 and of 1, 0 match the same row.
        std::sort(statuses.begin(), statuses.end());
        // A copy is sorted because sent must keep its order: its last entry is the status the
        // photo has to end with. 1, 0 ends at 0, a single 1 ends at 1, and with nothing sent the
        // photo stays at 0.
        QList<qint64> expected = sent;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(statuses, expected);
        QCOMPARE(page->controller()->photoList().at(2).status, sent.isEmpty() ? 0 : sent.last());
        if (!opens)
            QCOMPARE(f.app.nav().currentPage(), page);
    }

    // Sets the record's count to 0 and presses the count button. The notice is waited for first,
    // so the page is compared after the click has taken effect.
    void noPicksShowsANotice()
    {
        ProjectFixture f;
        Project p = f.record();
        p.draftPhotoSelectCount = 0;
        ProjectLocalSelectPage *page = open(f, p);
        QVERIFY(page);
        page->countButton()->click();
        QVERIFY(spinUntil([&] { return infoBarTitles(f.app.window.get()).contains("尚未选择任何照片"); }));
        QCOMPARE(f.app.nav().currentPage(), page);
    }

    void leaving_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<bool>("asks");
        QTest::newRow("open run asks") << qint64(2) << true;
        QTest::newRow("submitted run closes") << qint64(3) << false;
    }
    // Leaves by the close button. When no question is expected the test answers none, so one that
    // came up anyway would keep the page open and let the wait for the depth fail.
    void leaving()
    {
        QFETCH(qint64, status);
        QFETCH(bool, asks);
        ProjectFixture f;
        Project p = f.record();
        p.status = status;
        ProjectLocalSelectPage *page = open(f, p);
        QVERIFY(page);
        const QPointer<ProjectLocalSelectPage> guard(page);
        // Taken with the page already on the stack, so leaving has to bring it down by exactly
        // one.
        const int depth = f.app.nav().depth();
        page->closeButton()->click();
        if (asks) {
            auto *confirm = waitForDialog<ConfirmDialog>(f.app.nav());
            QVERIFY(confirm);
            QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("确认退出选片吗？"));
            confirm->findChild<QAbstractButton *>(QStringLiteral("confirmButton"))->click();
        }
        QVERIFY(spinUntil([&] { return f.app.nav().depth() == depth - 1; }));
        // The controller is registered under a tag made from the project's id and has to be gone
        // once its page is.
        QVERIFY(!ControllerRegistry::instance().isRegistered<ProjectLocalSelectController>(idTag(p.id)));
    }

    // Closing the page with a pick on its way and the first page still
    // loading must not crash.
    // The tiles stand at the proportions the reply's keys carry; a size no
    // photo has lays out as a strip at most 100 times as long as it is wide
    // rather than a height past what int holds.
    void tileProportions_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("ratio");
        // The ratio is height over width, so 6000x4000 gives about 0.667.
        QTest::newRow("as shot") << "6000x4000" << 4000.0 / 6000.0;
        // The height is the largest signed 64-bit number. The ratio is held at the upper limit of
        // 100.
        QTest::newRow("taller than any photo") << "1x9223372036854775807" << 100.0;
        // 4294967296 is 2 to the power 32, which becomes 0 when cut down to 32 bits, so the limit
        // has to be applied before any narrowing.
        QTest::newRow("past int") << "1x4294967296" << 100.0;
        // The same limit seen from the other side: 1 to 100 gives 0.01.
        QTest::newRow("wider than any photo") << "9223372036854775807x1" << 0.01;
    }
    // Registers a list of its own and does not use open(), which would register the unchanged
    // drafts for the same path.
    void tileProportions()
    {
        QFETCH(QString, size);
        QFETCH(double, ratio);
        ProjectFixture f;
        QJsonArray list = drafts(6);
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject d = list.at(i).toObject();
            // The size is part of the url in the sample, so replacing that text is what gives the
            // photo another shape.
            d.insert("url", d.value("url").toString().replace(QStringLiteral("6000x4000"), size));
            // toObject returned a copy, so the changed record has to be written back into the
            // list.
            list[i] = d;
        }
        f.service.on("GET", "/photo/draft/list/all", FakeService::ok(list));
        f.app.nav().push(new ProjectLocalSelectPage(f.record()));
        auto *page = qobject_cast<ProjectLocalSelectPage *>(f.app.nav().currentPage());
        QVERIFY(page);
        QVERIFY(spinUntil([page] { return page->grid()->tiles().size() == 6; }));
        // QCOMPARE allows doubles a small relative difference, so 4000 / 6000 need not match to
        // the last bit.
        QCOMPARE(page->grid()->tiles().first().ratio, ratio);
        const QRect first = page->grid()->tileRect(0);
        // A tile of width 0 and height 0 would pass the height check below. That check is wide for
        // long strips: at a ratio of 100 it allows 1 + 100 / 2 = 51 pixels.
        QVERIFY(first.width() > 0);
        // Both sides are rounded to whole pixels: the width's half pixel grows with the ratio.
        QVERIFY(qAbs(first.height() - first.width() * ratio) <= 1 + ratio / 2);
    }

    // Holds back one check and one list reply, removes the page, then lets both replies go, so
    // they arrive after the page has left the stack. Nothing is compared at the end: getting
    // through is the result.
    void closingWithLoadsInFlight()
    {
        ProjectFixture f;
        // Applies to a single request, so the first check is held although open() also registers a
        // standing reply for that path.
        f.service.once("POST", kCheck, FakeService::held(FakeService::ok(true)));
        ProjectLocalSelectPage *page = open(f, f.record());
        QVERIFY(page);
        page->controller()->check(page->grid(), page->controller()->photoList().at(0));
        // Set up after open() has returned, because open() waits for its own list; held any
        // earlier, that first load would never fill the grid.
        f.service.once("GET", "/photo/draft/list/all", FakeService::held(FakeService::ok(drafts(6))));
        page->controller()->loadPhotos();
        // The check must have reached the service before the page goes, or there would be no reply
        // on its way to it.
        QVERIFY(f.service.waitForRequests(kCheck, 1));
        f.app.nav().pop();
        AppFixture::settle();
        // Each call lets a held reply go and the loop ends when none is left, hence the empty
        // body.
        while (f.service.release()) {
        }
        QVERIFY(waitForQuiet(&f.service));
    }
};

QTEST_MAIN(TestProjectLocalSelectPage)
#include "tst_project_local_select_page.moc"
