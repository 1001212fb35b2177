// The portfolio and package panes against the local stand-in service: the
// lists, a category, create, rename, pin, delete, the categories and the
// shares work on its sample data; pictures of the pane and its dialogs for
// the docs.

#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "dev_server_process.h"
#include "page/pane/combo/combo_pane.h"
#include "page/pane/portfolio/portfolio_pane.h"
#include "page/widget/catalog/category_dialog_body.h"
#include "page/widget/catalog/code_cards.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/custom/reorderable_grid.h"
#include "page/widget/portfolio/portfolio_dialogs.h"
#include "page/widget/portfolio/portfolio_item.h"
#include "service/portfolio_service.h"
#include "ui_app_fixture.h"
#include "ui_screenshot.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTest>

class TestCatalogDevserver : public QObject
{
    Q_OBJECT

    AppFixture *m_app = nullptr;
    DevServerProcess m_dev;

    // Waits until every card on screen has its cover.
    static bool coversIn(ReorderableGrid *grid)
    {
        return spinUntil([grid] {
            for (QWidget *w : grid->cards()) {
                auto *card = static_cast<ItemCard *>(w);
                if (card->isVisible() && !card->look().cover.isEmpty() && !card->hasCoverImage())
                    return false;
            }
            return true;
        });
    }

private slots:
    void initTestCase()
    {
        m_app = new AppFixture;
        m_app->clock.setNow(QDateTime::currentMSecsSinceEpoch()); // the samples are dated from now
        m_app->env.writeVersionKeys();
        QVERIFY(m_dev.start());
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(m_dev.origin());
        AppSettings::setInstance(s);
        QVERIFY(m_dev.signIn());
        m_app->window->resize(1280, 800);
        m_app->window->show();
        // The signed-in photographer, whose nickname the share card names.
        auto *home = ControllerRegistry::instance().put(std::make_unique<HomeController>());
        QVERIFY(spinUntil([home] { return home->photog().has_value(); }));
    }
    void cleanupTestCase() { delete m_app; }

    static HomeController *home() { return ControllerRegistry::instance().find<HomeController>(); }

