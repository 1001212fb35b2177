// The showcase against the local stand-in service: the pane, its dialogs,
// the visitor log and the photographer page, each photographed for docs/.

#include "app/routes.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/photog/photog_controller.h"
#include "controller/photog/photog_info_card_controller.h"
#include "controller/photog/user_footprint_log.h"
#include "dev_server_process.h"
#include "page/home_page.h"
#include "page/pane/photog/photog_pane.h"
#include "page/pane/photog/representative_works_view.h"
#include "page/photog_page.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/photog/business_card.h"
#include "page/widget/photog/photog_info_card_dialog.h"
#include "page/widget/photog/photog_info_dialog.h"
#include "page/widget/photog/photog_info_form.h"
#include "page/widget/photog/select_portfolio_dialog.h"
#include "page/widget/photog/tabs_edit_dialog.h"
#include "page/widget/photog/temp_port_select_dialog.h"
#include "page/widget/photog/temp_select_dialog.h"
#include "page/widget/photog/template_dialog.h"
#include "page/widget/photog/user_footprint_dialog.h"
#include "page/widget/portfolio/portfolio_item.h"
#include "service/http_client.h"
#include "ui_app_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"

#include <QAbstractAnimation>
#include <QTest>

// Photographs the showcase and the dialogs and pages around it, with one window and one server
// process shared by all the slots. initTestCase prepares both and waits for the photographer's
// data, which the slots then use without checking for null. The slots open something through
// home() or nav(), wait for its content where it loads late, check it and call shoot, which holds
// back the screenshot until pictures and animations are done. What a slot opens over the home page
// it also closes, so the next one starts from there.
class TestShowcaseDevserver : public QObject
{
    Q_OBJECT

    AppFixture *m_app = nullptr;
    // A member, so that the server lasts from one slot to the next.
    DevServerProcess m_dev;

    Navigator &nav() const { return m_app->nav(); }
    HomeController *home() const { return ControllerRegistry::instance().find<HomeController>(); }

    // Searches only the top route, so a dialog further down the stack is not found. Null covers an
    // empty stack, a page on top, a route without a widget and a dialog holding no T, which lets
    // callers check all of these with one QVERIFY.
    template <class T> T *topDialog() const
    {
        Route *top = nav().top();
        return top && top->kind() == Route::Kind::Dialog && top->widget() ? top->widget()->findChild<T *>() : nullptr;
    }

    // Photographs the window once it is laid out and its pictures are in.
    void shoot(const QString &name)
    {
        AppFixture::settle();
        QWidget *window = m_app->window.get();
        // Painted cards load their pictures as they are placed: theirs too.
        QVERIFY(spinUntil([window] {
            // Hidden boxes and boxes without a source are let through, as there is no picture to
            // wait for in them.
            for (PictureBox *picture : window->findChildren<PictureBox *>())
                if (picture->isVisible() && !picture->source().isEmpty() && !picture->hasImage())
                    return false;
            // An endless animation has a loop count of -1 and would keep the wait from finishing,
            // so only those with a positive count are waited for.
            for (QAbstractAnimation *moving : window->findChildren<QAbstractAnimation *>())
                if (moving->state() == QAbstractAnimation::Running && moving->loopCount() > 0)
                    return false;
            return HttpClient::openExchanges() == 0 && Journey::picturesLoadedIn(window);
        }));
        // A QVERIFY that fails in this helper leaves only the helper: the test is marked as
        // failed, but the calling slot goes on.
        QVERIFY(!saveScreenshot(window, name).isEmpty());
    }

    void closeDialogs()
    {
        // Stops at the first page, so pages stay on the stack however many dialogs lay over them.
        while (nav().top() && nav().top()->kind() == Route::Kind::Dialog)
            nav().pop();
        AppFixture::settle();
    }

private slots:
    void initTestCase()
    {
        // A process gets its environment when it is launched, so this has to come before
        // m_dev.start().
        qputenv("QYC_DEV_NOTIFY_SECONDS", "0");
        m_app = new AppFixture;
        // The stand-in's visits are of today and the days before: "今天" and "昨天" as a user sees them.
        m_app->clock.setNow(QDateTime::currentMSecsSinceEpoch());
        m_app->env.writeVersionKeys(QStringLiteral("100000"));
        QVERIFY(m_dev.start());
        // The addresses are read after the server has started and installed before the sign-in and
        // the application's start, so that the requests of both go to it.
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(m_dev.origin());
        s.cdnBaseUrl = QUrl(m_dev.origin() + QStringLiteral("/img"));
        s.uploadUrl = QUrl(m_dev.origin() + QStringLiteral("/upload"));
        AppSettings::setInstance(s);
        QVERIFY(m_dev.signIn());
        m_app->app->start();
        m_app->window->resize(MainWindow::kWidth, MainWindow::kHeight);
        m_app->window->show();
        QVERIFY(spinUntil([this] { return home() && home()->photog() && home()->photogHome(); }));
        // Dialogs that came up with the start would otherwise be on top in the first picture.
        closeDialogs();
    }
    // Deletes the fixture while m_dev still exists, since the member goes only with the test
    // object.
    void cleanupTestCase() { delete m_app; }

