// The panes "我的作品" and "我的套系" as a user drives them: the ring, the
// category bar, the grid with its create tile, dragging, the columns, the
// empty state, the cards (text, menu, delete) and the name dialogs.

#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "page/pane/combo/combo_pane.h"
#include "page/pane/portfolio/portfolio_pane.h"
#include "page/widget/catalog/category_bar.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/combo/combo_dialogs.h"
#include "page/widget/combo/combo_item.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/custom/reorderable_grid.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/portfolio/portfolio_dialogs.h"
#include "page/widget/portfolio/portfolio_item.h"
#include "ui_catalog_support.h"
#include "ui_type_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Builds the pane class that fits the fixture's kind and returns it as ItemListPane, so one test
// body can drive either. The list may still be loading on return, so callers wait with loaded()
// before they read items or cards.
ItemListPane *pushPane(CatalogFixture &f)
{
    ItemListPane *pane = nullptr;
    if (f.catalog.isCombo())
        pane = new ComboPane(nullptr);
    else
        pane = new PortfolioPane(nullptr);
    f.nav().push(pane);
    AppFixture::settle();
    return pane;
}

// Only tells that loading has ended, not that anything is listed: the empty-state test passes it
// with no items. It gives false when the wait runs out, so callers wrap it in QVERIFY.
bool loaded(ItemListPane *pane)
{
    return spinUntil([pane] { return !pane->listController()->isLoading(); });
}

// Reads the ids in list order through the base controller, so a reorder can be compared as one
// list, such as 2, 3, 1, 4, 5, 6, 7.
QList<qint64> ids(const ItemListControllerBase *c)
{
    QList<qint64> out;
    for (int i = 0; i < c->itemCount(); ++i)
        out << c->itemId(i);
    return out;
}

// The column name must match the QFETCH(QString, kind) of the tests that use it, and the two
// strings are what CatalogFixture takes as its kind.
void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("portfolios") << QStringLiteral("portfolio");
    QTest::newRow("packages") << QStringLiteral("combo");
}

} // namespace

