/*
 * Drives the portfolio picker against a scripted service and checks its numbering, paging,
 * category switching and saving. Each test builds its own fixture and gets the dialog from
 * openPicker, which hands it over once the first page has arrived, so replies queued afterwards go
 * to requests the test itself causes. A reply has to be queued before the action that asks for it.
 * Results are read from the dialog's own state and from the requests the service recorded.
 */
#include "business_samples.h"
#include "controller/home_controller.h"
#include "event_bus.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/photog/portfolio_pick_tile.h"
#include "page/widget/photog/select_portfolio_dialog.h"
#include "ui_showcase_fixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Ids run upwards from firstId, so portfolios(2, 200) gives 200 and 201. Ranges that do not
// overlap let a test tell from an id which reply filled the grid.
QJsonArray portfolios(int n, qint64 firstId = 1)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(Samples::portfolio(firstId + i));
    return out;
}

// Keeps the order of the selection, because a work's place in it, counted from 1, is its number.
QList<qint64> selectedIds(const SelectPortfolioDialog *d)
{
    QList<qint64> out;
    for (const SimplePortfolio &w : d->selection())
        out << w.id;
    return out;
}

// The parse result is dereferenced unchecked, so the sample has to be one that fromJson accepts.
Portfolio portfolioOf(qint64 id)
{
    return *Portfolio::fromJson(Samples::portfolio(id));
}

} // namespace

class TestSelectPortfolioDialog : public QObject
{
    Q_OBJECT

    // The picker opened with the works 2, 3 and 1 in that order over `firstPage`.
    static SelectPortfolioDialog *openPicker(ShowcaseFixture &f, int firstPage)
    {
        // The categories get a standing reply, while the first page is queued for one request,
        // which leaves later pages for each test to script.
        f.service.on("GET", QStringLiteral("/portfolio/category/list"),
                     FakeService::ok(QJsonArray{Samples::portfolioCategory(3)}));
        f.service.once("GET", QStringLiteral("/portfolio/list"), FakeService::ok(portfolios(firstPage)));
        QList<SimplePortfolio> works;
        // The order differs from the order of the ids, so a selection sorted by id would fail the
        // numbering checks.
        for (const qint64 id : {2, 3, 1})
            works << SimplePortfolio{id, QStringLiteral("https://cdn.test/%1.jpg").arg(id), QString::number(id)};
        SelectPortfolioDialog::open(works, f.home);
        // Null stands for either failure, no dialog or no page in time. QVERIFY returns without a
        // value and cannot be used in a function that returns a pointer, so the callers check
        // instead.
        auto *d = f.topDialogAs<SelectPortfolioDialog>();
        // The categories may come in before the first page: wait for the page.
        if (!d || !spinUntil([d, firstPage] { return d->portfolios().size() == firstPage; }))
            return nullptr;
        return d;
    }

private slots:
    // The works that came in carry 1 to 3 in their order; deselecting one
    // moves the ones after it up; new ones follow in the order of clicking.
    void numbering()
    {
        ShowcaseFixture f;
        SelectPortfolioDialog *d = openPicker(f, 5);
        QVERIFY(d);
        QCOMPARE(d->footerText(), QStringLiteral("已选择 3 个作品"));
        QCOMPARE(d->numberOf(2), 1);
        QCOMPARE(d->numberOf(1), 3);
        // add toggles: 3 is already selected, so this takes it out and 1 moves from number 3 to
        // number 2.
        d->add(portfolioOf(3));
        QCOMPARE(selectedIds(d), (QList<qint64>{2, 1}));
        QCOMPARE(d->numberOf(1), 2);
        d->add(portfolioOf(5));
        // Coming back, 3 goes to the end behind 5, not to its old second place.
        d->add(portfolioOf(3));
        QCOMPARE(selectedIds(d), (QList<qint64>{2, 1, 5, 3}));
        QCOMPARE(d->footerText(), QStringLiteral("已选择 4 个作品"));
        // The tiles on screen carry the same numbers.
        AppFixture::settle();
        // numberOf gives 0 for a work outside the selection, so the unselected work 4 has to show
        // 0 as well if its tile is there.
        for (QWidget *item : d->grid()->items()) {
            auto *tile = static_cast<PortfolioPickTile *>(item);
            QCOMPARE(tile->number(), d->numberOf(tile->portfolio().id));
        }
        // A click on a tile toggles it.
        auto *tile = static_cast<PortfolioPickTile *>(d->grid()->itemAt(1));
        // Item 1 is the second work of the page, id 2, which is selected at this point, so the
        // click takes it out.
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QCOMPARE(d->numberOf(2), 0);
    }

