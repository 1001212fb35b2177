/*
 * Runs the application shell in-process and checks it from outside, mostly by the navigator's
 * location and depth, the window's state and which widgets still exist. Apart from the pixel ratio
 * case, each test builds its own AppFixture, acts on it and then compares; app->start() must come
 * first wherever a test needs a current page. Effects that arrive through the event loop are
 * waited for with settle(), QTRY_VERIFY or spinUntil, while time limits are met by advancing the
 * fixture's clock by hand. Held keys and registered controllers live in singletons that all tests
 * in the process share.
 */
#include "app/routes.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/main_controller.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/navigation/view_util.h"
#include "platform/held_keys.h"
#include "service/base_service.h"
#include "ui_app_fixture.h"
#include "ui_screenshot.h"
#include "utils/common_util.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Searches below the top route's widget alone, so a dialog covered by another route is not found.
// The result is null on an empty stack, for a route without a widget, or when no dialog lies
// beneath it.
ConfirmDialog *openConfirm(Navigator &nav)
{
    Route *top = nav.top();
    return top && top->widget() ? top->widget()->findChild<ConfirmDialog *>() : nullptr;
}

// Delivers the press synchronously, whatever widget has the focus, and sends no release. The event
// can live on the stack because sendEvent does not take ownership.
void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test and every data row. shortcuts() leaves its keys pressed,
    // so without it the "Q alone" row would start with Ctrl still held from the row before.
    void init() { HeldKeys::instance().releaseAll(); }

    void redirectFollowsTheStoredPhotographer()
    {
        AppFixture f;
        f.app->start();
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/login"));
        f.signIn();
        f.nav().go(QStringLiteral("/login")); // with a photographer every location stays as asked
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/login"));
        Routes::enterHome(f.nav());
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/"));
        // Entering home replaces the sign-in page; pushing over it would give a depth of 2.
        QCOMPARE(f.nav().depth(), 1);
        QVERIFY(ControllerRegistry::instance().isRegistered<HomeController>());
    }

    void signOutLandsOnLoginOnceHoweverOften()
    {
        AppFixture f;
        f.signIn();
        f.app->start();
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/"));
        // With a second route on the stack, the later depth of 1 proves that signing out clears
        // the whole stack and not just the top page.
        f.nav().push(new QWidget); // a project page, say
        auto *home = ControllerRegistry::instance().find<HomeController>();
        // Makes sure the controller exists beforehand, since otherwise the last check would pass
        // without showing anything.
        QVERIFY(home);
        // Three "0001" replies at once, as the request frame delivers them.
        BaseService::logout();
        BaseService::logout();
        BaseService::logout();
        AppFixture::settle();
        QVERIFY(!CommonUtil::getLocalPhotog());
        QCOMPARE(f.nav().currentLocation(), QStringLiteral("/login"));
        QCOMPARE(f.nav().depth(), 1);
        QVERIFY(!ControllerRegistry::instance().isRegistered<HomeController>()); // the home page took it along
    }

    void closeAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("点错了 keeps the window") << false;
        QTest::newRow("确定 closes it") << true;
    }
    // The first close opens the question, and the chosen button decides whether the window goes.
    // The dialog's own route is popped in both cases, so the depth returns to 1.
    void closeAsksFirst()
    {
        QFETCH(bool, confirm);
        AppFixture f;
        f.app->start();
        f.window->show();
        f.window->close(); // refused: asks instead
        QVERIFY(f.window->isVisible());
        ConfirmDialog *dialog = openConfirm(f.nav());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("确定要退出青柚册吗？"));
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        QCOMPARE(cancel->text(), QStringLiteral("点错了"));
        // A second request while it is open does not stack another dialog.
        f.window->close();
        // Gives a second dialog the chance to appear before counting: the page and one dialog make
        // 2, a stacked one would make 3.
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), 2);
        QTest::mouseClick(dialog->findChild<QPushButton *>(confirm ? QStringLiteral("confirmButton")
                                                                   : QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        AppFixture::settle();
        QCOMPARE(f.window->isVisible(), !confirm);
        QCOMPARE(f.nav().depth(), 1);
    }

    // With an empty stack the close request is refused, yet no question is pushed either.
    void closeIsIgnoredWithoutAView()
    {
        AppFixture f; // not started: no sign-in form, no home page
        f.window->show();
        f.window->close();
        AppFixture::settle();
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.nav().depth(), 0);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QList<int>>("held"); // HeldKeys::Key values, pressed in order
        QTest::addColumn<bool>("asksToClose");
        QTest::addColumn<bool>("minimises");
        using K = HeldKeys::Key;
        QTest::newRow("left ctrl + Q") << QList<int>{int(K::LeftCtrl), int(K::Q)} << true << false;
        QTest::newRow("left win + W") << QList<int>{int(K::LeftMeta), int(K::W)} << false << true;
        QTest::newRow("right ctrl + Q") << QList<int>{int(K::RightCtrl), int(K::Q)} << false << false;
        // The chord has already fired at Q, so the W that follows must neither open a second
        // dialog nor minimise the window.
        QTest::newRow("ctrl + Q + W") << QList<int>{int(K::LeftCtrl), int(K::Q), int(K::W)} << true << false;
        QTest::newRow("Q alone") << QList<int>{int(K::Q)} << false << false;
    }
    void shortcuts()
    {
        QFETCH(QList<int>, held);
        QFETCH(bool, asksToClose);
        QFETCH(bool, minimises);
        AppFixture f;
        f.app->start();
        f.window->show();
        for (int k : held)
            HeldKeys::instance().press(HeldKeys::Key(k));
        // Repeats of a held key do not fire again.
        HeldKeys::instance().press(HeldKeys::Key(held.last()));
        AppFixture::settle();
        // The page alone is 1, and the question adds one route. A repeat that fired again must not
        // raise this to 3.
        QCOMPARE(f.nav().depth(), asksToClose ? 2 : 1);
        // Minimising comes 200 ms after the chord: still pending at 199, done one millisecond
        // later.
        f.clock.advance(std::chrono::milliseconds(199));
        QVERIFY(!f.window->isMinimized());
        f.clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(f.window->windowState().testFlag(Qt::WindowMinimized), minimises);
    }

    void maximisedStateReachesMainController()
    {
        AppFixture f;
        f.window->show();
        auto *main = ControllerRegistry::instance().find<MainController>();
        QVERIFY(main);
        QSignalSpy spy(main, &Controller::changed);
        f.window->maximizeWindow();
        // The window system may report the new state late, so this polls instead of comparing at
        // once.
        QTRY_VERIFY(main->isMaximized());
        f.window->unmaximizeWindow();
        QTRY_VERIFY(!main->isMaximized());
        // One signal per direction is the minimum; extra state reports are tolerated.
        QVERIFY(spy.count() >= 2);
    }

    void loadingHandleClosesOnlyItsDialog()
    {
        AppFixture f;
        f.signIn();
        f.app->start();
        QWidget *page = f.nav().currentPage();
        const RouteHandle loading = ViewUtil::showLoadingDialog(page);
        QCOMPARE(f.nav().depth(), 2);
        key(f.nav().top()->widget(), Qt::Key_Escape); // the user closes it early
        QVERIFY(!loading.isOpen());
        // Brings the depth back to 2 with a different route on top, so a hide that went by depth
        // or popped the top would remove the wrong one.
        const RouteHandle other = f.nav().push(new QWidget);
        ViewUtil::hideLoadingDialog(loading); // must not pop the page pushed since
        QCOMPARE(f.nav().depth(), 2);
        QVERIFY(other.isOpen());
        // While open, hide closes it even with something pushed over it.
        const RouteHandle second = ViewUtil::showLoadingDialog(page);
        ViewUtil::showInfoBar(page, {.title = QStringLiteral("x")});
        // The page, the pushed widget and the second dialog make 3; the info bar is not a route
        // and adds nothing.
        QCOMPARE(f.nav().depth(), 3);
        {
            // The scope opens its dialog on construction and closes it on leaving the block, so
            // the depth goes 3, 4, 3.
            ViewUtil::LoadingScope scope(page);
            QCOMPARE(f.nav().depth(), 4);
        }
        QCOMPARE(f.nav().depth(), 3);
        ViewUtil::hideLoadingDialog(second);
        QCOMPARE(f.nav().depth(), 2);
    }

    void confirmDialogKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << true << true;
        // The keypad key has its own key code and modifier, and the dialog stays open on it,
        // unlike on Return.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << true << false;
        QTest::newRow("other key") << int(Qt::Key_A) << 0 << false << false;
    }
    void confirmDialogKeys()
    {
        // This local hides the helper of the same name, which is why the call below is written
        // ::key.
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        QFETCH(bool, confirmed);
        AppFixture f;
        f.app->start();
        int calls = 0;
        // Stays -1 unless the action runs, so it cannot be mistaken for a real depth.
        int depthAtCall = -1;
        Navigator *nav = &f.nav();
        auto done = launch(ViewUtil::showConfirmDialog(
            f.nav().currentPage(),
            [&] {
                ++calls;
                depthAtCall = nav->depth();
            },
            QStringLiteral("删除？"), {.content = QStringLiteral("text"), .contentWidget = new QWidget}));
        ConfirmDialog *dialog = openConfirm(f.nav());
        QVERIFY(dialog);
        QVERIFY(dialog->findChildren<QLabel *>().size() == 1); // only the title: the widget replaces the text
        ::key(dialog, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        AppFixture::settle();
        QCOMPARE(f.nav().depth(), closes ? 1 : 2);
        QCOMPARE(calls, confirmed ? 1 : 0);
        if (confirmed)
            QCOMPARE(depthAtCall, 1); // popped before the action ran
        // The coroutine finishes whenever the dialog closes, so Esc gives a result although the
        // action was not called.
        QCOMPARE(done->has_value(), closes);
    }

    void infoBarLifetime()
    {
        AppFixture f;
        f.app->start();
        f.window->show();
        // QPointer turns null when the bar is deleted, so these checks tell a deleted bar from a
        // hidden one. Empty options give an error bar that lasts two seconds.
        QPointer<InfoBar> plain = ViewUtil::showInfoBar(f.nav().currentPage(), {});
        QPointer<InfoBar> longer = ViewUtil::showInfoBar(
            f.nav().currentPage(),
            {.content = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success, .seconds = 3});
        QPointer<InfoBar> closed = ViewUtil::showInfoBar(f.nav().currentPage(), {.title = QStringLiteral("x")});
        QCOMPARE(plain->severity(), ViewUtil::Severity::Error);
        QVERIFY(plain->title().isEmpty() && plain->content().isEmpty());
        // Shown at the bottom centre, above the page.
        QVERIFY(qAbs(longer->geometry().center().x() - f.window->width() / 2) <= 1);
        QVERIFY(longer->geometry().bottom() < f.window->height());
        QVERIFY(longer->geometry().bottom() > f.window->height() - 100);
        QTest::mouseClick(closed->findChild<QToolButton *>(), Qt::LeftButton);
        AppFixture::settle();
        QVERIFY(!closed);
        // Total clock time runs 1999, 2000, 3000 ms: the default bar survives the first and is
        // gone at the second, and the three-second bar goes at the third.
        f.clock.advance(std::chrono::milliseconds(1999));
        AppFixture::settle();
        QVERIFY(plain);
        f.clock.advance(std::chrono::milliseconds(1));
        AppFixture::settle();
        QVERIFY(!plain);
        QVERIFY(longer);
        f.clock.advance(std::chrono::milliseconds(1000));
        AppFixture::settle();
        QVERIFY(!longer);
    }

    void pixelRatioAddsAThird()
    {
        QWidget w;
        // The addend is exactly 0.3, so a screen ratio of 1 gives 1.3.
        QCOMPARE(ViewUtil::getPxRatio(&w), w.screen()->devicePixelRatio() + 0.3);
    }

    void screenshotOfTheShell()
    {
        AppFixture f;
        f.app->start();
        f.window->resize(1280, 720);
        f.window->show();
        ViewUtil::showInfoBar(f.nav().currentPage(),
                              {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
        ViewUtil::showConfirmDialog(
            f.nav().currentPage(), {}, QStringLiteral("确定要退出青柚册吗？"),
            {.content = QStringLiteral("期待下次再见~"), .cancelText = QStringLiteral("点错了")});
        AppFixture::settle();
        // An empty result fails the test; the picture itself is not compared with anything.
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("shell")).isEmpty());
    }

    void closingAPageWhileItsDialogWaits()
    {
        // A coroutine awaiting a dialog whose navigator goes away resumes and stops.
        auto *f = new AppFixture;
        f->app->start();
        auto done = launch(ViewUtil::confirm(f->nav().currentPage(), QStringLiteral("?")));
        // Deleted by hand so that the coroutine's result outlives the window and navigator it was
        // waiting on.
        delete f;
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        // The first dereference reaches the optional, the second its value. A dialog that vanishes
        // counts as not confirmed.
        QCOMPARE(**done, false);
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