    void portfolios()
    {
        auto *pane = new PortfolioPane(home());
        m_app->nav().push(pane);
        PortfolioController *c = pane->controller();
        QVERIFY(spinUntil([c] { return !c->isLoading(); }));
        QCOMPARE(c->catList().first().title, QStringLiteral("全部作品"));
        const qint64 total = c->catList().first().count;
        QCOMPARE(total, qint64(c->portfolioList().size()));
        QVERIFY(c->catList().size() > 2);
        QCOMPARE(pane->currentView(), pane->grid());

        // One category: only its portfolios.
        await(c->changeCurrent(2));
        for (const Portfolio &p : c->portfolioList())
            QCOMPARE(p.category->id, c->catList().at(2).id);

        // Create there: the category and the total rise; the list reloads.
        const qint64 inCategory = c->catList().at(2).count;
        const auto created = await(c->createPortfolio(QStringLiteral("新作品"), QStringLiteral("简介")));
        QVERIFY(created);
        QCOMPARE(c->catList().at(2).count, inCategory + 1);
        QCOMPARE(c->catList().first().count, total + 1);
        QVERIFY(
            spinUntil([&] { return !c->portfolioList().isEmpty() && c->portfolioList().first().id == created->id; }));

        // Rename, as the edit dialog does, and the list follows the event.
        QVERIFY(await(PortfolioService::update(created->id, QStringLiteral("改名作品"), QStringLiteral("简介"))));
        bus().emit(Events::portfolioUpdated, created->id);
        QVERIFY(spinUntil([&] { return c->portfolioList().first().title == QStringLiteral("改名作品"); }));

        // Pin the last one of all; the service keeps that order.
        await(c->loadCatList());
        const qint64 last = c->portfolioList().last().id;
        await(c->reorder(int(c->portfolioList().size() - 1), 0)); // what "置顶" runs
        QCOMPARE(c->portfolioList().first().id, last);
        await(c->loadCatList());
        QCOMPARE(c->portfolioList().first().id, last);

        // Delete for ever; the pane's counts follow the event.
        QVERIFY(await(PortfolioService::removeForever(created->id)).isOk());
        bus().emit(Events::portfolioDeleted, created->id);
        QCOMPARE(c->catList().first().count, total);

        // The list share goes out with the index of the bar.
        auto *share = new ListShare(ShareKinds::portfolio(), 2);
        QVERIFY(m_dev.waitForOutput(
            QStringLiteral("list code for portfolio tab 2: category %1").arg(c->catList().at(2).id)));
        QVERIFY(spinUntil([share] { return share->card()->hasCode(); }));
        delete share;

        // The picture: the first rows with their covers.
        await(c->loadCatList());
        AppFixture::settle();
        QVERIFY(coversIn(pane->grid()));
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolios")).isEmpty());

        // The category dialog and a card's code, for the docs too.
        CategoryDialogBody::open(CategoryDialogBody::Kind::Portfolio);
        QVERIFY(spinUntil([this] { return m_app->window->findChild<CategoryChip *>() != nullptr; }));
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-categories")).isEmpty());
        m_app->nav().pop();
        ItemQrCodeDialog::open(ShareKinds::portfolio(), c->portfolioList().at(1), home());
        auto *card = m_app->window->findChild<ItemCodeCard *>();
        QVERIFY(card);
        QVERIFY(card->sourceText().size() > 3); // "来源：" and the nickname
        QVERIFY(spinUntil([card] { return card->hasCode() && card->hasCoverImage(); }));
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-share")).isEmpty());
        m_app->nav().pop();

        // The list's share: the category choice, then the list's code.
        SelectCategoryToShare::open(c, ShareKinds::portfolio());
        AppFixture::settle();
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-share-choice")).isEmpty());
        m_app->window->findChild<SelectCategoryToShare *>()->shareNow();
        auto *list = m_app->window->findChild<ListShare *>();
        QVERIFY(list);
        QVERIFY(spinUntil([list] { return list->card()->hasCode(); }));
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-list-share")).isEmpty());
        m_app->nav().pop();

        // Creating: the name and the description.
        portfolio::NewDialog::open(c);
        auto *create = m_app->window->findChild<portfolio::NewDialog *>();
        QVERIFY(create);
        create->nameBox()->setText(QStringLiteral("春日森系写真"));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-new")).isEmpty());

        // The service out of reach: the create fails, and the dialog keeps what was typed.
        create->descBox()->setText(QStringLiteral("四月的森林，晨光与白纱"));
        const AppSettings reachable = AppSettings::instance();
        AppSettings unreachable = reachable;
        unreachable.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9")); // discard: nothing answers
        AppSettings::setInstance(unreachable);
        create->submit();
        QVERIFY(spinUntil([create] { return !create->isSaving(); }));
        AppSettings::setInstance(reachable);
        QCOMPARE(m_app->window->findChild<portfolio::NewDialog *>(), create);
        AppFixture::settle();
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-new-failed")).isEmpty());
        m_app->nav().pop();
        m_app->nav().pop();
    }

    void packages()
    {
        auto *pane = new ComboPane(home());
        m_app->nav().push(pane);
        ComboController *c = pane->controller();
        QVERIFY(spinUntil([c] { return !c->isLoading(); }));
        QCOMPARE(c->catList().first().title, QStringLiteral("全部套系"));
        // Off-sale packages are listed too.
        QVERIFY(
            std::any_of(c->comboList().cbegin(), c->comboList().cend(), [](const Combo &p) { return p.status == 0; }));
        const auto created = await(c->createCombo(QStringLiteral("新套系")));
        QVERIFY(created);
        QVERIFY(spinUntil([&] { return c->comboList().first().id == created->id; }));
        QVERIFY(coversIn(pane->grid()));
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("packages")).isEmpty());
        m_app->nav().pop();
    }
};

QTEST_MAIN(TestCatalogDevserver)
#include "tst_catalog_devserver.moc"