class TestCatalogPanes : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its rows by the "_data" suffix, so both names have to change
    // together. The test then runs once for each kind.
    void ringThenGridWithTheCreateTileFirst_data() { addKinds(); }
    void ringThenGridWithTheCreateTileFirst()
    {
        QFETCH(QString, kind);
        CatalogFixture f(kind);
        const QString listPath = f.catalog.path(QStringLiteral("/list"));
        // Set before the pane is pushed, because a reply that came at once would replace the ring
        // before it could be checked. The path is captured by copy: listPath is declared after the
        // fixture and so is destroyed before it, while the fixture still holds this function.
        f.catalog.hold = [listPath](const FakeService::Recorded &r) { return r.path == listPath; };
        ItemListPane *pane = pushPane(f);
        QCOMPARE(pane->currentView(), pane->loadingView());
        // The ring has been checked by now. The reply is let go only after the request has
        // arrived, so that there is something to release.
        QVERIFY(f.service.waitForRequests(f.catalog.path(QStringLiteral("/list")), 1));
        f.service.release();
        QVERIFY(loaded(pane));
        QCOMPARE(pane->currentView(), pane->grid());
        ReorderableGrid *grid = pane->grid();
        QCOMPARE(grid->leading(), pane->createTile());
        QCOMPARE(pane->createTile()->geometry().topLeft(), QPoint(30, 0)); // inset 30, top 0
        QCOMPARE(pane->createTile()->text(),
                 f.catalog.isCombo() ? QStringLiteral("创建套系") : QStringLiteral("创建作品"));
        // Tile i + 1 shows list entry i; 40 between tiles; width : height 0.7.
        const QList<QWidget *> cards = grid->cards();
        QCOMPARE(cards.size(), 7);
        // Card indexes leave out the create tile: the first card is 0 although it stands in the
        // grid's second place.
        QCOMPARE(grid->indexOfCard(cards.first()), 0);
        // The create tile takes the first place, so the first card starts one tile and one gap
        // further on. With a tile 210 wide that is 30 + 210 + 40 = 280, and the height checked
        // next is 210 / 0.7 = 300.
        QCOMPARE(cards.first()->geometry().left(), 30 + grid->tileSize().width() + 40);
        QCOMPARE(grid->tileSize().height(), qRound(grid->tileSize().width() / 0.7));
        // An unchecked cast: it holds as long as the pane fills its grid with ItemCard objects,
        // and it must change if another card type is put there.
        QCOMPARE(static_cast<ItemCard *>(cards.first())->look().id, 1);
        // The category bar: every entry with its count, the first current.
        const QList<CategoryEntry *> entries = pane->categoryBar()->entries();
        QCOMPARE(entries.size(), 4);
        QVERIFY(entries.first()->isCurrent());
        QCOMPARE(entries.at(1)->text(), QStringLiteral("婚纱"));
        QCOMPARE(entries.at(1)->count(), 2);
    }

    // The home page closes (the pane and its controller go) while pages and a
    // code are still on their way: what comes back later is dropped.
    void closingWithRepliesInFlight()
    {
        CatalogFixture f;
        ItemListPane *pane = pushPane(f);
        QVERIFY(loaded(pane));
        // Held only from here on, after the first list is in. The next page, the refresh and the
        // code asked for below then stay unanswered until the loop at the end.
        f.catalog.hold = [](const FakeService::Recorded &) { return true; };
        pane->listController()->onScroll(900, 900);
        pane->refresh();
        Portfolio p;
        p.id = 2;
        ItemQrCodeDialog::open(ShareKinds::portfolio(), p, nullptr);
        // Closing may start only once this request has reached the service, or the code would not
        // be on its way when its dialog goes. The wait is longer than the default.
        QVERIFY(f.service.waitForRequests(f.catalog.path(QStringLiteral("/mini/code")), 1, 20000));
        f.nav().popUntilFirst();
        // Pages go first, then the controller, and both before a single reply is released.
        // Releasing earlier would let the replies find their receivers alive, and the test would
        // prove nothing.
        ControllerRegistry::instance().remove<PortfolioController>();
        AppFixture::settle();
        // release() gives false when nothing is held any more, which ends the loop. The replies go
        // out one after another, each to a page or controller that has been closed.
        while (f.service.release()) {
        }
        QVERIFY(f.drain());
        // A late reply must not bring the controller back into the registry either.
        QVERIFY(!ControllerRegistry::instance().isRegistered<PortfolioController>());
    }

    // Columns follow the window's width; the pane asks when the window is resized.
    void columnsFollowTheWindow()
    {
        CatalogFixture f;
        ItemListPane *pane = pushPane(f);
        QVERIFY(loaded(pane));
        QCOMPARE(pane->grid()->columns(), 4); // 1280 wide
        // Widened and then set back to the first width, so the count has to follow the width both
        // ways: 4, 8 and 4 again. QTRY_COMPARE keeps the event loop running until the resize has
        // reached the grid.
        f.app.window->resize(2235, 900);
        QTRY_COMPARE(pane->grid()->columns(), 8);
        f.app.window->resize(1280, 800);
        QTRY_COMPARE(pane->grid()->columns(), 4);
    }

    void tapOnACategory()
    {
        CatalogFixture f;
        ItemListPane *pane = pushPane(f);
        QVERIFY(loaded(pane));
        // Taken before the click, since the loading dialog counts as a page while it is open. The
        // last check waits for the depth to come back to this value.
        const int depth = f.nav().depth();
        QTest::mouseClick(pane->categoryBar()->entries().at(2), Qt::LeftButton);
        // The fixture starts with seven items and this category has two, so a count of 2 shows
        // that the list was replaced and not added to.
        QVERIFY(spinUntil([pane] { return pane->listController()->itemCount() == 2; }));
        // The first load asked for the same path, so the category has to be read from the newest
        // request.
        QCOMPARE(f.service.requests(f.catalog.path(QStringLiteral("/list"))).last().queryValue(QStringLiteral("catId")),
                 QStringLiteral("12"));
        QVERIFY(spinUntil([pane] { return pane->categoryBar()->entries().at(2)->isCurrent(); }));
        QVERIFY(spinUntil([&f, depth] { return f.nav().depth() == depth; })); // the loading dialog has gone
    }

    // A category with no items shows the empty state, without the create tile; a click creates.
    void emptyState()
    {
        CatalogFixture f(QStringLiteral("combo"), 0);
        ItemListPane *pane = pushPane(f);
        QVERIFY(loaded(pane));
        QCOMPARE(pane->currentView(), pane->emptyState());
        QVERIFY(!pane->createTile()->isVisible());
        // Found by object name alone, so renaming the widget in the pane breaks this test without
        // a compile error.
        QWidget *box = pane->emptyState()->findChild<QWidget *>(QStringLiteral("emptyCreate"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(spinUntil([&f] { return f.top<combo::NewDialog>() != nullptr; }));
    }

    // A drop reports (from, to), also on its own place; a press and release
    // without a move opens the item instead.
    void dragReorders_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The index `to` counts in the list after the item has been taken out. Moving 0 to 2 takes
        // 1 away, leaving 2, 3, 4, 5, 6, 7, and puts it back at index 2: 2, 3, 1, 4, 5, 6, 7.
        QTest::addColumn<QList<qint64>>("order");
        QTest::newRow("towards the start") << 5 << 1 << QList<qint64>{1, 6, 2, 3, 4, 5, 7};
        QTest::newRow("towards the end") << 0 << 2 << QList<qint64>{2, 3, 1, 4, 5, 6, 7};
        QTest::newRow("on its own place") << 3 << 3 << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
    }
    void dragReorders()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<qint64>, order);
        CatalogFixture f;
        ItemListPane *pane = pushPane(f);
        QVERIFY(loaded(pane));
        QList<std::pair<int, int>> reported;
        connect(pane->grid(), &ReorderableGrid::reordered, this, [&reported](int a, int b) {
            reported.append({a, b});
        });
        const int pages = f.nav().depth();
        dragCard(pane->grid(), from, to);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments. Comparing the whole list also checks that one drag reports exactly once.
        QCOMPARE(reported, (QList<std::pair<int, int>>{{from, to}}));
        QCOMPARE(ids(pane->listController()), order);
        // The new order is checked first and the request to the service is awaited after it. The
        // row that drops an item on its own place runs through here too, so a request is expected
        // even when nothing has moved.
        QVERIFY(f.service.waitForRequests(f.catalog.path(QStringLiteral("/reorder")), 1));
        QCOMPARE(f.nav().depth(), pages); // a drop is no click
        // The cards show the new order.
        QCOMPARE(static_cast<ItemCard *>(pane->grid()->cards().at(to))->look().id, order.at(to));

        // A plain click right after the drop shows that the drag has left nothing behind in the
        // grid: it has to open exactly one page.
        QWidget *card = pane->grid()->cards().first();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QCOMPARE(f.nav().depth(), pages + 1);
        QCOMPARE(f.nav().currentPage()->objectName(), QStringLiteral("portfolioPage"));
    }

    // The list changes under a drag: the dragged item is followed, and a new
    // list (another category, a refresh) ends the drag without a drop.
    void listChangesUnderADrag()
    {
        CatalogFixture f;
        ItemListPane *pane = pushPane(f);
        QVERIFY(loaded(pane));
        ReorderableGrid *grid = pane->grid();
        QList<std::pair<int, int>> reported;
        connect(grid, &ReorderableGrid::reordered, this, [&reported](int a, int b) { reported.append({a, b}); });
        grid->beginDrag(3, QPoint(10, 10)); // item 4
        // Deletes another item than the dragged one while the drag is running. Item 4 moves from
        // index 3 to 2, and the grid has to follow it there.
        bus().emit(Events::portfolioDeleted, qint64(1));
        QVERIFY(grid->isDragging());
        // tileRect() counts the create tile as 0, so 1 is the place of the first card, which is
        // index 0 in the list.
        grid->dragTo(grid->tileRect(1).topLeft() + QPoint(10, 10)); // over the first card's place
        grid->endDrag();
        // The report uses the indexes after the deletion. Item 4 is now at 2 and is dropped at 0,
        // which turns 2, 3, 4, 5, 6, 7 into 4, 2, 3, 5, 6, 7. Reporting the starting index 3 would
        // have moved item 5.
        QCOMPARE(reported, (QList<std::pair<int, int>>{{2, 0}}));
        QCOMPARE(ids(pane->listController()), (QList<qint64>{4, 2, 3, 5, 6, 7}));

        grid->beginDrag(2, QPoint(10, 10));
        // Loading the categories again brings a new list, in which the index held by the drag
        // would no longer mean the same item. The drag therefore ends here.
        await(pane->listController()->loadCatList());
        QVERIFY(!grid->isDragging());
        // Ending a drag that is already over must do nothing: the single report is still the one
        // from the first half of the test.
        grid->endDrag();
        QCOMPARE(reported.size(), 1);
    }

    void cardTexts()
    {
        Portfolio portfolio;
        portfolio.id = 3;
        // Two pictures in one string, split by a comma. The card uses the first and appends a
        // resize query, and the check further down stops before the width, so it does not depend
        // on the card's size.
        portfolio.cover = QStringLiteral("http://127.0.0.1:9/a-10x10-.jpg,http://127.0.0.1:9/b-10x10-.jpg");
        portfolio.readCount = 1234;
        portfolio.isPublic = 0;
        // Built with null for the first two arguments, so the texts, the band and the menu have to
        // come from the portfolio alone.
        PortfolioItem card(nullptr, nullptr, portfolio);
        QCOMPARE(card.viewsText(), QStringLiteral("1234 次浏览"));
        QCOMPARE(card.look().band, QStringLiteral("未公开"));
        QVERIFY(card.coverUrl().startsWith(QStringLiteral("http://127.0.0.1:9/a-10x10-.jpg?imageView2/2/w/")));
        QStringList menu;
        for (const MenuEntry &e : card.menuEntries())
            menu << e.text;
        // Compared as a whole, so the order counts as well as the texts. The entry without text
        // sets the delete entry apart from the others and has to stay in its place.
        QCOMPARE(menu, (QStringList{QStringLiteral("编辑"), QStringLiteral("分享"), QStringLiteral("置顶"), QString(),
                                    QStringLiteral("删除")}));
        Combo combo;
        combo.id = 4;
        combo.status = 0;
        ComboItem comboCard(nullptr, nullptr, combo, 500);
        QCOMPARE(comboCard.look().band, QStringLiteral("已下架"));
        QCOMPARE(comboCard.coverWidth(), 450); // whatever it is given
        QCOMPARE(comboCard.menuEntries().first().text, QStringLiteral("重命名"));
    }

    // Prices are whole fen, 100 to the yuan, and zeros at the end of the fraction are dropped:
    // 12000 gives 120, 12550 gives 125.5 and 1999 gives 19.99. Zero is a case of its own and shows
    // words in place of an amount.
    void priceText_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("text");
        QTest::newRow("on request") << qint64(0) << QStringLiteral("价格面议");
        QTest::newRow("whole yuan") << qint64(12000) << QStringLiteral("￥120");
        QTest::newRow("half a yuan") << qint64(12550) << QStringLiteral("￥125.5");
        QTest::newRow("fen") << qint64(1999) << QStringLiteral("￥19.99");
    }
    void priceText()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, text);
        QCOMPARE(ComboItem::priceText(fen), text);
    }

    // The events go out after a delete even when the card left the screen while it ran.
    void deleteAnnouncesEvenAfterTheCardHasGone_data() { addKinds(); }
    void deleteAnnouncesEvenAfterTheCardHasGone()
    {
        QFETCH(QString, kind);
        CatalogFixture f(kind);
        const QString removePath = f.catalog.path(QStringLiteral("/remove/forever"));
        f.catalog.hold = [removePath](const FakeService::Recorded &r) { return r.path == removePath; };
        // A plain widget can play the card because remove() is called without a card object and
        // takes the widget as its first argument. It has to be on the heap, as the test deletes it
        // halfway.
        auto *card = new QWidget(f.app.window.get());
        card->show();
        // Filled when the coroutine ends, whichever branch started it. Being shared, it can also
        // be read from the waiting lambda.
        std::shared_ptr<std::optional<bool>> done;
        if (f.catalog.isCombo()) {
            Combo c;
            c.id = 5;
            done = launch(ComboItem::remove(card, c));
        } else {
            Portfolio p;
            p.id = 5;
            done = launch(PortfolioItem::remove(card, p));
        }
        QVERIFY(spinUntil([&f] { return f.top<ConfirmDialog>() != nullptr; }));
        f.confirmTop(QStringLiteral("确定要删除吗？"));
        QVERIFY(f.service.waitForRequests(removePath, 1));
        QCOMPARE(f.service.requests(removePath).last().json().value(QStringLiteral("id")).toInteger(), 5);
        // The order matters here: the request has reached the service, its reply is still held,
        // and the card goes. The coroutine then resumes with its widget already destroyed.
        delete card;
        QVERIFY(f.service.release(removePath));
        QVERIFY(spinUntil([done] { return done->has_value(); }));
        const QString deleted = f.catalog.isCombo() ? Events::comboDeleted : Events::portfolioDeleted;
        // Exact order and number: first the deletion with its id, then the storage update, each
        // once.
        QCOMPARE(f.heard, (QStringList{deleted + QStringLiteral(":5"), Events::storageUpdated}));
        QVERIFY(!f.bars().contains(QStringLiteral("已删除"))); // nobody to tell
    }

    void refusedDeleteShowsTheServiceMessage()
    {
        CatalogFixture f;
        f.catalog.refuse << f.catalog.path(QStringLiteral("/remove/forever"));
        Portfolio p;
        p.id = 5;
        // The window takes the card's place here and outlives the delete, so there is still
        // somewhere to show the service's message.
        auto done = launch(PortfolioItem::remove(f.app.window.get(), p));
        QVERIFY(spinUntil([&f] { return f.top<ConfirmDialog>() != nullptr; }));
        f.confirmTop(QStringLiteral("确定要删除吗？"));
        QVERIFY(spinUntil([done] { return done->has_value(); }));
        QCOMPARE(f.bars(), QStringList{QStringLiteral("服务拒绝了")});
        // Listeners would drop the item on a delete event, so a refused delete must not send one.
        QVERIFY(f.heard.isEmpty());
    }

    // The new-portfolio dialog refuses a blank name or description; a create
    // the service refuses keeps it open with what was typed, a made one
    // closes it with the portfolio.
    void newPortfolioNeedsNameAndDescription()
    {
        CatalogFixture f;
        // The dialog needs only a controller, so no pane is pushed here. The controller's first
        // load is awaited before the dialog opens.
        auto *c = ControllerRegistry::instance().put(std::make_unique<PortfolioController>(f.app.window.get()));
        QVERIFY(spinUntil([c] { return !c->isLoading(); }));
        auto result = launch(portfolio::NewDialog::open(c));
        // The dialog is looked up without spinning, which requires open() to have pushed it before
        // the coroutine first waits.
        auto *dialog = f.top<portfolio::NewDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->window()->focusWidget(), dialog->nameBox());
        QCOMPARE(dialog->nameBox()->maxLength(), 20);
        QCOMPARE(dialog->descBox()->maxLength(), 300);
        // Three spaces make a text that is not empty but still blank, so a plain check for an
        // empty string would let it through.
        typeText(dialog->nameBox(), QStringLiteral("   "));
        dialog->submit();
        QCOMPARE(f.bars(), QStringList{QStringLiteral("请输入作品名称")});
        // The spaces around the name are there on purpose: the name is not blank, so it passes,
        // and later checks expect it back untrimmed.
        dialog->nameBox()->setText(QStringLiteral(" 西湖 "));
        dialog->submit();
        QVERIFY(f.bars().contains(QStringLiteral("请输入作品简介")));
        // Both refusals above happen in the dialog itself, before anything is sent.
        QCOMPARE(f.service.count(f.catalog.path(QStringLiteral("/create"))), 0);

        dialog->descBox()->setText(QStringLiteral("春日"));
        f.catalog.refuse << f.catalog.path(QStringLiteral("/create"));
        dialog->submit();
        QVERIFY(spinUntil([&f] { return f.bars().contains(QStringLiteral("系统繁忙，请稍后再试")); }));
        // Remaining work is let through before looking at the dialog, so that a late close would
        // be noticed. Comparing the pointer shows that it is the same dialog and not one opened
        // again.
        QVERIFY(f.drain());
        QCOMPARE(f.top<portfolio::NewDialog>(), dialog);
        QCOMPARE(dialog->nameBox()->text(), QStringLiteral(" 西湖 "));
        QCOMPARE(dialog->descBox()->text(), QStringLiteral("春日"));
        QVERIFY(!result->has_value());

        f.catalog.refuse.clear();
        dialog->submit();
        QVERIFY(spinUntil([result] { return result->has_value(); }));
        // Two levels: the outer optional says that the coroutine has ended, the inner value
        // whether there is a portfolio. The inner one is tested before it is read.
        QVERIFY(**result);
        QCOMPARE((**result)->title, QStringLiteral(" 西湖 "));
        // One request was refused and one succeeded. The two blank submits at the start added
        // none.
        QCOMPARE(f.service.count(f.catalog.path(QStringLiteral("/create"))), 2);
    }

    void descriptionBoxHoldsAtMost300()
    {
        MultiLineTextBox box(300);
        box.show();
        box.setFocus();
        // Two places are left below the limit of 300. Typing three characters keeps the first two
        // and drops the last, and the text already there stays as it was.
        box.setText(QString(298, QLatin1Char('a')));
        typeText(&box, QStringLiteral("bcd"));
        QCOMPARE(box.text(), QString(298, QLatin1Char('a')) + QStringLiteral("bc"));
    }

    // The rename refuses a blank name (as creating does) and saves otherwise.
    void editDialogs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("bars");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("events");
        // Three outcomes for each kind make six rows. The kinds differ only in the message for a
        // blank name and in the event sent after saving.
        for (const QString &kind : {QStringLiteral("portfolio"), QStringLiteral("combo")}) {
            // newRow() wants a const char* name, so the kind is turned into a QByteArray that the
            // suffix can be added to.
            const QByteArray k = kind.toLatin1();
            const QString blank =
                kind == QLatin1String("combo") ? QStringLiteral("请输入套系名称") : QStringLiteral("请输入作品名称");
            const QString updated = kind == QLatin1String("combo") ? Events::comboUpdated : Events::portfolioUpdated;
            // "refused" is false here because the service is never asked: the dialog itself turns
            // the blank name down and stays open.
            QTest::newRow(k + " blank") << kind << QStringLiteral("  ") << false << QStringList{blank} << true
                                        << QStringList();
            QTest::newRow(k + " saved") << kind << QStringLiteral(" 新名 ") << false
                                        << QStringList{QStringLiteral("修改成功")} << false
                                        << QStringList{updated + QStringLiteral(":5")};
            QTest::newRow(k + " refused")
                << kind << QStringLiteral("新名") << true << QStringList{QStringLiteral("修改失败，请稍后再试")} << true
                << QStringList();
        }
    }
    void editDialogs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QStringList, bars);
        QFETCH(bool, open);
        QFETCH(QStringList, events);
        CatalogFixture f(kind);
        const QString updatePath = f.catalog.path(QStringLiteral("/update"));
        if (refused)
            f.catalog.refuse << updatePath;
        // Held as the common base of both dialogs, so the checks after the branches are written
        // once. The description exists only on the portfolio's dialog and is checked inside its
        // branch.
        NameDialog *dialog = nullptr;
        if (f.catalog.isCombo()) {
            Combo c;
            c.id = 5;
            c.title = QStringLiteral("旧名");
            combo::EditDialog::open(c);
            dialog = f.top<combo::EditDialog>();
        } else {
            Portfolio p;
            p.id = 5;
            p.title = QStringLiteral("旧名");
            p.desc = QStringLiteral("简介");
            portfolio::EditDialog::open(p);
            dialog = f.top<portfolio::EditDialog>();
            QCOMPARE(dialog->descBox()->text(), QStringLiteral("简介"));
        }
        QVERIFY(dialog);
        QCOMPARE(dialog->nameBox()->text(), QStringLiteral("旧名"));
        dialog->nameBox()->setText(typed);
        // Measured with the dialog open, so the same depth after submit() means it is still open,
        // and another depth that it has closed.
        const int depth = f.nav().depth();
        dialog->submit();
        // Each row ends in a message, which makes it the signal to wait for. Depth and events are
        // compared straight after it, so the dialog must have closed and announced the change by
        // the time the message shows.
        QVERIFY(spinUntil([&] { return !f.bars().isEmpty(); }));
        QCOMPARE(f.bars(), bars);
        QCOMPARE(f.nav().depth() == depth, open);
        QCOMPARE(f.heard, events);
        // Blank is judged on the trimmed text, but what is sent is the text as typed: the saved
        // row expects the title with its spaces.
        const bool sent = !typed.trimmed().isEmpty();
        QCOMPARE(f.service.count(updatePath), sent ? 1 : 0);
        if (sent)
            QCOMPARE(f.service.requests(updatePath).last().json().value(QStringLiteral("title")).toString(), typed);
    }

    // The package create flow fetches the whole package before its page opens.
    void createPackageOpensItsPage()
    {
        CatalogFixture f(QStringLiteral("combo"));
        // The cast is valid only because the fixture was made for packages, for which pushPane()
        // builds a ComboPane.
        auto *pane = static_cast<ComboPane *>(pushPane(f));
        QVERIFY(loaded(pane));
        f.catalog.items.append(f.catalog.item(900, 100)); // what the service will have made
        auto done = launch(ComboPane::toCreateCombo(pane, pane->controller(), nullptr));
        auto *dialog = f.top<combo::NewDialog>();
        QVERIFY(dialog);
        dialog->nameBox()->setText(QStringLiteral("全家福"));
        dialog->submit();
        QVERIFY(spinUntil([done] { return done->has_value(); }));
        // The service makes the package under id 900, and the page is opened from what this
        // request returns. The item appended above lets the service answer it.
        QCOMPARE(f.service.requests(f.catalog.infoPath()).last().queryValue(QStringLiteral("id")),
                 QStringLiteral("900"));
        QCOMPARE(f.nav().currentPage()->objectName(), QStringLiteral("comboPage"));
        // The seven items of the fixture and the new one. The test does not refresh the pane, so
        // the create flow has to bring the count up to date itself.
        QCOMPARE(pane->controller()->catList().first().count, 8);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated .moc has to be included after it, or
// the meta-object would be missing at link time.
QTEST_MAIN(TestCatalogPanes)
#include "tst_catalog_panes.moc"
