/*
 * Exercises the window frame parts through real widgets: the title bar buttons, the drag strip,
 * the tab highlight and the dialogs opened by the navigator. The tests that need a window each
 * build their own AppFixture, so window state and navigation depth never carry over from one to
 * the next. Buttons are reached by object name through one helper, which ties the tests to names
 * such as "closeButton". The two functions ending in _data supply rows, and the test of the same
 * name runs once per row.
 */
#include "iconfont/icon_font.h"
#include "page/widget/common/common_dialog.h"
#include "ui_app_fixture.h"
#include "widget/my_move_window.h"
#include "widget/my_radius_tab_indicator.h"
#include "widget/window_buttons.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {
// Searches the whole tree below w, not only direct children. It returns null when nothing matches,
// so the tests use it to prove a button absent as well as to click one.
QAbstractButton *button(QWidget *w, const char *name)
{
    return w->findChild<QAbstractButton *>(QString::fromLatin1(name));
}
} // namespace

class TestWindowFrame : public QObject
{
    Q_OBJECT
private slots:
    void pageModeClosesTheDialogNotTheWindow()
    {
        AppFixture f;
        f.app->start();
        f.window->show();
        auto *body = new QLabel(QStringLiteral("body"));
        const RouteHandle route =
            CommonDialog::open(new CommonDialog({.width = 300, .height = 200, .title = QStringLiteral("标题")}, body));
        // The start page is one level and the dialog the second, so closing the dialog has to
        // bring the depth back to 1 while the window stays visible.
        QCOMPARE(f.nav().depth(), 2);
        QWidget *dialog = f.nav().top()->widget();
        QVERIFY(!button(dialog, "minimizeButton"));
        QVERIFY(!button(dialog, "maximizeButton"));
        QTest::mouseClick(button(dialog, "closeButton"), Qt::LeftButton);
        AppFixture::settle();
        QVERIFY(!route.isOpen());
        QCOMPARE(f.nav().depth(), 1);
        QVERIFY(f.window->isVisible());
    }

    void maximiseIconFollowsTheWindow_data()
    {
        QTest::addColumn<bool>("builtInAPage");
        QTest::newRow("built in the window") << false;
        // A page builds its title bar before the navigator puts it in the window.
        QTest::newRow("built in a page shown later") << true;
    }
    void maximiseIconFollowsTheWindow()
    {
        QFETCH(bool, builtInAPage);
        AppFixture f;
        f.window->show();
        // Declared after the fixture so that it is destroyed first. The page is also a child of
        // the window, and a window destroyed earlier would delete the page and leave this pointer
        // to delete it again.
        std::unique_ptr<QWidget> page;
        WindowButtons *buttons = nullptr;
        if (builtInAPage) {
            page = std::make_unique<QWidget>();
            buttons = new WindowButtons(false, page.get());
            // Until this call the page is its own top-level widget, so the buttons were
            // constructed under a different window from the one they must follow. Reparenting also
            // hides a widget, hence the explicit show().
            page->setParent(f.window.get());
            page->show();
        } else {
            page = std::make_unique<WindowButtons>(false, f.window.get());
            buttons = static_cast<WindowButtons *>(page.get());
        }
        auto *maximize = button(buttons, "maximizeButton");
        QVERIFY(maximize);
        auto *icon = maximize->findChild<IconFont *>();
        QCOMPARE(icon->name(), std::optional<IconNames>(IconNames::zuidahua_windows_2));
        // A double click on a drag strip maximises, and the button follows.
        MyMoveWindow strip(f.window.get());
        QTest::mouseDClick(&strip, Qt::LeftButton);
        // A window state change may arrive later through the event loop, so the check is retried
        // instead of made once.
        QTRY_VERIFY(f.window->isMaximized());
        QCOMPARE(icon->name(), std::optional<IconNames>(IconNames::zuidahua_windowsbeifen));
        // The same button restores the window when it is already maximised, and its icon returns
        // to the first glyph.
        QTest::mouseClick(maximize, Qt::LeftButton);
        QTRY_VERIFY(!f.window->isMaximized());
        QCOMPARE(icon->name(), std::optional<IconNames>(IconNames::zuidahua_windows_2));
    }

    void hoverLightsTheIcon()
    {
        AppFixture f;
        f.window->show();
        WindowButtons buttons(false, f.window.get());
        auto *close = button(&buttons, "closeButton");
        auto *icon = close->findChild<IconFont *>();
        QCOMPARE(icon->color(), QStringLiteral("rgba(255,255,255,0.5)"));
        // The enter and leave events are sent directly to the button, so the result does not
        // depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(close, &enter);
        QCOMPARE(icon->color(), QStringLiteral("#FFFFFF"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(close, &leave);
        QCOMPARE(icon->color(), QStringLiteral("rgba(255,255,255,0.5)"));
    }

    void titleBarWithoutStripCannotMoveTheWindow()
    {
        AppFixture f;
        MyTitleBar withStrip(false, true);
        MyTitleBar without(true, false);
        QVERIFY(withStrip.findChild<MyMoveWindow *>());
        QVERIFY(!without.findChild<MyMoveWindow *>());
        QVERIFY(button(&without, "closeButton"));
    }

    void tabHighlightGeometry()
    {
        const QRectF tab(0, 0, 100, 48);
        // For a tab 100 wide the highlight overhangs 12 on either side, from -12 to 112, which
        // gives the width of 124. The clip covers the bottom 2 of the 48 rows, starting at 46.
        QCOMPARE(MyRadiusTabIndicator::highlightRect(tab), QRectF(-12, 9, 124, 28));
        QCOMPARE(MyRadiusTabIndicator::clipPath(tab).boundingRect(), QRectF(0, 46, 100, 2));
    }

    void commonDialogSizes_data()
    {
        QTest::addColumn<bool>("expand");
        QTest::addColumn<bool>("showTitle");
        QTest::newRow("natural height") << false << true;
        QTest::newRow("expanded") << true << true;
        QTest::newRow("no header") << false << false;
    }
    void commonDialogSizes()
    {
        QFETCH(bool, expand);
        QFETCH(bool, showTitle);
        AppFixture f;
        f.app->start();
        f.window->show();
        auto *body = new QWidget;
        // The fixed height makes the natural dialog height predictable: 100 plus the header row,
        // or exactly 100 without a header.
        body->setFixedHeight(100);
        CommonDialog::open(new CommonDialog(
            {.width = 400, .height = 500, .title = QStringLiteral("t"), .expand = expand, .showTitle = showTitle},
            body));
        AppFixture::settle();
        auto *dialog = f.nav().top()->widget()->findChild<CommonDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->width(), 400);
        const int header = showTitle ? WindowButtons::kRowHeight : 0;
        // The requested height of 500 is reached only when expand is set; otherwise the dialog
        // shrinks to its content.
        QCOMPARE(dialog->height(), expand ? 500 : 100 + header);
        QCOMPARE(bool(button(dialog, "closeButton")), showTitle);
        // Opened centred in the window.
        QVERIFY(qAbs(dialog->geometry().center().x() - f.window->width() / 2) <= 1);
    }
};

QTEST_MAIN(TestWindowFrame)
#include "tst_window_frame.moc"
