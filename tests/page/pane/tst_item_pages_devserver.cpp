// A portfolio's and a package's page against the local stand-in service:
// photos with their pictures, the settings, the viewer, the title editor and
// the presets work on its sample data; pictures of each for the docs.

#include "controller/catalog/item_photo_controller.h"
#include "controller/combo/combo_detail_controller.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "dev_server_process.h"
#include "page/combo_page.h"
#include "page/item_page_opener.h"
#include "page/item_photo_gallery_page.h"
#include "page/portfolio_page.h"
#include "page/widget/catalog/item_photo_grid.h"
#include "page/widget/catalog/watermark_preset_dialog.h"
#include "page/widget/combo/combo_phone_view.h"
#include "page/widget/combo/combo_title_bar.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/portfolio/pane_main.h"
#include "page/widget/portfolio/portfolio_setting_view.h"
#include "page/widget/portfolio/portfolio_title_bar.h"
#include "service/combo_service.h"
#include "service/http_client.h"
#include "service/portfolio_service.h"
#include "ui_app_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_viewer_steps.h"

#include <QDateTime>
#include <QTest>

// One application and one service process serve the whole run, so what a test saves is still there
// for the next. Qt Test runs the slots in the order they are declared.
class TestItemPagesDevserver : public QObject
{
    Q_OBJECT

    AppFixture *m_app = nullptr;
    // A member by value, so the service is stopped only after cleanupTestCase() has deleted the
    // application that talks to it.
    DevServerProcess m_dev;

    // Waits until the grid has a picture for each photo it shows. Before the list is in, both
    // counts are 0 and equal, so without the test for photos > 0 this would succeed at once on an
    // empty grid.
    static bool picturesIn(ItemPhotoGrid *grid)
    {
        return spinUntil(
            [grid] {
                const auto [pictures, photos] = grid->picturesShown();
                return photos > 0 && pictures == photos;
            },
            20000);
    }

    // Every reply is in and every picture the window shows is drawn.
    bool picturesSettled() const
    {
        QWidget *window = m_app->window.get();
        // Both conditions are needed: a transfer can be over while its picture is still being
        // decoded, and a picture can be missing because its transfer is still open.
        return spinUntil([window] { return HttpClient::openExchanges() == 0 && Journey::picturesLoadedIn(window); },
                         20000);
    }

private slots:
    void initTestCase()
    {
        m_app = new AppFixture;
        m_app->clock.setNow(QDateTime::currentMSecsSinceEpoch());
        m_app->env.writeVersionKeys();
        QVERIFY(m_dev.start());
        // The settings are copied, changed and put back as a whole. The service has to be running
        // first, since its origin is read here, and the new addresses must be in place before the
        // first request of the app.
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(m_dev.origin());
        s.cdnBaseUrl = QUrl(m_dev.origin() + QStringLiteral("/img")); // as scripts/run sets it
        s.defaultWatermarkUrl = QUrl(m_dev.origin() + QStringLiteral("/img/image/default_watermark.png"));
        AppSettings::setInstance(s);
        QVERIFY(m_dev.signIn());
        m_app->window->resize(1280, 800);
        m_app->window->show();
        // An empty page at the bottom of the stack, so that each test can pop its own page and
        // still leave one.
        m_app->nav().push(new QWidget); // the home page below
        // The pages opened by the tests come after this wait, so the photographer's data is there
        // when they start.
        auto *home = ControllerRegistry::instance().put(std::make_unique<HomeController>());
        QVERIFY(spinUntil([home] { return home->photog().has_value(); }));
    }
    void cleanupTestCase() { delete m_app; }

