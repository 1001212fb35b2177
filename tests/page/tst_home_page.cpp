/*
 * Drives the signed-in home window against a fake service and a clock moved by hand: the
 * navigation pane in its wide and compact forms, the account menu, the storage box, the upload
 * queue, signing out and the application menu. A test builds its own HomeFixture, puts in place
 * the replies or stored settings it needs, and only then starts the window, because start-up reads
 * them. It acts through clicks, menu actions and HomeController, and reads the outcome back from
 * the widgets, the navigator and the requests the service has counted. Delays and polls are
 * brought on with advance(), while replies are waited for by spinning the event loop. Settings,
 * stored values, the controller registry and the URL handler are reached through process-wide
 * access points, so a test that installs a handler also has to take it out.
 */
#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "controller/project/project_controller.h"
#include "controller/recycle/recycle_controller.h"
#include "controller/schedule/schedule_controller.h"
#include "controller/storage/storage_controller.h"
#include "controller/upload/upload_controller.h"
#include "controller/wallet/wallet_controller.h"
#include "page/home_menu_bar.h"
#include "page/home_page.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/nav_pane_entries.h"
#include "page/widget/custom/nav_pane_group.h"
#include "page/widget/custom/nav_pane_spacers.h"
#include "page/widget/custom/navigation_pane.h"
#include "page/widget/home/account_info.h"
#include "page/widget/home/storage_box.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "platform/url_opener.h"
#include "sample_json.h"
#include "ui_home_fixture.h"
#include "ui_screenshot.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Filled by recordUrl() in the order of the calls. A test clears it before installing the handler,
// so that it compares its own addresses only.
QStringList g_opened;

// Returning true reports the address as opened, although it is only noted down.
bool recordUrl(const QUrl &url)
{
    g_opened << url.toString();
    return true;
}

// The widget is dereferenced for its centre, so it must not be null.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Both texts must match exactly, the menu's title first and then the entry's own text. Entries of
// submenus are not searched, and null comes back when either text is not found.
QAction *menuAction(QMenuBar *bar, const QString &menu, const QString &entry)
{
    for (QAction *top : bar->actions()) {
        if (top->menu() && top->menu()->title() == menu) {
            for (QAction *a : top->menu()->actions())
                if (a->text() == entry)
                    return a;
        }
    }
    return nullptr;
}

