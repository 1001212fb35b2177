// A project page against the local stand-in service: opened, its settings
// saved and read back, a plan bound and released.

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "dev_server_process.h"
#include "page/pane/project/setting_pane.h"
#include "page/project_page.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/project/project_title_bar.h"
#include "service/plan_service.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"

#include <QPushButton>
#include <QTest>

// Takes one project page through two round trips against a server process started for the test.
// Settings are typed into the settings controller, saved with the pane's button and compared on a
// reopened page; then a plan is bound to the same project and released. openAndWait supplies the
// page both times, and the later steps work through that page's controllers. The order matters:
// the second opening is compared with what the first one saved, and both use the same project id.
class TestProjectPageDevserver : public QObject
{
    Q_OBJECT

    static ProjectPage *openAndWait(AppFixture &f, qint64 id)
    {
        f.nav().push(new ProjectPage(id)); // as a schedule entry does: the id alone
        auto *page = qobject_cast<ProjectPage *>(f.nav().currentPage());
        // The push hands over only an id, so a non-empty title is the sign that the project has
        // loaded. Null means another page is on top or the wait gave up.
        if (!page || !spinUntil([page] { return !page->controller()->project().title.isEmpty(); }))
            return nullptr;
        return page;
    }

private slots:
    void openSaveAndReload()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));

        // A project the client has not picked yet, so its settings can change.
        const std::optional<Project> open =
            firstProject([](const Project &p) { return p.status <= 2 && p.draftPhotoCount > 0; });
        QVERIFY(open);
        const qint64 id = open->id;

        ProjectPage *page = openAndWait(f, id);
        QVERIFY(page);
        ProjectDetailController *detail = page->controller();
        auto *cover = page->findChild<ProjectTitleBar *>()->findChild<NetworkImage *>();
        // The picture is taken once everything it shows has arrived.
        QVERIFY(spinUntil([cover] { return cover->hasImage(); }));
        QVERIFY(spinUntil([detail] { return !detail->selectUsers().isEmpty(); }));
        // The images are collected again at each poll, so ones created meanwhile count too, while
        // hidden ones do not hold up the picture.
        QVERIFY(spinUntil([page] {
            for (NetworkImage *image : page->findChildren<NetworkImage *>())
                if (image->isVisible() && !image->hasImage())
                    return false;
            return true;
        }));
        saveScreenshot(f.window.get(), QStringLiteral("project-page"));

        detail->changeIndex(ProjectDetailController::Settings);
        auto *pane = qobject_cast<SettingPane *>(page->paneAt(ProjectDetailController::Settings));
        QVERIFY(pane);
        ProjectSettingController *settings = pane->settings();
        // The music list has to be filled as well, because first() is called on it below and needs
        // a non-empty list.
        QVERIFY(spinUntil([settings] { return settings->isReady() && !settings->musicList().isEmpty(); }));
        settings->setBasicNum(QStringLiteral("25"));
        settings->setAddSettingOpen(true);
        settings->setPrice(QStringLiteral("19.99"));
        // Emptied from the front, so that the package added next is the only one, whatever the
        // sample project had.
        while (!settings->form().packages.isEmpty())
            settings->removePackage(0);
        settings->addPackage({10, 2, 1999});
        // The loop walks a copy, so removeTag can shrink the form's own list without disturbing
        // it.
        const QStringList shown = settings->form().tags;
        for (const QString &tag : shown)
            settings->removeTag(tag);
        settings->addTag(QStringLiteral("瘦脸"));
        settings->addTag(QStringLiteral("磨皮"));
        settings->changeMusicCheck(true);
        settings->chooseMusic(settings->musicList().first());
        settings->setDownEnable(true);
        settings->setNegativePrice(QStringLiteral("0.29"));
        settings->setNetdiskType(ProjectSettingController::Baidu);
        settings->setNegativeDnUrl(QStringLiteral("https://pan.baidu.com/s/1QyTest"));
        settings->setNegativePwd(QStringLiteral("ab12"));
        settings->setFinalCheck(true);
        settings->setFinalPrice(QStringLiteral("9.9"));
        QVERIFY(pane->saveButton()->isVisible());
        QVERIFY(detail->isSettingChanged());

        pane->saveButton()->click();
        QVERIFY(spinUntil([&] { return infoBarTitles(f.window.get()).contains(QStringLiteral("已保存")); }));
        QVERIFY(!settings->isSettingChanged());
        QVERIFY(!detail->isSettingChanged());
        QVERIFY(!pane->saveButton()->isVisible());
        QVERIFY(spinUntil([detail] { return detail->project().finalPrice == 990; }));
        // The package {10, 2, 1999} comes back as 10-2-1999 behind the comma, and 1999.0 matches
        // the price 19.99 in hundredths.
        QCOMPARE(detail->project().addServicePrice.value_or(QString()), QStringLiteral("1999.0,10-2-1999"));
        // 0.29 must become 29: as a double, 0.29 * 100 falls just below 29, so cutting off the
        // fraction would give 28. A missing price turns into -1 and fails the comparison.
        QCOMPARE(detail->project().negativePrice.value_or(-1), qint64(29));

        // Closed and opened again, the settings read back what was saved.
        f.nav().pop();
        // The pointers taken from the popped page are not used again: page and settings are
        // fetched anew here, detail before the plan steps.
        page = openAndWait(f, id);
        QVERIFY(page);
        page->controller()->changeIndex(ProjectDetailController::Settings);
        settings = ControllerRegistry::instance().find<ProjectSettingController>(idTag(id));
        QVERIFY(settings);
        QVERIFY(spinUntil([settings] { return settings->form().selectedMusic.has_value(); }));
        QCOMPARE(settings->form().basicNumController, QStringLiteral("25"));
        QCOMPARE(settings->form().priceController, QStringLiteral("19.99"));
        QCOMPARE(settings->form().packages, (QList<ServicePackage>{{10, 2, 1999}}));
        QCOMPARE(settings->form().tags, (QStringList{QStringLiteral("瘦脸"), QStringLiteral("磨皮")}));
        QCOMPARE(settings->form().negativePriceController, QStringLiteral("0.29"));
        QCOMPARE(settings->form().netdiskType, int(ProjectSettingController::Baidu));
        // Typed as 9.9 and saved as 990, the price reads back with two decimals.
        QCOMPARE(settings->form().finalPriceController, QStringLiteral("9.90"));
        // Values just read back are the new baseline, so they must not count as an edit.
        QVERIFY(!settings->isSettingChanged());

        // A plan bound from the page shows as bound, and released shows as free.
        detail = page->controller();
        std::optional<Plan> plan;
        // Tries the ids 7007 to 7029 and stops at the first plan without a project; an id that
        // yields no plan is passed over.
        for (qint64 planId = 7007; planId < 7030 && !plan; ++planId) {
            const auto p = await(PlanService::getInfo(planId));
            if (p && !p->project)
                plan = p;
        }
        QVERIFY(plan);
        const Result<bool> bound = await(detail->bindPlan(*plan));
        // The call has to succeed and also carry true; an absent value counts as false.
        QVERIFY(bound.isOk() && bound.data.value_or(false));
        QVERIFY(detail->plan() && detail->plan()->id == plan->id);
        const Result<bool> released = await(detail->unBindPlan(*detail->plan()));
        QVERIFY(released.isOk() && released.data.value_or(false));
        QVERIFY(!detail->plan());
    }
};

QTEST_MAIN(TestProjectPageDevserver)
#include "tst_project_page_devserver.moc"
