/*
 * Tests the page that lists a photographer's portfolios against a fake service: column and margin
 * arithmetic, header, creation, paging, reloads on events and the card menus. Replies are
 * registered first, then the page is pushed, then the test polls until the controller or the
 * widgets show the expected state, since replies arrive through the event loop. openPage does
 * these steps for the tests on ShowcaseFixture, while the card menu test starts the home page and
 * enters by route name. The controller registry and the event bus are shared by the whole process,
 * so closing the page is checked against both.
 */
#include "business_samples.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/photog/photog_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "event_bus.h"
#include "fake_catalog.h"
#include "page/home_page.h"
#include "page/photog_page.h"
#include "page/portfolio_page.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/photog/photog_page_header.h"
#include "page/widget/photog/portfolio_create_dialog.h"
#include "page/widget/portfolio/portfolio_dialogs.h"
#include "page/widget/portfolio/portfolio_item.h"
#include "ui_home_fixture.h"
#include "ui_showcase_fixture.h"
#include "ui_type_text.h"
#include "ui_user.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

QJsonArray portfolios(int n, qint64 firstId = 1)
{
    // Ids run upwards from firstId, so portfolios(4, 96) gives 96, 97, 98 and 99. Tests choose
    // ranges that do not overlap to tell a reloaded list from the earlier one.
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(Samples::portfolio(firstId + i));
    return out;
}

