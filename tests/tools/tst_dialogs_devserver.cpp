// The dialogs and setting forms a photographer meets most, each opened
// against the local stand-in service and photographed for docs/.

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "dev_server_process.h"
#include "page/pane/project/setting_pane.h"
#include "page/project_page.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/home/msg_setting_dialog.h"
#include "page/widget/project/project_create_dialog.h"
#include "page/widget/project/project_plan_dialog.h"
#include "page/widget/project/project_qrcode_dialog.h"
#include "page/widget/project/project_title_bar.h"
#include "page/widget/project/setting/setting_tab_bar.h"
#include "page/widget/schedule/plan_detail_dialog.h"
#include "service/plan_service.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"
#include "widget/theme.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The test functions run in the order they are declared and share one running application, so each
// has to leave the navigator as it found it: a dialog left open would be the top dialog for the
// next function.
class TestDialogsDevserver : public QObject
{
    Q_OBJECT

    AppFixture *m_app = nullptr;
    // Held by value, so the service lives until the test object goes, after cleanupTestCase() has
    // deleted the application that talks to it.
    DevServerProcess m_dev;

    // Usable only from initTestCase() on, as m_app is null before that.
    Navigator &nav() const { return m_app->nav(); }

    // Photographs the window once it is laid out and its pictures are in.
    void shoot(const QString &name)
    {
        // Layout comes first, because the wait below looks only at pictures that are visible by
        // then.
        AppFixture::settle();
        QWidget *window = m_app->window.get();
        // The result is not checked, so when the wait gives up the picture is still taken with
        // whatever is on screen.
        spinUntil([window] {
            for (NetworkImage *image : window->findChildren<NetworkImage *>())
                if (image->isVisible() && !image->hasImage())
                    return false;
            // An endless animation has a loopCount() of -1 and is passed over; waiting for it to
            // stop would use up the whole wait. One with a finite count, such as a fade, has to
            // finish first.
            for (QAbstractAnimation *moving : window->findChildren<QAbstractAnimation *>())
                if (moving->state() == QAbstractAnimation::Running && moving->loopCount() > 0)
                    return false;
            return true;
        });
        // QVERIFY returns from this helper alone. The failure is recorded, but the calling test
        // function carries on with its next step.
        QVERIFY(!saveScreenshot(window, name).isEmpty());
    }

    // The bar alone, wide as the window: its actions and the slider between them.
    void shootTitleBar(ProjectPage *page)
    {
        auto *bar = page->findChild<ProjectTitleBar *>();
        QVERIFY(bar);
        AppFixture::settle();
        // isVisible() is false as well when a parent is hidden, so this also makes sure the bar
        // itself is on screen.
        for (const QString &name : {QStringLiteral("localSelectButton"), QStringLiteral("shareButton")})
            QVERIFY(bar->findChild<QWidget *>(name)->isVisible());
        QVERIFY(!saveScreenshot(bar, QStringLiteral("project-titlebar")).isEmpty());
    }

    // "档期计划" with the bound plan, and "计划详情" over it.
    void shootPlanDialogs(ProjectPage *page)
    {
        ProjectPlanDialog::open(page->controller());
        // Looked up with no wait in between, so open() has to put the dialog on the navigator
        // before it returns.
        auto *dialog = topDialog(nav())->findChild<ProjectPlanDialog *>();
        QVERIFY(dialog);
        shoot(QStringLiteral("project-plan-dialog"));
        QWidget *card = dialog->findChild<QWidget *>(QStringLiteral("planCard"));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        // The route on top can change while the loop turns, hence the null check on each round
        // before the search.
        QVERIFY(spinUntil([this] { return topDialog(nav()) && topDialog(nav())->findChild<PlanDetailDialog *>(); }));
        shoot(QStringLiteral("plan-detail-dialog"));
        // One pop for the details and one for the plan dialog below them. The caller goes on with
        // the project page and needs it on top again.
        nav().pop();
        nav().pop();
        AppFixture::settle();
    }

private slots:
    void initTestCase()
    {
        m_app = new AppFixture;
        m_app->env.writeVersionKeys(QStringLiteral("100000"));
        QVERIFY(m_dev.start());
        // A copy is changed and then set as a whole. The server has to be started first, since
        // both addresses are built from its origin, and the application starts last, when the
        // addresses and the account are in place.
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(m_dev.origin());
        s.cdnBaseUrl = QUrl(m_dev.origin() + QStringLiteral("/img"));
        AppSettings::setInstance(s);
        QVERIFY(m_dev.signIn());
        m_app->app->start();
        m_app->window->resize(MainWindow::kWidth, MainWindow::kHeight);
        m_app->window->show();
        spinUntil([this] { return nav().depth() >= 1; });
        // Dialogs opened at start-up would lie on top of those under test, and topDialog() would
        // find them instead. The check of top() ends the loop on an empty stack.
        while (nav().top() && nav().top()->kind() == Route::Kind::Dialog)
            nav().pop();
    }
    void cleanupTestCase() { delete m_app; }