    void showcasePane()
    {
        home()->changeIndex(HomePage::kShowcase);
        PhotogPane *pane = nullptr;
        // The pane is looked up at each poll because it may not exist right after the index
        // change; the lambda leaves it in the outer variable for the checks below.
        QVERIFY(spinUntil([&] {
            pane = m_app->window->findChild<PhotogPane *>();
            return pane && pane->isVisible() && !pane->codePicture().isNull();
        }));
        QCOMPARE(pane->templateLink()->text(), QStringLiteral("默认1"));
        QCOMPARE(pane->worksView()->tiles().size(), 3);
        shoot(QStringLiteral("showcase"));

        // The switch saves, and the reload brings the stand-in's value back.
        const bool before = home()->photogHome()->isReservable();
        ToggleSwitch *toggle = pane->reservableSwitch();
        // The click lands 20 pixels from the left edge at half height, instead of the widget's
        // centre that QTest takes by default.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(20, toggle->height() / 2));
        QVERIFY(spinUntil([&] { return home()->photogHome()->isReservable() != before; }));
        // The new value may show before the server has answered. Once no exchange is open it is
        // compared again, so a reload that brought the old value back would fail.
        QVERIFY(spinUntil([] { return HttpClient::openExchanges() == 0; }));
        QCOMPARE(home()->photogHome()->isReservable(), !before);
    }

    void showcaseDialogs()
    {
        TabsEditDialog::open(home());
        QVERIFY(topDialog<TabsEditDialog>());
        shoot(QStringLiteral("showcase-tabs"));
        closeDialogs();

        TempSelectDialog::open(home());
        auto *layouts = topDialog<TempSelectDialog>();
        QVERIFY(layouts);
        QCOMPARE(layouts->selectedIndex(), 0);
        shoot(QStringLiteral("showcase-layouts"));
        closeDialogs();

        TempPortSelectDialog::open(home());
        QVERIFY(topDialog<TempPortSelectDialog>());
        shoot(QStringLiteral("showcase-works-layouts"));
        closeDialogs();

        SelectPortfolioDialog::open(home()->photogHome()->portfolios, home());
        auto *picker = topDialog<SelectPortfolioDialog>();
        QVERIFY(picker);
        QVERIFY(spinUntil([picker] { return picker->portfolios().size() > 0 && picker->categories().size() > 1; }));
        shoot(QStringLiteral("showcase-works-picker"));
        closeDialogs();
    }

    void profileAndCard()
    {
        PhotogInfoDialog::open(home());
        QVERIFY(topDialog<PhotogInfoForm>());
        shoot(QStringLiteral("photog-info-dialog"));
        closeDialogs();

        PhotogInfoCardDialog::open(home());
        auto *card = topDialog<PhotogInfoCardDialog>();
        QVERIFY(card);
        QVERIFY(spinUntil([card] { return card->card()->hasMiniCode() && card->card()->isComplete(); }));
        shoot(QStringLiteral("photog-card-dialog"));
        closeDialogs();
    }

    void visitorLog()
    {
        UserFootprintDialog::open();
        auto *log = topDialog<UserFootprintDialog>();
        QVERIFY(log);
        // The wait asks for exactly 20 entries, so a list of another length fails here even when
        // it has loaded.
        QVERIFY(spinUntil([log] { return log->log()->printList().size() == 20; }));
        shoot(QStringLiteral("visitors"));
        // A card opens that visitor's footprints over the log.
        const User visitor = log->log()->printList().first().user;
        UserFootprintDetailDialog::open(visitor);
        auto *detail = topDialog<UserFootprintDetailDialog>();
        QVERIFY(detail);
        // An empty list means nothing while entries are still on their way, so loading has to end
        // before the list is judged.
        QVERIFY(spinUntil([detail] { return !detail->log()->isLoading(); }));
        QVERIFY(!detail->log()->printList().isEmpty());
        shoot(QStringLiteral("visitor-detail"));
        // Two dialogs are stacked by now, the detail over the log, and both are closed.
        closeDialogs();
    }

    void photographerPage()
    {
        nav().pushNamed(Routes::kPhotog);
        auto *page = qobject_cast<PhotogPage *>(nav().currentPage());
        QVERIFY(page);
        QVERIFY(spinUntil([page] {
            return page->controller()->portfolioCount() > 0 && !page->controller()->portfolioList().isEmpty();
        }));
        // The tiles are the portfolio list's cards; their covers come in before the picture.
        QVERIFY(spinUntil(
            [page] {
                // At least one card is required because all_of is true for an empty list. Hidden
                // cards and cards without a cover count as ready.
                const QList<PortfolioItem *> cards = page->findChildren<PortfolioItem *>();
                return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [](PortfolioItem *c) {
                    return !c->isVisible() || c->look().cover.isEmpty() || c->hasCoverImage();
                });
            },
            15000));
        shoot(QStringLiteral("photog-page"));
        // Popped directly, since closeDialogs would leave a page where it is.
        nav().pop();
    }
};

QTEST_MAIN(TestShowcaseDevserver)
#include "tst_showcase_devserver.moc"
