/*
 * Checks a popup menu and the flyout beneath it: opening, placement, keyboard and mouse choice,
 * dimming and lifetime. Most tests build a MenuFixture, open its menu at the anchor or at a point,
 * send events to the layer, panel or a row, then look at isOpen(), openLevels() and the fixture's
 * ran list. Entries append a word to ran when they run, so an empty list means that no fixture
 * action fired. The last test uses a plain Flyout with its own content and lets the window die
 * first.
 */
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "widget/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A visible 800 by 600 window with an anchor button and a menu holding each kind of entry: plain
// with glyph, separator, disabled, submenu and tagged. The window comes first because the members
// after it are built as its children. The entry actions capture this, so the fixture must stay
// where it was built.
struct MenuFixture
{
    QWidget window;
    QPushButton *anchor = new QPushButton(QStringLiteral("更多"), &window);
    // A QPointer, so that a test can let an action delete the menu and then see that it is null.
    QPointer<MenuFlyout> menu = new MenuFlyout(&window);
    QStringList ran;

    MenuFixture()
    {
        window.resize(800, 600);
        anchor->setGeometry(100, 100, 80, 30);
        // The barrier is given here because barrierDimsTheWindow() measures its tint.
        menu->setBarrierColor(Flyout::kMenuBarrier);
        menu->addItem(
            QStringLiteral("设为主选人"), [this] { ran << QStringLiteral("chief"); }, KitGlyphs::check());
        menu->addSeparator();
        // The action is there to be caught: if "remove" ever shows up in ran, a disabled entry has
        // run.
        menu->addItem(QStringLiteral("移除选片人"), [this] { ran << QStringLiteral("remove"); }).disabled();
        menu->addEntry(
            MenuEntry::submenu(QStringLiteral("排序"),
                               {MenuEntry::item(QStringLiteral("按时间"), [this] { ran << QStringLiteral("time"); }),
                                MenuEntry::item(QStringLiteral("按名称"), [this] { ran << QStringLiteral("name"); })}));
        menu->addItem(QStringLiteral("刷新"), [this] { ran << QStringLiteral("refresh"); })
            .withTag(QStringLiteral("新"));
        window.show();
        // Placement and visibility checks need a window that is really on screen, not just asked
        // to show.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // A missing row arrives as null and fails here, before it is dereferenced. The function must
    // return void, because QVERIFY leaves with a bare return.
    static void click(QWidget *w, Qt::MouseButton b = Qt::LeftButton)
    {
        QVERIFY(w);
        QTest::mouseClick(w, b, {}, w->rect().center());
    }
    // In window coordinates, so the result compares directly with the geometry of the anchor, a
    // child of that window. QRect::right() and bottom() name the last pixel inside, hence the 1
    // added or subtracted in the checks.
    [[nodiscard]] QRect panelRect() const
    {
        return QRect(menu->panel()->mapTo(&window, QPoint(0, 0)), menu->panel()->size());
    }
};

} // namespace