    void messageSettings()
    {
        // The handle is kept so that the end of the test removes this very route, whatever lies on
        // top by then.
        const RouteHandle route = MsgSettingDialog::open();
        auto *dialog = topDialog(nav())->findChild<MsgSettingDialog *>();
        QVERIFY(dialog);
        QVERIFY(spinUntil([dialog] { return dialog->isMsgOpen(); })); // the stand-in's account has them on
        shoot(QStringLiteral("msg-setting-dialog"));
        nav().remove(route.route());
    }

    void createProjectWithAPlan()
    {
        std::optional<Plan> plan;
        // Tries the ids 7007 to 7029 and stops at the first plan that has no project yet. An id
        // without an answer, or with a plan already bound to a project, is skipped.
        for (qint64 id = 7007; id < 7030 && !plan; ++id) {
            const auto p = await(PlanService::getInfo(id));
            if (p && !p->project)
                plan = p;
        }
        QVERIFY(plan);
        // open() finishes only when its dialog closes, so it is launched rather than awaited;
        // awaiting it here would block before the picture is taken.
        const auto result = launch(ProjectCreateDialog::open(plan));
        shoot(QStringLiteral("project-create-dialog"));
        nav().pop();
        // Popping the route has to let the pending open() call end, even though no project was
        // created.
        QVERIFY(spinUntil([&] { return result->has_value(); }));
    }