// A right click on `w`: the context menu request the window makes of it.
void rightClick(QWidget *w)
{
    // The event carries the same point twice, in widget and in screen coordinates, because a menu
    // is placed by the global one. sendEvent delivers at once and does not take ownership, so the
    // event can live on the stack.
    const QPoint at = w->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestPhotogPage : public QObject
{
    Q_OBJECT

    static PhotogPage *openPage(ShowcaseFixture &f, int first = 3)
    {
        // Both replies stand before the page exists, so its first load finds them whenever it
        // starts. They answer repeated requests too, until a test replaces them.
        f.service.on("GET", QStringLiteral("/portfolio/count"), FakeService::ok(first));
        f.service.on("GET", QStringLiteral("/portfolio/list"), FakeService::ok(portfolios(first)));
        auto *page = new PhotogPage(f.home, nullptr);
        f.app.nav().push(page);
        // The count and the list come from separate requests and may arrive in either order, so
        // both are awaited. On a timeout the result is null, which callers must check with
        // QVERIFY, a macro that cannot be used here because it returns without a value.
        if (!spinUntil([page, first] {
                return page->controller()->portfolioList().size() == first &&
                       page->controller()->portfolioCount() == first;
            }))
            return nullptr;
        return page;
    }

private slots:
    void layout_data()
    {
        // The rows from 1000 to 2000 lie on 40 + 0.3 × (width − 1000): 1280 gives 40 + 84 = 124.
        // At 800 the margin stays at 40. The fifth column starts just above 2000, hence the
        // neighbouring rows 2000 and 2001.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("margin");
        QTest::newRow("800") << 800 << 4 << 40;
        QTest::newRow("1000") << 1000 << 4 << 40;
        QTest::newRow("1280") << 1280 << 4 << 124;
        QTest::newRow("1800") << 1800 << 4 << 280;
        QTest::newRow("2000") << 2000 << 4 << 340;
        QTest::newRow("2001") << 2001 << 5 << 340;
    }
    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, margin);
        QCOMPARE(PhotogPage::columnsFor(width), columns);
        QCOMPARE(PhotogPage::sideMarginFor(width), margin);
    }

    // The grid opens with the create tile, then the portfolios; its columns
    // follow the window.
    void grid()
    {
        ShowcaseFixture f;
        PhotogPage *page = openPage(f, 3);
        QVERIFY(page);
        // Three portfolios plus the create tile make four items.
        QCOMPARE(page->grid()->itemCount(), 4);
        QCOMPARE(page->grid()->metrics().columns, 4);
        // 124 is the margin the layout table gives for a width of 1280, so this check depends on
        // the window size the fixture starts with.
        QCOMPARE(page->grid()->metrics().padding.left(), 124);
        QCOMPARE(page->header()->countText(), QStringLiteral("作品（3）"));
        // 2100 is past the 2000 limit, so a fifth column is due. The resize has to be processed
        // before the metrics are read, hence the settle.
        f.app.window->resize(2100, 900);
        AppFixture::settle();
        QCOMPARE(page->grid()->metrics().columns, 5);
    }

    // No identity: a button to set it instead of the text; 0 reads "不展示";
    // years without a city show alone.
    void header_data()
    {
        // The type column holds a QJsonValue so that a null and a 0 stay different inputs: null
        // brings up the button, 0 is a real choice with its own text.
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("button");
        QTest::newRow("none") << QJsonValue() << "" << true;
        QTest::newRow("0") << QJsonValue(0) << "不展示" << false;
        QTest::newRow("3") << QJsonValue(3) << "大型影楼" << false;
    }
    void header()
    {
        QFETCH(QJsonValue, type);
        QFETCH(QString, identity);
        QFETCH(bool, button);
        ShowcaseFixture f;
        // The record is changed before load() and the page opened after it, so the header is built
        // from these values. Inserting a null QJsonValue keeps the key with a null in it, whereas
        // the city key is taken out altogether.
        f.photogJson.insert(QStringLiteral("type"), type);
        f.photogJson.insert(QStringLiteral("years"), 6);
        f.photogJson.remove(QStringLiteral("city"));
        QVERIFY(f.load());
        PhotogPage *page = openPage(f);
        QVERIFY(page);
        QCOMPARE(page->header()->identityText(), identity);
        QCOMPARE(page->header()->showsIdentityButton(), button);
        QVERIFY(page->header()->showsYears());
        QVERIFY(!page->header()->showsCity());
    }

    // A blank title is refused; a title with spaces goes as typed; after a
    // creation the first page and the count come again.
    void create()
    {
        ShowcaseFixture f;
        PhotogPage *page = openPage(f, 3);
        QVERIFY(page);
        PortfolioCreateDialog::open(page->controller());
        auto *dialog = f.topDialogAs<PortfolioCreateDialog>();
        QVERIFY(dialog);
        // Three spaces count as blank. The request count of 0 below shows that the refusal comes
        // before anything is sent.
        QTest::keyClicks(dialog->titleBox(), QStringLiteral("   "));
        await(dialog->confirm());
        QVERIFY(f.barTitles().contains(PhotogController::kTitleMissing));
        QCOMPARE(f.service.count(QStringLiteral("/portfolio/create")), 0);

        // Refused by the service: nothing was made, so the retry goes out.
        f.service.once("POST", QStringLiteral("/portfolio/create"),
                       FakeService::envelope(QStringLiteral("0102"), QStringLiteral("创建失败")));
        // The refused spaces are still in the box and would end up in front of the new title.
        dialog->titleBox()->clear();
        typeText(dialog->titleBox(), QStringLiteral(" 春日 "));
        typeText(dialog->descBox(), QStringLiteral("简介"));
        await(dialog->confirm());
        QVERIFY(f.barTitles().contains(PhotogController::kCreateFailed));
        // A failed creation leaves the dialog open with its text, so the second confirm() can send
        // the same input again.
        QCOMPARE(f.openDialogs(), 1);
        QCOMPARE(dialog->titleBox()->text(), QStringLiteral(" 春日 "));

        // All three replies are in place before confirming, because the reload follows the
        // creation directly. The new list starts at id 96 where the old one started at 1, so
        // seeing 96 first proves that the list was replaced.
        f.service.once("POST", QStringLiteral("/portfolio/create"), FakeService::ok(Samples::portfolio(99)));
        f.service.on("GET", QStringLiteral("/portfolio/count"), FakeService::ok(4));
        f.service.on("GET", QStringLiteral("/portfolio/list"), FakeService::ok(portfolios(4, 96)));
        await(dialog->confirm());
        // Two create requests have gone out by now, the refused one and this one, so the last is
        // read. The title keeps its outer spaces, and catId goes as 0.
        const auto created = f.service.requests(QStringLiteral("/portfolio/create")).last().json();
        QCOMPARE(created, (QJsonObject{{QStringLiteral("title"), QStringLiteral(" 春日 ")},
                                       {QStringLiteral("desc"), QStringLiteral("简介")},
                                       {QStringLiteral("catId"), 0}}));
        // The dialog, the count and the list change at their own moments, so each is awaited by
        // itself.
        QVERIFY(spinUntil([&] { return f.openDialogs() == 0; }));
        QVERIFY(spinUntil([page] { return page->controller()->portfolioCount() == 4; }));
        QVERIFY(spinUntil([page] { return page->controller()->portfolioList().first().id == 96; }));
        // The title text is held by the controller, which outlives the dialog, so success has to
        // empty it.
        QCOMPARE(page->controller()->titleText(), QString());
    }

    // Paging: further pages at the count loaded, one at a time; a short page ends them.
    void paging()
    {
        ShowcaseFixture f;
        PhotogPage *page = openPage(f, 20);
        QVERIFY(page);
        // This one-time reply goes ahead of the standing one, which would hand out the same 20
        // portfolios again. It holds ids 21 to 25.
        f.service.once("GET", QStringLiteral("/portfolio/list"), FakeService::ok(portfolios(5, 21)));
        AppFixture::settle();
        page->grid()->scrollToEnd();
        QVERIFY(spinUntil([page] { return page->controller()->portfolioList().size() == 25; }));
        const auto asked = f.service.requests(QStringLiteral("/portfolio/list"));
        // The offset is the number of portfolios already loaded, 20, not a page number.
        QCOMPARE(asked.last().queryValue(QStringLiteral("offset")), QStringLiteral("20"));
        QCOMPARE(asked.last().queryValue(QStringLiteral("catId")), QStringLiteral("0"));
        // The second page brought 5 where the first had 20, which marks the end. The service would
        // still answer a further request, so an unchanged request count is the proof that
        // loadMore() asked for nothing.
        const int before = f.service.count(QStringLiteral("/portfolio/list"));
        await(page->controller()->loadMore());
        QCOMPARE(f.service.count(QStringLiteral("/portfolio/list")), before);
    }

    // While the page is open a changed or deleted portfolio reloads the first
    // page; once it is closed, the events reach nothing.
    void eventsWhileOpen()
    {
        ShowcaseFixture f;
        PhotogPage *page = openPage(f);
        QVERIFY(page);
        // Other parts of the application may listen too, so the count is compared with itself
        // before and after closing. The same baseline serves portfolioUpdated below, which relies
        // on both events having equally many listeners.
        const int listeners = bus().listenerCount(Events::portfolioDeleted);
        int before = f.service.count(QStringLiteral("/portfolio/list"));
        bus().emit(Events::portfolioDeleted, Events::valueArg(2));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/portfolio/list"), before + 1));
        page->leave();
        AppFixture::settle();
        QVERIFY(!ControllerRegistry::instance().isRegistered<PhotogController>());
        QCOMPARE(bus().listenerCount(Events::portfolioDeleted), listeners - 1);
        QCOMPARE(bus().listenerCount(Events::portfolioUpdated), listeners - 1);
    }

    // Entered by its route, the page shows each portfolio as the list's card
    // with its menu: an edit or a deletion there comes back to this grid (a
    // deletion to the count too), a pin moves it in the list pane, a share
    // opens its code.
    void cardsOfferThePortfolioMenu()
    {
        FakeCatalog catalog; // outlives the fixture, which still answers while it closes
        catalog.fill(3);
        HomeFixture f;
        // The handler changes the catalog first and answers afterwards, so the reply and later
        // reloads already show the edit or the deletion. A body without an id reads as 0.
        f.service.setHandler([&catalog](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            const qint64 id = r.json().value(QStringLiteral("id")).toInteger();
            // Running backwards keeps the index valid after removeAt(i), which shifts only the
            // entries already visited.
            for (qsizetype i = catalog.items.size() - 1; i >= 0; --i) {
                if (FakeCatalog::idOf(catalog.items.at(i)) != id)
                    continue;
                if (r.path == QStringLiteral("/portfolio/remove/forever"))
                    catalog.items.removeAt(i);
                else if (r.path == QStringLiteral("/portfolio/update"))
                    catalog.items[i].insert(QStringLiteral("title"), r.json().value(QStringLiteral("title")));
            }
            return catalog.answer(r);
        });
        QVERIFY(f.start());
        // The list pane was opened once since the home page showed: "置顶" acts on its list.
        f.home()->changeIndex(HomePage::kPortfolios);
        // The controller may not be registered yet, so it is looked up on each poll instead of
        // being fetched once.
        QVERIFY(spinUntil([] {
            auto *list = ControllerRegistry::instance().find<PortfolioController>();
            return list && !list->isLoading();
        }));
        f.nav().pushNamed(QStringLiteral("photog"));
        auto *page = shownChild<PhotogPage>(f.app.window.get());
        QVERIFY(page);
        // Looks the card up afresh on each call, since a reload may replace the widgets and leave
        // a kept pointer dangling. Null means that no card with this id is on screen.
        const auto card = [page](qint64 id) -> PortfolioItem * {
            for (PortfolioItem *c : page->findChildren<PortfolioItem *>()) {
                if (User::isOnScreen(c) && c->portfolio().id == id)
                    return c;
            }
            return nullptr;
        };
        QVERIFY(spinUntil([&] { return card(1) && card(2) && card(3); }));
        QCOMPARE(page->header()->countText(), QStringLiteral("作品（3）"));
        QCOMPARE(card(1)->coverWidth(), PhotogPage::kCoverWidth);
        // A notice may carry its text as title or as content, so either counts. It is polled for,
        // because it appears after the service's reply.
        const auto bar = [&f](const QString &text) {
            return spinUntil([&] {
                for (InfoBar *b : f.bars()) {
                    if (b->title() == text || b->content() == text)
                        return true;
                }
                return false;
            });
        };

        rightClick(card(2));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("编辑")));
        auto *edit = shownChild<portfolio::EditDialog>(f.app.window.get());
        QVERIFY(edit);
        QCOMPARE(edit->nameBox()->text(), QStringLiteral("条目2"));
        User::typeInto(edit->nameBox(), QStringLiteral("春日"));
        QVERIFY(User::click(edit->confirmButton()));
        QVERIFY(bar(QStringLiteral("修改成功")));
        // The card is tested for null first, as it may be absent for a moment while the grid
        // reloads.
        QVERIFY(spinUntil([&] { return card(2) && card(2)->portfolio().title == QStringLiteral("春日"); }));

        rightClick(card(2));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("分享")));
        QVERIFY(shownChild<ItemQrCodeDialog>(f.app.window.get()));
        // The code dialog is closed again so that it does not cover the cards needed next.
        f.nav().pop();

        rightClick(card(3));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("置顶")));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/portfolio/reorder"), 1));

        rightClick(card(2));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("删除")));
        QVERIFY(User::click(QStringLiteral("确定")));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/portfolio/remove/forever"), 1));
        // Comparing the whole object also proves that nothing but the id is sent.
        QCOMPARE(f.service.requests(QStringLiteral("/portfolio/remove/forever")).constFirst().json(),
                 (QJsonObject{{QStringLiteral("id"), 2}}));
        QVERIFY(bar(QStringLiteral("已删除")));
        // The list and the header's count are awaited separately, as they are loaded by different
        // requests.
        QVERIFY(spinUntil([&] { return page->controller()->portfolioList().size() == 2 && !card(2); }));
        QVERIFY(spinUntil([&] { return page->header()->countText() == QStringLiteral("作品（2）"); }));

        // A click opens the portfolio's own page.
        QVERIFY(User::click(card(3)));
        QVERIFY(spinUntil([&] {
            auto *opened = shownChild<PortfolioPage>(f.app.window.get());
            return opened && opened->portfolioId() == 3;
        }));
    }
};

// QTEST_MAIN supplies main() with the application object the widgets need. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPhotogPage)
#include "tst_photog_page.moc"