class TestMenuFlyout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void choosingAnEntryClosesTheMenuThenRunsIt()
    {
        MenuFixture f;
        QSignalSpy closed(f.menu.data(), &Flyout::closed);
        // Starts as true, so it ends up false only if the action ran and found the menu closed
        // already.
        bool openWhenRun = true;
        f.menu->setEntries({MenuEntry::item(QStringLiteral("设为主选人"), [&] { openWhenRun = f.menu->isOpen(); })});
        f.menu->showAtPoint(&f.window, QPoint(300, 200));
        QVERIFY(f.menu->isOpen());
        QVERIFY(f.menu->layer()->isVisible());
        MenuFixture::click(f.menu->rowFor(QStringLiteral("设为主选人")));
        QVERIFY(!f.menu->isOpen());
        QVERIFY(!openWhenRun);
        QVERIFY(!f.menu->layer()->isVisible());
        // Choosing an entry must announce the closing once, not once for the choice and again for
        // the hiding.
        QCOMPARE(closed.count(), 1);
    }

    // The first three ways dismiss the menu; the last three hit something inside it that cannot be
    // chosen, and leave it open. No action may run in either group.
    void escOutsidePressAndDisabledEntriesRunNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("esc") << "esc" << false;
        QTest::newRow("press outside") << "outside" << false;
        QTest::newRow("right press outside") << "rightOutside" << false;
        QTest::newRow("disabled entry") << "disabled" << true;
        QTest::newRow("separator") << "separator" << true;
        QTest::newRow("empty panel padding") << "padding" << true;
    }
    void escOutsidePressAndDisabledEntriesRunNothing()
    {
        QFETCH(QString, how);
        QFETCH(bool, staysOpen);
        MenuFixture f;
        QSignalSpy anchorClicks(f.anchor, &QPushButton::clicked);
        f.menu->showAt(f.anchor);
        QVERIFY(f.menu->isOpen());
        QWidget *layer = f.menu->layer();
        // The point lies over the anchor button, converted to the layer's coordinates. A press
        // that leaked through the layer would therefore count as a click on the anchor.
        const QPoint outside = layer->mapFrom(&f.window, f.anchor->geometry().center());
        if (how == QLatin1String("esc"))
            QTest::keyClick(layer, Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(layer, Qt::LeftButton, {}, outside);
        else if (how == QLatin1String("rightOutside"))
            QTest::mouseClick(layer, Qt::RightButton, {}, outside);
        else if (how == QLatin1String("disabled"))
            MenuFixture::click(f.menu->rowFor(QStringLiteral("移除选片人")));
        else if (how == QLatin1String("separator"))
            MenuFixture::click(f.menu->panel()->findChild<QWidget *>(QStringLiteral("menuSeparator")));
        else
            QTest::mouseClick(f.menu->panel(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(f.menu->isOpen(), staysOpen);
        QVERIFY(f.ran.isEmpty());
        // The press that closed the menu did not reach the widget under it.
        QCOMPARE(anchorClicks.count(), 0);
    }

    // The order of entries decides each step: first entry, separator, disabled, submenu, refresh.
    // Two presses of Down thus land on the submenu. Keys go to the layer even while the submenu is
    // open, and act on the deepest level.
    void keyboardMovesOverChoosableEntries()
    {
        MenuFixture f;
        f.menu->showAt(f.anchor);
        QWidget *layer = f.menu->layer();
        // Down: the first entry; Down again skips the separator and the disabled one.
        QTest::keyClick(layer, Qt::Key_Down);
        QTest::keyClick(layer, Qt::Key_Down);
        QTest::keyClick(layer, Qt::Key_Right); // opens "排序" with its first entry current
        QCOMPARE(f.menu->openLevels(), 2);
        // Right made the first submenu entry current, so one Down reaches the second, whose action
        // adds "name".
        QTest::keyClick(layer, Qt::Key_Down);
        QTest::keyClick(layer, Qt::Key_Return);
        QCOMPARE(f.ran, QStringList{QStringLiteral("name")});
        QVERIFY(!f.menu->isOpen());
        // Up from nothing wraps to the last entry.
        f.menu->showAt(f.anchor);
        // A fresh opening shows the main level alone; neither the submenu nor the current entry is
        // carried over from last time.
        QCOMPARE(f.menu->openLevels(), 1);
        QTest::keyClick(f.menu->layer(), Qt::Key_Up);
        QTest::keyClick(f.menu->layer(), Qt::Key_Space);
        QCOMPARE(f.ran.last(), QStringLiteral("refresh"));
    }

    void submenuOpensOnClickAndItsEntryRuns()
    {
        MenuFixture f;
        f.menu->showAtPoint(&f.window, QPoint(50, 50));
        MenuFixture::click(f.menu->rowFor(QStringLiteral("排序")));
        // Clicking a submenu entry opens a second level and keeps the menu open, unlike a click on
        // a plain entry.
        QCOMPARE(f.menu->openLevels(), 2);
        QVERIFY(f.menu->isOpen());
        QWidget *timeRow = nullptr;
        // Rows of both levels share one object name, so the accessible name picks the entry and
        // the visibility test rules out a row that is not shown.
        for (QWidget *row : f.menu->layer()->findChildren<QWidget *>(QStringLiteral("menuEntry")))
            if (row->accessibleName() == QStringLiteral("按时间") && row->isVisible())
                timeRow = row;
        QVERIFY(timeRow);
        // The submenu sits beside the main menu, not over it.
        QVERIFY(timeRow->mapTo(&f.window, QPoint(0, 0)).x() >= f.panelRect().right() - 2);
        MenuFixture::click(timeRow);
        QCOMPARE(f.ran, QStringList{QStringLiteral("time")});
        // Running a submenu entry closes the main level along with the submenu.
        QCOMPARE(f.menu->openLevels(), 0);
        QTest::keyClick(f.menu->layer(), Qt::Key_Left); // closed: nothing to do, no crash
    }

    void placementFollowsTheAnchorAndStaysInTheWindow_data()
    {
        QTest::addColumn<QRect>("anchorRect");
        QTest::addColumn<int>("placement");
        QTest::addColumn<QString>("expect");
        QTest::newRow("below left") << QRect(100, 100, 80, 30) << int(Flyout::Placement::BelowLeft) << "below-left";
        QTest::newRow("below right") << QRect(500, 100, 80, 30) << int(Flyout::Placement::BelowRight) << "below-right";
        // The anchor ends at y = 590 in a window 600 high, which leaves 10 pixels below it, so the
        // panel has to go above.
        QTest::newRow("no room below flips up")
            << QRect(100, 560, 80, 30) << int(Flyout::Placement::BelowLeft) << "above-left";
        // The anchor touches the right edge, 760 + 40 = 800. A panel aligned with its left side
        // would stick out, so it must shift left and keep the window margin.
        QTest::newRow("at the right edge stays inside")
            << QRect(760, 100, 40, 30) << int(Flyout::Placement::BelowLeft) << "inside";
    }
    void placementFollowsTheAnchorAndStaysInTheWindow()
    {
        QFETCH(QRect, anchorRect);
        QFETCH(int, placement);
        QFETCH(QString, expect);
        MenuFixture f;
        f.anchor->setGeometry(anchorRect);
        f.menu->showAt(f.anchor, Flyout::Placement(placement));
        const QRect r = f.panelRect();
        QVERIFY(f.window.rect().contains(r));
        if (expect == QLatin1String("below-left")) {
            QCOMPARE(r.left(), anchorRect.left());
            // For the anchor at y = 100 with height 30, bottom() is 129, so the first free pixel
            // row is 130 and the panel starts kGap below that.
            QCOMPARE(r.top(), anchorRect.bottom() + 1 + Flyout::kGap);
        } else if (expect == QLatin1String("below-right")) {
            QCOMPARE(r.right(), anchorRect.right());
            QCOMPARE(r.top(), anchorRect.bottom() + 1 + Flyout::kGap);
        } else if (expect == QLatin1String("above-left")) {
            // The anchor's top is 560, so the last free row above it is 559 and the panel ends
            // kGap higher.
            QCOMPARE(r.bottom(), anchorRect.top() - 1 - Flyout::kGap);
        } else {
            QVERIFY(r.right() <= f.window.width() - Flyout::kWindowMargin);
        }
    }

    // The point is relative to the widget passed in: (10, 10) in the anchor at (100, 100) is (110,
    // 110) in the window.
    void pointMenuOpensAtThePointerOrLeftOfItNearTheEdge()
    {
        MenuFixture f;
        f.menu->showAtPoint(f.anchor, QPoint(10, 10));
        QCOMPARE(f.panelRect().topLeft(), f.anchor->mapTo(&f.window, QPoint(10, 10)));
        f.menu->close();
        f.menu->showAtPoint(&f.window, QPoint(790, 590));
        const QRect r = f.panelRect();
        // At (790, 590) there is no room to the right or below, so the panel's far corner meets
        // the pointer instead: its last pixel is at 789, 589.
        QCOMPARE(r.right() + 1, 790);
        QCOMPARE(r.bottom() + 1, 590);
    }

    void barrierDimsTheWindow()
    {
        MenuFixture f;
        // A plain white background makes the expected tint computable, whatever palette the theme
        // has set.
        f.window.setAutoFillBackground(true);
        QPalette pal = f.window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        f.window.setPalette(pal);
        f.menu->showAtPoint(&f.window, QPoint(300, 300));
        const QImage shot = f.window.grab().toImage();
        // This corner is clear of both the anchor and the panel, so just the window and the
        // barrier show. The tint is 255 × 0.9 = 229.5, and the check allows 2 either way for
        // rounding.
        const QColor corner = shot.pixelColor(5, 5);
        // White under black at 10 %: about 230.
        QVERIFY2(qAbs(corner.red() - 230) <= 2, qPrintable(corner.name()));
        f.menu->close();
        QCOMPARE(f.window.grab().toImage().pixelColor(5, 5), QColor(Qt::white));
    }

    // The delete happens while the click on the row is still being handled, so the menu may not
    // touch its own members once the action has been called.
    void anActionMayDeleteItsMenu()
    {
        MenuFixture f;
        f.menu->setEntries({MenuEntry::item(QStringLiteral("删除"), [&f] { delete f.menu.data(); })});
        f.menu->showAt(f.anchor);
        MenuFixture::click(f.menu->rowFor(QStringLiteral("删除")));
        QVERIFY(f.menu.isNull());
        // Objects handed to deleteLater() go away only when such events are processed. Sending
        // them now lets the next check prove that no panel is left in the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.window.findChildren<FlyoutPanel *>().isEmpty());
    }

    void flyoutShowsAnyContentAndSurvivesItsWindow()
    {
        // Made without a parent, so the window shown on does not own it and its lifetime ends with
        // this function.
        auto flyout = std::make_unique<Flyout>();
        auto *label = new QLabel(QStringLiteral("内容"));
        flyout->setContent(label);
        {
            QWidget window;
            window.resize(400, 300);
            auto *anchor = new QPushButton(QStringLiteral("a"), &window);
            window.show();
            flyout->showAt(anchor);
            QVERIFY(flyout->isOpen());
            QVERIFY(label->isVisible());
        }
        // The window went away while open: the flyout is closed and keeps its content.
        QVERIFY(!flyout->isOpen());
        QCOMPARE(flyout->content(), label);
        QWidget other;
        other.resize(400, 300);
        other.show();
        flyout->showAtPoint(&other, QPoint(20, 20));
        QVERIFY(flyout->isOpen());
        // The same label now lives in the second window, so the flyout can be shown again after
        // losing its first one.
        QCOMPARE(label->window(), &other);
    }
};

QTEST_MAIN(TestMenuFlyout)
#include "tst_menu_flyout.moc"