    // A first page of 20 lets the end of the grid ask for more, at the count
    // shown; one of 19 does not; an empty further page ends it.
    void paging_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("more");
        QTest::newRow("20") << 20 << true;
        QTest::newRow("19") << 19 << false;
    }
    void paging()
    {
        QFETCH(int, first);
        QFETCH(bool, more);
        ShowcaseFixture f;
        SelectPortfolioDialog *d = openPicker(f, first);
        QVERIFY(d);
        QVERIFY(spinUntil([d, first] { return d->portfolios().size() == first; }));
        QCOMPARE(d->hasMore(), more);
        // Queued before the scroll, so that a further request finds the empty page waiting.
        f.service.once("GET", QStringLiteral("/portfolio/list"), FakeService::ok(QJsonArray()));
        // The requests made while opening are the baseline; the checks below look at what
        // scrolling adds to it.
        const int asked = f.service.count(QStringLiteral("/portfolio/list"));
        AppFixture::settle();
        d->grid()->scrollToEnd();
        if (more) {
            QVERIFY(f.service.waitForRequests(QStringLiteral("/portfolio/list"), asked + 1));
            const auto last = f.service.requests(QStringLiteral("/portfolio/list")).last();
            QCOMPARE(last.queryValue(QStringLiteral("offset")), QString::number(first));
            QCOMPARE(last.queryValue(QStringLiteral("limit")), QStringLiteral("20"));
            QVERIFY(spinUntil([d] { return !d->hasMore(); }));
        }
        // Asking outright must send nothing in either row, as hasMore is false by now: after the
        // empty page for 20, from the start for 19.
        await(d->loadMore());
        // Without this wait a request still on its way would be missing from the count.
        QVERIFY(ShowcaseFixture::quiet());
        QCOMPARE(f.service.count(QStringLiteral("/portfolio/list")), asked + (more ? 1 : 0));
    }

    // Categories start with "全部作品" (id 0); choosing one reloads from 0,
    // and a page of the category left behind is dropped.
    void categories()
    {
        ShowcaseFixture f;
        SelectPortfolioDialog *d = openPicker(f, 3);
        QVERIFY(d);
        QVERIFY(spinUntil([d] { return d->categories().size() == 2 && d->portfolios().size() == 3; }));
        QCOMPARE(d->categories().first().title, QStringLiteral("全部作品"));
        QCOMPARE(f.service.requests(QStringLiteral("/portfolio/list")).first().queryValue(QStringLiteral("catId")),
                 QStringLiteral("0"));
        // Replies are used in the order they were queued: the held one, works 100 to 103, goes to
        // the chosen category, and the next, 200 and 201, to the return to the first category.
        f.service.once("GET", QStringLiteral("/portfolio/list"),
                       FakeService::held(FakeService::ok(portfolios(4, 100))));
        f.service.once("GET", QStringLiteral("/portfolio/list"), FakeService::ok(portfolios(2, 200)));
        d->chooseCategory(1);
        // The opening page was request 1. Switching back before request 2 has arrived could hand
        // the held reply to the wrong request.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/portfolio/list"), 2));
        d->chooseCategory(0);
        QVERIFY(spinUntil([d] { return d->portfolios().size() == 2; }));
        // The older reply lands after the newer list is in place. Had the dialog taken it, the
        // first id would be 100.
        QVERIFY(f.service.release(QStringLiteral("/portfolio/list")));
        QVERIFY(ShowcaseFixture::quiet());
        AppFixture::settle();
        QCOMPARE(d->portfolios().first().id, 200);
        const auto asked = f.service.requests(QStringLiteral("/portfolio/list"));
        // Request 0 is the opening page, so request 1 is the switch to the category at index 1,
        // whose id is 3.
        QCOMPARE(asked[1].queryValue(QStringLiteral("catId")), QStringLiteral("3"));
        QCOMPARE(asked[1].queryValue(QStringLiteral("offset")), QStringLiteral("0"));
    }

    // "完成" saves the selection and announces it, accepted or not; only an
    // accepted save closes the picker.
    void save_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void save()
    {
        QFETCH(bool, accepted);
        ShowcaseFixture f;
        SelectPortfolioDialog *d = openPicker(f, 3);
        QVERIFY(d);
        int announced = 0;
        // Kept in a variable because off needs the same listener again. It refers to a local, so
        // no check stands between on and off: a failing one would return early and skip the
        // removal.
        const EventBus::Listener counter = EventBus::listener([&announced](const QVariant &) { ++announced; });
        bus().on(Events::representativeWorkUpdated, counter);
        // Toggles the three preselected works off, so the save sends an empty selection.
        for (const qint64 id : {2, 3, 1})
            d->add(portfolioOf(id));
        if (!accepted)
            f.saveReply = FakeService::envelope(QStringLiteral("5000"), QStringLiteral("保存失败"));
        // An accepted save closes the dialog and may delete it; the QPointer then turns null where
        // a plain pointer would dangle.
        QPointer<SelectPortfolioDialog> alive(d);
        await(d->save());
        bus().off(Events::representativeWorkUpdated, counter);
        QCOMPARE(announced, 1);
        // The list travels as JSON text inside the body, so an empty selection is the string "[]"
        // and not an array.
        QCOMPARE(f.saves(), (QList<QJsonObject>{QJsonObject{{QStringLiteral("portfolios"), QStringLiteral("[]")}}}));
        QVERIFY(spinUntil([&] { return (f.openDialogs() == 0) == accepted; }));
        QCOMPARE(f.barTitles().contains(QStringLiteral("已保存")), accepted);
        if (!accepted)
            QCOMPARE(alive->selection().size(), 0);
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestSelectPortfolioDialog)
#include "tst_select_portfolio_dialog.moc"
