/*
 * Drives a NavigationPane with real clicks and key presses and checks what it reports, selects,
 * folds and hides. Most tests build the pane through one fixture and then act on entries looked up
 * by index. A press makes the pane emit indexRequested, and the mark moves once the owner answers
 * with setSelectedIndex, or at once when auto select is on. Actions, blanks and plain headers stay
 * outside that exchange. The later tests cover narrowing to the compact width, entries added after
 * the state was set, and an action that rebuilds the section it sits in.
 */
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/nav_pane_group.h"
#include "page/widget/custom/nav_pane_spacers.h"
#include "page/widget/custom/navigation_pane.h"
#include "widget/theme.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// A pane laid out the way the home page uses it: caller-chosen indexes with
// a gap where a group header takes a number but is never selected, blanks,
// an action entry, a folded group and a footer entry.
struct HomeLikePane
{
    QWidget window;
    NavigationPane *pane = new NavigationPane(&window);
    PaneItem *toggle = nullptr;
    PaneItem *action = nullptr;
    PaneExpander *group = nullptr;
    QLabel *badge = nullptr;
    int actionRuns = 0;

    HomeLikePane()
    {
        window.resize(600, 700);
        pane->setGeometry(0, 0, NavigationPane::kDefaultOpenWidth, 700);
        toggle = pane->addToggleEntry(false);
        // The action captures this and counts into the fixture, so it holds only while the fixture
        // stays at the address it was built at.
        action = pane->body()->addAction(KitGlyphs::more(), QStringLiteral("账户"), [this] { ++actionRuns; });
        pane->body()->addItem(0, KitGlyphs::search(), QStringLiteral("档期管理"));
        pane->body()->addBlank(4);
        pane->body()->addItem(1, KitGlyphs::search(), QStringLiteral("在线选片"));
        pane->body()->addBlank(4);
        // The group gets no index and its children start at 3, so number 2 belongs to no entry.
        group = pane->body()->addExpander(KitGlyphs::search(), QStringLiteral("我的橱窗"));
        group->children()->addItem(3, KitGlyphs::dot(), QStringLiteral("橱窗主页"));
        group->children()->addItem(4, KitGlyphs::dot(), QStringLiteral("我的套系"));
        group->children()->addItem(5, KitGlyphs::dot(), QStringLiteral("我的作品"));
        pane->body()->addHeader(QStringLiteral("其他"));
        PaneItem *wallet = pane->body()->addItem(6, KitGlyphs::search(), QStringLiteral("我的钱包"));
        badge = new QLabel(QStringLiteral("2"));
        wallet->setTrailingWidget(badge);
        pane->body()->addSeparator();
        pane->body()->addTextItem(7, QStringLiteral("回收站"), 3);
        pane->footer()->addItem(9, KitGlyphs::search(), QString());
        // Index 0 starts out selected, which gives the tests an old mark to compare against.
        pane->setSelectedIndex(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Collects the index of each selected entry in body, groups and footer. It returns a list
    // rather than one number so that two entries marked at once fail a comparison with a single
    // index.
    [[nodiscard]] QList<int> selected() const
    {
        QList<int> out;
        for (PaneEntry *e : pane->findChildren<PaneEntry *>())
            if (e->isSelected())
                out << e->index();
        return out;
    }
};

} // namespace

class TestNavigationPane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void pressReportsTheCallersIndexAndShowsOnlyWhatTheOwnerSets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("inGroup");
        QTest::newRow("first") << 1 << false;
        QTest::newRow("after a numbered gap") << 6 << false;
        QTest::newRow("text item") << 7 << false;
        QTest::newRow("group child") << 4 << true;
        // Only the group child needs inGroup: its group starts folded and has to be opened before
        // the child can be clicked.
        QTest::newRow("footer") << 9 << false;
    }
    void pressReportsTheCallersIndexAndShowsOnlyWhatTheOwnerSets()
    {
        QFETCH(int, index);
        QFETCH(bool, inGroup);
        HomeLikePane f;
        if (inGroup)
            f.group->setExpanded(true);
        // The spy starts after the group is unfolded, so the count of 1 covers the click alone.
        QSignalSpy requested(f.pane, &NavigationPane::indexRequested);
        PaneEntry *entry = f.pane->entryAt(index);
        QVERIFY(entry);
        f.click(entry);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().toInt(), index);
        // The owner has not answered: the old selection stays.
        QCOMPARE(f.selected(), QList<int>{0});
        f.pane->setSelectedIndex(index);
        QCOMPARE(f.selected(), QList<int>{index});
        QCOMPARE(f.pane->selectedIndex(), index);
    }

    void autoSelectSelectsOnPress()
    {
        HomeLikePane f;
        f.pane->setAutoSelect(true);
        // No setSelectedIndex follows the click, so the mark moving from 0 to 6 is the pane's own
        // doing.
        f.click(f.pane->entryAt(6));
        QCOMPARE(f.selected(), QList<int>{6});
    }

    void keyboardChoosesTheFocusedEntry()
    {
        HomeLikePane f;
        QSignalSpy requested(f.pane, &NavigationPane::indexRequested);
        PaneEntry *entry = f.pane->entryAt(1);
        // Keys go straight to the entry, without a click. Return and Space must each ask once,
        // even though the second asks for the same index again.
        QTest::keyClick(entry, Qt::Key_Return);
        QTest::keyClick(entry, Qt::Key_Space);
        QCOMPARE(requested.count(), 2);
        QCOMPARE(requested.at(1).first().toInt(), 1);
    }

    void actionsBlanksAndGroupHeadersAreNeverSelected()
    {
        HomeLikePane f;
        QSignalSpy requested(f.pane, &NavigationPane::indexRequested);
        f.click(f.action);
        QCOMPARE(f.actionRuns, 1);
        // This group was added without an index, so its header folds and unfolds but must not ask
        // for anything.
        f.click(f.group->header());
        for (PaneBlank *blank : f.pane->findChildren<PaneBlank *>())
            f.click(blank);
        f.click(f.pane->findChild<PaneHeader *>());
        QCOMPARE(requested.count(), 0);
        // An index nobody carries selects nothing; the action never shows as selected.
        f.pane->setSelectedIndex(-1);
        QVERIFY(f.selected().isEmpty());
        // 2 is the number the fixture skips.
        f.pane->setSelectedIndex(2);
        QVERIFY(f.selected().isEmpty());
        QVERIFY(!f.action->isSelected());
    }

    void groupFoldsAndCarriesTheMarkOfASelectedChild()
    {
        HomeLikePane f;
        QSignalSpy changed(f.group, &PaneExpander::expandedChanged);
        QVERIFY(!f.group->children()->isVisible());
        f.click(f.group->header());
        QVERIFY(f.group->isExpanded());
        QVERIFY(f.group->children()->isVisible());
        QVERIFY(f.pane->entryAt(3)->isVisible());
        QCOMPARE(changed.count(), 1);

        f.pane->setSelectedIndex(3);
        QVERIFY(f.pane->entryAt(3)->isSelected());
        // While the group is open the child shows its own mark, so the header must not claim it
        // too.
        QVERIFY(!f.group->header()->holdsSelection());
        f.click(f.group->header()); // fold: the header now stands for the selected child
        QVERIFY(!f.group->isExpanded());
        QVERIFY(f.group->header()->holdsSelection());
        QVERIFY(!f.group->header()->isSelected());
        // The group is still folded here. The header loses the mark because the selection moved to
        // 6, outside the group.
        f.pane->setSelectedIndex(6);
        QVERIFY(!f.group->header()->holdsSelection());
    }

    void groupHeaderWithAnIndexFoldsAndAsks()
    {
        QWidget window;
        auto *pane = new NavigationPane(&window);
        // The third argument starts the group unfolded, which is why a single click folds it
        // below. 12 is the header's own index.
        PaneExpander *group = pane->body()->addExpander({}, QStringLiteral("组"), true, 12);
        group->children()->addItem(13, {}, QStringLiteral("子项"));
        window.show();
        QSignalSpy requested(pane, &NavigationPane::indexRequested);
        QTest::mouseClick(group->header(), Qt::LeftButton);
        QVERIFY(!group->isExpanded());
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().toInt(), 12);
        // Here the header itself is the selected entry, unlike a header that merely holds the
        // selection of a folded child.
        pane->setSelectedIndex(12);
        QVERIFY(group->header()->isSelected());
    }

    void compactHidesLabelsAtOnceAndOpeningShowsThemWhenWide()
    {
        HomeLikePane f;
        QSignalSpy labels(f.pane, &NavigationPane::labelsShownChanged);
        PaneEntry *wallet = f.pane->entryAt(6);
        // The second argument turns the animation off, so the final width can be checked without
        // waiting.
        f.pane->setOpen(false, false);
        QCOMPARE(f.pane->width(), NavigationPane::kDefaultCompactWidth);
        QVERIFY(!f.pane->labelsShown());
        QVERIFY(!wallet->labelsShown());
        QVERIFY(!f.badge->isVisible());
        // With its label hidden the entry offers its title as a tooltip, which is emptied again
        // once the label is back.
        QCOMPARE(wallet->toolTip(), QStringLiteral("我的钱包"));
        QVERIFY(!f.pane->findChild<PaneHeader *>()->isHidden());

        // The toggle entry opens it again (this one without animation).
        f.click(f.toggle);
        QVERIFY(f.pane->isOpen());
        QCOMPARE(f.pane->width(), NavigationPane::kDefaultOpenWidth);
        QVERIFY(wallet->labelsShown());
        QVERIFY(f.badge->isVisible());
        QVERIFY(wallet->toolTip().isEmpty());
        QCOMPARE(labels.count(), 2);

        // Animated: compacting hides labels before narrowing; opening shows them after widening.
        f.pane->setOpen(false, true);
        QVERIFY(!f.pane->labelsShown());
        // The width needs the event loop to reach its end, hence the retrying compare; the labels
        // had to be gone before that.
        QTRY_COMPARE(f.pane->width(), NavigationPane::kDefaultCompactWidth);
        f.pane->setOpen(true, true);
        // The event loop has not run since the call, so the pane is still narrow and the labels
        // must still be waiting.
        QVERIFY(!f.pane->labelsShown());
        QVERIFY(f.pane->width() < NavigationPane::kDefaultOpenWidth);
        QTRY_VERIFY(f.pane->labelsShown());
        // A plain compare on purpose: by the time the labels appear the widening must already be
        // complete.
        QCOMPARE(f.pane->width(), NavigationPane::kDefaultOpenWidth);
    }

    void entriesAddedLaterTakeThePanesState()
    {
        HomeLikePane f;
        f.pane->setOpen(false, false);
        // No entry carries 20 yet. The pane has to remember the number so that the item added next
        // comes up selected.
        f.pane->setSelectedIndex(20);
        PaneItem *late = f.pane->body()->addItem(20, {}, QStringLiteral("新"));
        QVERIFY(late->isSelected());
        QVERIFY(!late->labelsShown());
    }

    void rebuildingFromInsideAnActionIsSafe()
    {
        HomeLikePane f;
        int rebuilt = 0;
        PaneSection *body = f.pane->body();
        body->addAction({}, QStringLiteral("重建"), [body, &rebuilt] {
            // This removes the very entry whose click is being handled, so entry and callable must
            // both last until the action returns.
            body->clear();
            body->addItem(0, {}, QStringLiteral("新的"));
            ++rebuilt;
        });
        auto actions = body->findChildren<PaneItem *>();
        PaneItem *rebuild = nullptr;
        for (PaneItem *i : actions)
            if (i->title() == QStringLiteral("重建"))
                rebuild = i;
        QVERIFY(rebuild);
        f.click(rebuild);
        QCOMPARE(rebuilt, 1);
        // Removed entries may still be waiting for deferred deletion. Flushing those events first
        // lets the count below see just the new item.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(body->findChildren<PaneItem *>().size(), 1);
        // The fixture selected 0 before the rebuild, and the new item with that index must take
        // the mark without another call.
        QVERIFY(f.pane->entryAt(0)->isSelected());
    }
};

QTEST_MAIN(TestNavigationPane)
#include "tst_navigation_pane.moc"