// A fold over ||: true as soon as one of the controllers is registered. Its negation therefore
// says that none of them is, which is what the sign-out test needs.
template <class... T> bool anyRegistered()
{
    return (ControllerRegistry::instance().isRegistered<T>() || ...);
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT
private slots:
    // This test stores no drawer state itself, so it shows the form the pane takes by default:
    // wide, with the storage box shown and the showcase group expanded.
    void firstStartOpensWideOnTheSchedule()
    {
        HomeFixture f;
        QVERIFY(f.start());
        HomePage *page = f.page();
        QVERIFY(page);
        QVERIFY(page->isPaneOpen());
        QVERIFY(page->isPaneExtended());
        QCOMPARE(page->navigationPane()->width(), HomePage::kPaneOpenWidth);
        QCOMPARE(page->navigationPane()->selectedIndex(), 0);
        QCOMPARE(page->currentPane()->objectName(), QStringLiteral("schedulePane"));
        QVERIFY(ControllerRegistry::instance().isRegistered<ScheduleController>());
        QVERIFY(page->accountInfo()->isExtended());
        QCOMPARE(page->accountInfo()->nickname(), QStringLiteral("小青摄影"));
        QVERIFY(page->storageBox());
        QVERIFY(page->showcaseGroup()->isExpanded());
        // Every entry leads to its pane; the group header to none.
        const QStringList panes{
            QStringLiteral("schedulePane"), QStringLiteral("projectPane"), QString(),
            QStringLiteral("photogPane"),   QStringLiteral("comboPane"),   QStringLiteral("portfolioPane"),
            QStringLiteral("walletPane"),   QStringLiteral("recyclePane"), QStringLiteral("toolsPane"),
            QStringLiteral("storagePane")};
        // A name's place in the list is the index that the pane's entries and HomeController
        // share: 0 is the schedule, 3 the photographer, 9 the storage. The empty name at 2 holds
        // the group header's place, and without it all later names would be compared with the
        // wrong entry.
        for (int i = 0; i < panes.size(); ++i) {
            if (panes[i].isEmpty())
                continue;
            PaneEntry *entry = page->navigationPane()->entryAt(i);
            QVERIFY2(entry, qPrintable(panes[i]));
            click(entry);
            QCOMPARE(f.home()->index(), i);
            QCOMPARE(page->currentPane()->objectName(), panes[i]);
            QVERIFY(entry->isSelected());
        }
    }

    // The two directions differ. Closing drops the wide contents at once, while opening changes
    // the open state and the stored flag at once and brings the wide contents only after
    // kExtendDelayMs.
    void toggleKeepsItsStateAndLagsTheWideContents()
    {
        HomeFixture f;
        QVERIFY(f.start());
        HomePage *page = f.page();
        page->togglePane();
        QVERIFY(!page->isPaneOpen());
        QVERIFY(!page->isPaneExtended()); // at once
        // The default handed over is the opposite of the value expected, here and after the second
        // toggle, so a flag that was never stored fails the check instead of passing by its
        // default.
        QCOMPARE(KvStore::instance().flag(HomePage::kDrawerOpenKey, true), false);
        QVERIFY(!page->accountInfo()->isExtended());
        QVERIFY(!page->storageBox());
        PaneEntry *storage = page->navigationPane()->entryAt(HomePage::kStorage);
        QVERIFY(qobject_cast<PaneItem *>(storage)); // the icon-only entry
        QCOMPARE(page->navigationPane()->footer()->findChildren<PaneBlank *>().size(), 4);

        page->togglePane();
        QVERIFY(page->isPaneOpen());
        QVERIFY(KvStore::instance().flag(HomePage::kDrawerOpenKey, false));
        // Stops one millisecond short and then adds the last one, which pins the delay from both
        // sides.
        f.advance(std::chrono::milliseconds(HomePage::kExtendDelayMs - 1));
        QVERIFY(!page->isPaneExtended());
        QVERIFY(!page->accountInfo()->isExtended());
        f.advance(std::chrono::milliseconds(1));
        QVERIFY(page->isPaneExtended());
        QVERIFY(page->accountInfo()->isExtended());
        QVERIFY(page->storageBox());

        // Open then compact within the delay: the late extension does not come.
        page->togglePane();
        page->togglePane();
        page->togglePane();
        // From open, the three toggles close the pane, open it, which starts the delay, and close
        // it again. The whole delay then passes, and the extension begun by the second toggle must
        // not widen a compact pane.
        f.advance(std::chrono::milliseconds(HomePage::kExtendDelayMs));
        QVERIFY(!page->isPaneOpen());
        QVERIFY(!page->isPaneExtended());
    }

    void compactStateSurvivesARestart()
    {
        HomeFixture f;
        // Stands for an earlier run that left the pane compact. It has to be written before
        // start(), as the page takes its first form from it.
        KvStore::instance().setValue(HomePage::kDrawerOpenKey, false);
        QVERIFY(f.start());
        HomePage *page = f.page();
        QVERIFY(!page->isPaneOpen());
        QVERIFY(!page->isPaneExtended());
        QCOMPARE(page->navigationPane()->width(), NavigationPane::kDefaultCompactWidth);
        QVERIFY(!page->accountInfo()->isExtended());
        QVERIFY(qobject_cast<PaneItem *>(page->navigationPane()->entryAt(HomePage::kStorage)));
        QVERIFY(!page->showcaseGroup()->isExpanded());
    }

    void groupHeaderAndUserMenu()
    {
        HomeFixture f;
        QVERIFY(f.start());
        HomePage *page = f.page();
        PaneExpander *group = page->showcaseGroup();
        click(group->header());
        QVERIFY(!group->isExpanded());
        // The header folds its group and nothing more: the selected pane stays the schedule at
        // index 0.
        QCOMPARE(f.home()->index(), 0);
        click(group->header());
        QVERIFY(group->isExpanded());

        click(page->accountInfo()->menuButton());
        MenuFlyout *menu = page->accountInfo()->userMenu();
        QVERIFY(menu && menu->isOpen());
        click(menu->rowFor(QStringLiteral("我的橱窗")));
        QVERIFY(!menu->isOpen());
        QCOMPARE(f.home()->index(), int(HomePage::kShowcase));
        // The menu goes through the same index as the pane, so the entry there has to be marked as
        // selected too, not just the page changed.
        QVERIFY(page->navigationPane()->entryAt(HomePage::kShowcase)->isSelected());
        QCOMPARE(page->currentPane()->objectName(), QStringLiteral("photogPane"));

        click(page->accountInfo()->menuButton());
        // The pointer is the one taken at the first opening: the menu lives on after it closes,
        // and the same object is opened again.
        click(menu->rowFor(QStringLiteral("退出登录")));
        AppFixture::settle();
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/login"));
    }

    // No notice of the signed-in window stays over the sign-in page, however
    // the sign-out came.
    void signingOutClearsTheNotices_data()
    {
        QTest::addColumn<bool>("byReply");
        QTest::newRow("退出登录") << false;
        QTest::newRow("a reply says 0001") << true;
    }
    // Both rows must end the same way: on the sign-in page with no bar left. One signs out from
    // the user menu, the other is signed out by the service in the answer to an ordinary poll,
    // without a click.
    void signingOutClearsTheNotices()
    {
        QFETCH(bool, byReply);
        HomeFixture f;
        QVERIFY(f.start());
        // A bar has to be on show before the sign-out, or the empty list at the end would prove
        // nothing.
        QJsonObject status = SampleJson::noti(1);
        status.insert(QStringLiteral("type"), 1);
        status.insert(QStringLiteral("targetId"), QStringLiteral("7"));
        f.service.once("GET", QStringLiteral("/notification/list"), FakeService::ok(QJsonArray{status}));
        QVERIFY(f.poll([&] { return !f.bars().isEmpty(); })); // a status bar, shown for ten seconds
        if (byReply) {
            f.service.once("GET", QStringLiteral("/notification/list"),
                           FakeService::envelope(QStringLiteral("0001"), QStringLiteral("登录已失效")));
            QVERIFY(f.poll([&] { return f.nav().currentLocation() == QStringLiteral("/login"); }));
        } else {
            HomePage *page = f.page();
            click(page->accountInfo()->menuButton());
            click(page->accountInfo()->userMenu()->rowFor(QStringLiteral("退出登录")));
        }
        AppFixture::settle();
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/login"));
        QVERIFY(f.bars().isEmpty());
    }

    void nicknameOpensTheProfileDialog()
    {
        HomeFixture f;
        QVERIFY(f.start());
        click(f.page()->accountInfo()->nicknameLink());
        QCOMPARE(f.openDialogs(), 1);
        QVERIFY(f.nav().top()->widget()->findChild<QWidget *>(QStringLiteral("photogInfoDialog")));
    }

    void storagePercent_data()
    {
        // The sizes are in kilobytes, going by the row names: 1048576 is 1024 × 1024, one
        // gigabyte, and 512000 of it gives 48.828125. 2048 of 1024 would be 200 and is capped at
        // 100. A total of zero is never divided by: it gives 0 when nothing is used and 100 when
        // something is.
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("percent");
        QTest::newRow("half a gigabyte of one") << qint64(512000) << qint64(1048576) << 48.828125;
        QTest::newRow("over-full") << qint64(2048) << qint64(1024) << 100.0;
        QTest::newRow("nothing of nothing") << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("something of nothing is over-full") << qint64(5) << qint64(0) << 100.0;
    }
    void storagePercent()
    {
        QFETCH(qint64, used);
        QFETCH(qint64, total);
        QFETCH(double, percent);
        // The leading :: is needed: inside the class the plain name means this slot, not the
        // function under test.
        QCOMPARE(::storagePercent(used, total), percent);
        HomeFixture f;
        // Replaces the reply before start(), which loads the photographer, so that the same two
        // numbers now travel through the service and the controller to the bar.
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(f.photog(used, total)));
        QVERIFY(f.start());
        StorageBox *box = f.page()->storageBox();
        QVERIFY(box);
        QCOMPARE(box->bar()->percent(), percent);
        // What is painted: the accent reaches the right end only when full.
        const QImage painted = box->bar()->grab().toImage();
        // Compares two truths, so it checks both directions: the third pixel from the right has
        // the accent colour at 100 and must not have it at 48.8 or 0.
        QCOMPARE(painted.pixelColor(painted.width() - 3, painted.height() / 2) == Theme::accent, percent == 100.0);
        // One row is enough for the wording. The sizes are formatted by the same CommonUtil call
        // on both sides, so this checks how the text is put together, not how a size is written.
        if (used == 512000)
            QCOMPARE(box->usedText() + box->totalText(),
                     QStringLiteral("已用 %1 / 共 %2")
                         .arg(CommonUtil::getStorageSize(used), CommonUtil::getStorageSize(total)));
        // Pressing the box selects the storage pane.
        click(box);
        QCOMPARE(f.home()->index(), int(HomePage::kStorage));
        QCOMPARE(f.page()->currentPane()->objectName(), QStringLiteral("storagePane"));
    }

    void footerFollowsThePhotographer()
    {
        HomeFixture f;
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::status(502));
        f.app.signIn();
        f.app.app->start();
        // Counting the request only shows that it arrived; settling afterwards lets its 502 reach
        // the controller before the footer is examined.
        QVERIFY(spinUntil([&] { return f.service.count(QStringLiteral("/photog/info")) == 1; }));
        f.settle();
        HomePage *page = f.page();
        QVERIFY(!f.home()->photog());
        QVERIFY(!page->storageBox());
        // Without a photographer there is no storage entry in either form, unlike the compact
        // pane, which keeps an icon-only one.
        QVERIFY(!page->navigationPane()->entryAt(HomePage::kStorage));
        QVERIFY(page->accountInfo()->nickname().isEmpty());
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(f.photog()));
        f.advance(HomeController::kPollInterval); // the next tick loads again
        QVERIFY(spinUntil([&] { return page->storageBox() != nullptr; }));
        QCOMPARE(page->accountInfo()->nickname(), QStringLiteral("小青摄影"));
    }

    void uploadQueueAndOverlay()
    {
        HomeFixture f;
        QVERIFY(f.start());
        // A QPointer turns null when its object is deleted, which is how the end of the test can
        // tell that signing out destroyed the controller and did not merely unregister it. The
        // overlay is held the same way.
        QPointer<UploadController> upload = ControllerRegistry::instance().find<UploadController>();
        QVERIFY(upload);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/qiniu/token"), 1));
        // The request having reached the service does not mean that its reply has been handled, so
        // the token itself is waited for as well.
        QVERIFY(spinUntil([&] { return upload->uploadToken() == QStringLiteral("upload-token"); }));
        QVERIFY(upload->isRefreshing());

        // Looked for before the clock moves, to show that the overlay comes with kOverlayDelay and
        // not with the window.
        QVERIFY(!f.app.window->findChild<QWidget *>(QStringLiteral("uploadOverlay")));
        f.advance(HomeController::kOverlayDelay);
        QPointer<QWidget> overlay = f.app.window->findChild<QWidget *>(QStringLiteral("uploadOverlay"));
        QVERIFY(overlay);
        QCOMPARE(overlay->parentWidget(), f.app.window.get()); // above the navigator's pages and dialogs
        QVERIFY(overlay->isVisible());

        // Half an hour at once also sends the six hundred polls of that half
        // hour: the token's request queues behind them.
        f.advance(UploadController::kTokenRefresh);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/qiniu/token"), 2, 60000));
        QVERIFY(HomeFixture::quiet());

        f.home()->logout();
        AppFixture::settle();
        QVERIFY(!upload);
        QVERIFY(spinUntil([&] { return !overlay; }));
        // The count is taken once the controller and the overlay are gone. Two whole refresh
        // periods then pass, in which a surviving timer would have asked for a token again.
        const int tokens = f.service.count(QStringLiteral("/qiniu/token"));
        f.advance(UploadController::kTokenRefresh * 2);
        f.settle();
        QCOMPARE(f.service.count(QStringLiteral("/qiniu/token")), tokens);
    }

    void leavingRemovesTheControllers_data()
    {
        QTest::addColumn<bool>("visitEveryPane");
        QTest::newRow("every pane opened") << true;
        QTest::newRow("only the first") << false;
    }
    // Runs once with every pane visited and once with the first pane alone, since signing out has
    // to cope both with controllers that exist and with those never created.
    void leavingRemovesTheControllers()
    {
        QFETCH(bool, visitEveryPane);
        HomeFixture f;
        QVERIFY(f.start());
        if (visitEveryPane) {
            for (int i = 0; i <= HomePage::kStorage; ++i)
                f.home()->changeIndex(i);
            // Makes sure that visiting the panes did register controllers; otherwise their absence
            // after signing out would say nothing about their removal.
            QVERIFY((ControllerRegistry::instance().isRegistered<ProjectController>()));
            QVERIFY((ControllerRegistry::instance().isRegistered<StorageController>()));
        }
        f.home()->logout();
        AppFixture::settle();
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/login"));
        // The extra parentheses keep the commas of the template arguments from splitting the
        // macro's argument.
        QVERIFY((!anyRegistered<ScheduleController, ProjectController, PortfolioController, ComboController,
                                WalletController, RecycleController, StorageController, UploadController,
                                HomeController>()));
        // Nothing is asked of the service once signed out (what the panes
        // asked before is let land first).
        f.settle();
        const int before = f.service.requests().size();
        // Thirty-one minutes goes past the half hour of the upload token's refresh as well as many
        // polls, so a timer left running by either would add a request.
        f.advance(std::chrono::minutes(31));
        f.settle();
        QCOMPARE(f.service.requests().size(), before);
    }

    void applicationMenu()
    {
        HomeFixture f;
        // A copy: the changed addresses count only once setInstance() puts it back, and that
        // happens before the window starts.
        AppSettings s = AppSettings::instance();
        s.websiteUrl = QUrl(QStringLiteral("https://www.qingyouce.test"));
        s.helpCenterUrl = QUrl(QStringLiteral("https://help.qingyouce.test"));
        s.customerServiceUrl = QUrl(QStringLiteral("https://kf.qingyouce.test"));
        AppSettings::setInstance(s);
        QVERIFY(f.start());
        QMenuBar *bar = f.page()->menuBar();
        // The bar stays hidden, so its actions are triggered directly below and not clicked.
        QVERIFY(bar->isHidden());
        QStringList titles;
        for (QAction *a : bar->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("青柚册"), QStringLiteral("窗口"), QStringLiteral("帮助")}));

        g_opened.clear();
        UrlOpener::setHandlerForTests(&recordUrl);
        menuAction(bar, QStringLiteral("青柚册"), QStringLiteral("关于我们"))->trigger();
        menuAction(bar, QStringLiteral("帮助"), QStringLiteral("帮助中心"))->trigger();
        menuAction(bar, QStringLiteral("帮助"), QStringLiteral("意见反馈"))->trigger();
        menuAction(bar, QStringLiteral("帮助"), QStringLiteral("联系客服"))->trigger();
        // Taken out before the comparison, because a failed QCOMPARE leaves the function at once
        // and the handler would then stay for the tests that follow.
        UrlOpener::setHandlerForTests(nullptr);
        // The order is that of the four triggers. About and feedback lead to places within the
        // website, told apart by the index at the end; the help centre and customer service have
        // addresses of their own.
        QCOMPARE(g_opened, (QStringList{QStringLiteral("https://www.qingyouce.test/#index=2"),
                                        QStringLiteral("https://help.qingyouce.test"),
                                        QStringLiteral("https://www.qingyouce.test/#index=4"),
                                        QStringLiteral("https://kf.qingyouce.test")}));

        QWidget *window = f.app.window.get();
        window->setWindowState(Qt::WindowMaximized);
        // Triggered on a window that is maximized already, the entry must leave it so and not
        // switch it back.
        menuAction(bar, QStringLiteral("窗口"), QStringLiteral("最大化"))->trigger();
        QVERIFY(window->isMaximized());
        menuAction(bar, QStringLiteral("窗口"), QStringLiteral("全屏"))->trigger();
        QVERIFY(window->isFullScreen());
        // From full screen the first use only leaves full screen, and it takes a second one to
        // minimize the window.
        menuAction(bar, QStringLiteral("窗口"), QStringLiteral("最小化"))->trigger();
        QVERIFY(!window->isFullScreen());
        QVERIFY(!window->isMinimized());
        menuAction(bar, QStringLiteral("窗口"), QStringLiteral("最小化"))->trigger();
        QVERIFY(window->isMinimized());
        // Brings the window back from its minimized state before quitting is tried.
        window->setWindowState(Qt::WindowNoState);

        // "退出" asks first (the window refuses to close until confirmed).
        const int depth = f.nav().depth();
        menuAction(bar, QStringLiteral("青柚册"), QStringLiteral("退出"))->trigger();
        AppFixture::settle();
        QVERIFY(window->isVisible());
        QCOMPARE(f.nav().depth(), depth + 1);

        // The same menus on a right click of the title strip.
        const QList<MenuEntry> entries = HomeMenu::menuEntries(bar);
        // Built from the bar itself, so the three entries are its three menus in the same order,
        // and the window menu is at 1.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(1).text, QStringLiteral("窗口"));
        QCOMPARE(entries.at(1).children.size(), 5); // two, a line, two
        QVERIFY(entries.at(1).children.at(2).separator);
    }

    void screenshot()
    {
        HomeFixture f;
        // Sized before the start, so that the page is laid out at the main window's own dimensions
        // from the beginning.
        f.app.window->resize(MainWindow::kWidth, MainWindow::kHeight);
        QVERIFY(f.start());
        f.home()->changeIndex(HomePage::kProjects);
        // Lets the project pane take in its replies, so that the picture shows it filled.
        f.settle();
        QVERIFY(!saveScreenshot(f.app.window.get(), QStringLiteral("home")).isEmpty());
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