    void projectSettingsAndSharing()
    {
        const std::optional<Project> open =
            firstProject([](const Project &p) { return p.status <= 2 && p.draftPhotoCount > 0; });
        QVERIFY(open);
        // Prices as the service keeps them, so the forms show what it sent.
        const QJsonObject setting{
            {QStringLiteral("id"), open->id},
            {QStringLiteral("mode"), 1},
            {QStringLiteral("basicServiceNum"), QStringLiteral("25")},
            {QStringLiteral("addSettingOpen"), 1},
            {QStringLiteral("downEnable"), 1},
            {QStringLiteral("finalCheck"), 1},
            {QStringLiteral("addServiceType"), 3},
            {QStringLiteral("addServicePrice"), QStringLiteral("990.0,10-2-8800,5-1-1235,20-5-9990")},
            {QStringLiteral("negativePrice"), 29},
            {QStringLiteral("negativeDnUrl"), QStringLiteral("https://pan.baidu.com/s/1QyTest")},
            {QStringLiteral("negativePwd"), QStringLiteral("ab12")},
            {QStringLiteral("finalPrice"), 9900},
            {QStringLiteral("remarkCheck"), 1},
            {QStringLiteral("tags"),
             QStringLiteral("精修,调色,瘦脸,去痘,磨皮,换背景,加滤镜,修身形,亮眼,美白,裁剪,留底")}};
        // Stored before the page opens, so that the page loads these values. `open` itself still
        // holds the project as it was found, before the update.
        QVERIFY(await(ProjectService::updateSetting(setting)).isOk());
        ProjectPage::open(*open);
        auto *page = qobject_cast<ProjectPage *>(nav().currentPage());
        QVERIFY(page);
        // The page is there at once but its project arrives later; a title that is no longer empty
        // shows that it has been read.
        QVERIFY(spinUntil([page] { return !page->controller()->project().title.isEmpty(); }));
        shootTitleBar(page);
        // A project without a plan skips these two pictures and does not fail the test.
        if (page->controller()->plan())
            shootPlanDialogs(page);
        page->controller()->changeIndex(ProjectDetailController::Settings);
        auto *pane = qobject_cast<SettingPane *>(page->paneAt(ProjectDetailController::Settings));
        QVERIFY(pane);
        shoot(QStringLiteral("project-settings"));
        auto *tabs = pane->findChild<SettingTabBar *>();
        QVERIFY(tabs);
        // Tabs are hit by position: index 2 is photographed as the tags and index 4 as the
        // download form, so a tab inserted before them shifts both.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        shoot(QStringLiteral("project-settings-tags"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        shoot(QStringLiteral("project-settings-download"));
        // The form's labels end in one column, and the drop-down wears the
        // surface of the boxes beside it, not the toolkit's default bevel.
        auto *download = pane->findChild<QWidget *>(QStringLiteral("downloadSetting"));
        QVERIFY(download);
        QList<int> rightEdges;
        for (const QString &text :
             {QStringLiteral("付费金额："), QStringLiteral("网盘："), QStringLiteral("网盘链接："),
              QStringLiteral("提取码："), QStringLiteral("付费总金额：")}) {
            QLabel *label = nullptr;
            for (QLabel *l : download->findChildren<QLabel *>())
                if (l->text() == text)
                    label = l;
            QVERIFY2(label, qPrintable(text));
            // The label's right edge in the form's coordinates, so labels with different parents
            // can be compared. One at x 20 with width 80 and one at x 40 with width 60 both give
            // 100.
            rightEdges << label->mapTo(download, QPoint(label->width(), 0)).x();
        }
        // Equal edges collapse in the set, so a size of 1 means that all five labels end at the
        // same x.
        QCOMPARE(QSet<int>(rightEdges.begin(), rightEdges.end()).size(), 1);
        auto *netdisk = download->findChild<QComboBox *>(QStringLiteral("netdiskBox"));
        QVERIFY(netdisk);
        const QImage box = netdisk->grab().toImage();
        // Measured up from the height of the grabbed image, not of the widget, as the two differ
        // on a scaled display.
        QCOMPARE(box.pixelColor(8, box.height() - 6), Theme::surface);

        ProjectQrcodeDialog::open(open->id,
                                  ControllerRegistry::instance().find<ProjectDetailController>(idTag(open->id)));
        AppFixture::settle(); // the dialog's controller has read the project
        auto *dialog = topDialog(nav())->findChild<ProjectQrcodeDialog *>();
        QVERIFY(dialog);
        auto *pwdSwitch = dialog->findChild<QWidget *>(QStringLiteral("pwdSwitch"));
        // Clicked only while the password field is hidden; with the switch already on, a click
        // would turn it off and hide the field.
        if (!dialog->findChild<QLineEdit *>(QStringLiteral("pwdEdit"))->isVisible())
            QTest::mouseClick(pwdSwitch, Qt::LeftButton, {}, QPoint(20, pwdSwitch->height() / 2));
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("pwdEdit")), QStringLiteral("8848"));
        shoot(QStringLiteral("project-share-dialog"));
        dialog->findChild<QPushButton *>(QStringLiteral("shareNowButton"))->click();
        QVERIFY(spinUntil([this] { return topDialog(nav()) && topDialog(nav())->findChild<QrDialog *>(); }));
        shoot(QStringLiteral("project-share-qr"));
        nav().pop();
        // Back on the page the focus is where it was, not handed on to a link or switch.
        AppFixture::settle();
        QWidget *focused = QApplication::focusWidget();
        // No focus at all passes. Otherwise the policy has to be exactly StrongFocus, so a widget
        // that takes focus by Tab alone fails, and the message names its class.
        QVERIFY2(!focused || focused->focusPolicy() == Qt::StrongFocus,
                 qPrintable(focused ? focused->metaObject()->className() : QString()));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated code has to be included below.
QTEST_MAIN(TestDialogsDevserver)
#include "tst_dialogs_devserver.moc"