    void portfolioPage()
    {
        const QList<Portfolio> list = await(PortfolioService::getList(0, 0));
        QVERIFY(!list.isEmpty());
        // Picks the portfolio with the most photos, the earlier one on a tie: counts of 3, 8, 8
        // give the second. The steps below use photo indexes up to 2, so a small one would not do.
        Portfolio chosen = list.first();
        for (const Portfolio &p : list) {
            if (p.photoCount > chosen.photoCount)
                chosen = p;
        }
        QVERIFY(chosen.photoCount > 0);
        openPortfolioPage(nullptr, chosen, nullptr);
        auto *page = qobject_cast<PortfolioPage *>(m_app->nav().currentPage());
        QVERIFY(page);
        // Controllers of an item are registered under a tag made from its id. This finds the one
        // the page already uses; it does not create a second.
        auto *photos = ControllerRegistry::instance().find<PhotoPortController>(idTag(chosen.id));
        QVERIFY(spinUntil([photos] { return !photos->isLoading(); }));
        // The first load brings at most 50 photos: a portfolio of 120 shows 50 here, one of 12
        // shows 12. Both sides are qint64 so that the comparison compiles.
        QCOMPARE(qint64(photos->count()), std::min<qint64>(chosen.photoCount, 50));
        ItemPhotoGrid *grid = page->paneMain()->photos();
        QVERIFY(picturesIn(grid));
        AppFixture::settle();
        // The result is checked because an empty one means that no picture was written.
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-page")).isEmpty());

        // Select two, sort by name: the service's order comes back.
        photos->select(0);
        photos->selectMulti(2);
        AppFixture::settle();
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-page-selected")).isEmpty());
        await(photos->reorderByName(page));
        // Equal names are allowed, hence <= and not <. Only the first two photos are compared.
        QVERIFY(photos->photos()->at(0)->originalName <= photos->photos()->at(1)->originalName);

        // The viewer, with the file details.
        ItemPhotoGalleryPage::open(page, *photos, 1);
        auto *viewer = qobject_cast<ItemPhotoGalleryPage *>(m_app->nav().currentPage());
        QVERIFY(viewer);
        // The arrow keys are tried only after the opened photo is on show, since the neighbours
        // are prepared at the size it is shown in.
        QVERIFY(spinUntil([viewer] { return viewer->view()->hasImage(); }, 20000));
        // Its neighbours were decoded ahead at the size shown: the arrow keys show them at once.
        QVERIFY(stepShowsReadyPicture(viewer->pictures(), viewer->view(),
                                      [viewer] { QTest::keyClick(viewer, Qt::Key_Right); }));
        QVERIFY(stepShowsReadyPicture(viewer->pictures(), viewer->view(),
                                      [viewer] { QTest::keyClick(viewer, Qt::Key_Left); }));
        viewer->toggleInfo();
        AppFixture::settle();
        // The match is case-sensitive, so the file name must appear with its extension in
        // capitals, as the sample data has it.
        QVERIFY(viewer->infoText().contains(QStringLiteral(".JPG")));
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-viewer")).isEmpty());
        // Back to the portfolio page, whose pointer is used again below. It stayed alive
        // underneath the viewer.
        m_app->nav().pop();
        AppFixture::settle();

        // The title editor.
        openUpdateInfoDialog(page->controller());
        AppFixture::settle();
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-edit-info")).isEmpty());
        m_app->nav().pop();

        // The settings tab: switch the watermark on and save.
        QTest::mouseClick(page->paneMain()->settingsTab(), Qt::LeftButton);
        AppFixture::settle();
        PortfolioSettingView *settings = page->paneMain()->settings();
        QVERIFY(settings);
        // Registered under the same tag as the photo controller; the type tells the two apart.
        auto *s = ControllerRegistry::instance().find<PortfolioSettingController>(idTag(chosen.id));
        QVERIFY(spinUntil([s] { return !s->catList().isEmpty(); }));
        s->changeMarkCheck(true);
        s->changeWatermarkType(2);
        AppFixture::settle();
        QVERIFY(picturesSettled()); // the preview's pictures
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-settings")).isEmpty());
        QVERIFY(await(s->saveSetting()));
        // The page keeps its portfolio in another controller than the settings do. The wait shows
        // that the saved type reaches that one too, without opening the page again.
        QVERIFY(spinUntil([page] { return page->controller()->portfolio().watermarkType == 2; }));
        m_app->nav().pop();
        AppFixture::settle();
    }

    void packagePage()
    {
        const QList<Combo> list = await(ComboService::getList(0, 0, 20));
        QVERIFY(!list.isEmpty());
        Combo chosen = list.first();
        for (const Combo &c : list) {
            if (c.photoCount > chosen.photoCount)
                chosen = c;
        }
        openComboPage(nullptr, chosen, nullptr);
        auto *page = qobject_cast<ComboPage *>(m_app->nav().currentPage());
        QVERIFY(page);
        QVERIFY(spinUntil([page] { return !page->controller()->isLoading(); }));
        QVERIFY(spinUntil([page] { return page->controller()->catList().size() > 1; }));
        // picturesIn() never succeeds on an empty grid, so for a package without photos it would
        // run into its time limit and fail.
        if (chosen.photoCount > 0)
            QVERIFY(picturesIn(page->phoneView()->photos()));
        AppFixture::settle();
        QVERIFY(picturesSettled()); // the cover
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("package-page")).isEmpty());

        // An edit shows "保存"; saving sends it and the page reloads.
        page->controller()->edit([](ComboForm &f) { f.priceText = QStringLiteral("1999.5"); });
        AppFixture::settle();
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("package-page-unsaved")).isEmpty());
        // "分享" with the edit unsaved asks first; closed, it shares nothing.
        QCoro::Task<> sharing = page->titleBar()->share();
        // The share task has been started but is not awaited yet. It stands at its question, and
        // awaiting it here would block for an answer that only the code below gives.
        QWidget *prompt = nullptr;
        // The lambda assigns and tests in one step: it keeps the widget it finds and ends the wait
        // once that is not null.
        QVERIFY(spinUntil(
            [&] { return (prompt = m_app->window->findChild<QWidget *>(QStringLiteral("unsavedShareDialog"))); }));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("package-share-unsaved")).isEmpty());
        m_app->nav().pop();
        // A task can be moved but not copied. Awaiting it after the prompt has closed makes sure
        // that sharing has ended before the save starts.
        await(std::move(sharing));
        QVERIFY(await(page->controller()->save()));
        // The form holds yuan as text and the package holds fen: "1999.5" becomes 1999.5 × 100 =
        // 199950. The wait is for the reload that follows the save.
        QVERIFY(spinUntil([page] { return page->controller()->combo().price == 199950; }));
        m_app->nav().pop();
        AppFixture::settle();
    }

    void presets()
    {
        openPortfolioPresets(nullptr);
        auto *body = m_app->window->findChild<WatermarkPresetBody *>();
        QVERIFY(body);
        // The setting is an optional that is empty until it has been loaded, so the change below
        // has to come after it.
        QVERIFY(spinUntil([body] { return body->controller()->setting().has_value(); }));
        body->controller()->changeMarkCheck(true);
        AppFixture::settle();
        QVERIFY(picturesSettled()); // the preview's pictures
        QVERIFY(!saveScreenshot(m_app->window.get(), QStringLiteral("portfolio-presets")).isEmpty());
        await(body->save());
        AppFixture::settle();
        // Saving closes the dialog as well, so its body must no longer be found in the window.
        QVERIFY(!m_app->window->findChild<WatermarkPresetBody *>());
    }
};

QTEST_MAIN(TestItemPagesDevserver)
#include "tst_item_pages_devserver.moc"
