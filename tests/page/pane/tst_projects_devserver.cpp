// The projects pane and the recycle bin against the local stand-in service:
// every action the pane offers works on its sample data; a picture of the
// pane for the docs.

#include "controller/controller_registry.h"
#include "controller/project/project_controller.h"
#include "controller/recycle/recycle_controller.h"
#include "dev_server_process.h"
#include "page/pane/project/project_pane.h"
#include "page/pane/recycle/recycle_pane.h"
#include "page/widget/project/project_grid_view.h"
#include "page/widget/project/project_item.h"
#include "service/plan_service.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_screenshot.h"

#include <QDateTime>
#include <QTest>

class TestProjectsDevserver : public QObject
{
    Q_OBJECT
private slots:
    void clickThrough()
    {
        AppFixture f;
        f.clock.setNow(QDateTime::currentMSecsSinceEpoch()); // the samples are dated from now
        f.env.writeVersionKeys();
        DevServerProcess dev;
        QVERIFY(dev.startSignedIn());
        f.window->resize(1280, 800);
        f.window->show();

        auto *pane = new ProjectPane;
        f.nav().push(pane);
        ProjectController *c = pane->controller();
        QVERIFY(spinUntil([&] { return !c->isFirstLoad() && !c->projectNames().isEmpty(); }));
        QCOMPARE(c->projectList().size(), 20);

        // Paging to the end, by scrolling.
        while (c->hasMore()) {
            pane->grid()->scrollToEnd();
            QVERIFY(spinUntil([&] { return !c->isLoadingMore(); }));
        }
        const qsizetype all = c->projectList().size();
        QCOMPARE(all, c->projectNames().size());
        QVERIFY(c->groupList().size() >= 4);

        // Status filter and search.
        c->changeStatus(3);
        QVERIFY(spinUntil([&] { return c->projectList().size() < all && !c->projectList().isEmpty(); }));
        for (const Project &p : std::as_const(c->projectList()))
            QCOMPARE(p.status, 3);
        c->changeStatus(0);
        const QString name = c->projectNames().first();
        await(c->loadProjectList(name));
        QVERIFY(!c->projectList().isEmpty());
        for (const Project &p : std::as_const(c->projectList()))
            QVERIFY(p.title.contains(name));
        await(c->loadProjectList(QString()));

        // Create bound to a free plan: the plan names the new project.
        const auto created = await(c->createProject(7007, QStringLiteral("现场新建")));
        QVERIFY(created);
        QCOMPARE(await(PlanService::getInfo(7007)).value().project.value().id, created->id);
        QVERIFY(spinUntil([&] { return c->indexOf(created->id) == 0; })); // reloaded on "projectCreated"

        // Rename, bin, restore, delete for ever, as the cards do.
        QVERIFY(await(ProjectService::rename(created->id, QStringLiteral("改了名"))).isOk());
        QVERIFY(await(ProjectService::removeProject(created->id)).isOk());
        auto *bin = new RecyclePane;
        f.nav().push(bin);
        RecycleController *r = bin->controller();
        QVERIFY(spinUntil([&] { return r->indexOf(created->id) >= 0; }));
        QCOMPARE(r->projectList().at(r->indexOf(created->id)).title, QStringLiteral("改了名"));
        QVERIFY(await(ProjectService::unRemoveProject(created->id)).isOk());
        QVERIFY(await(ProjectService::removeProjectForever(created->id)).isOk());
        QVERIFY(!await(PlanService::getInfo(7007)).value().project);
        f.nav().pop();

        // Unlock the locked sample.
        const auto locked = std::find_if(c->projectList().cbegin(), c->projectList().cend(),
                                         [](const Project &p) { return p.isLocked(); });
        QVERIFY(locked != c->projectList().cend());
        QVERIFY(await(ProjectService::unlock(locked->id)));

        // The picture: the first rows with their covers.
        await(c->loadProjectList(QString()));
        AppFixture::settle();
        QVERIFY(spinUntil([&] {
            for (ProjectItem *card : pane->grid()->cards()) {
                if (card->isVisible() && !card->project().cover.isEmpty() && !card->hasCoverImage())
                    return false;
            }
            return true;
        }));
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("projects")).isEmpty());
    }
};

QTEST_MAIN(TestProjectsDevserver)
#include "tst_projects_devserver.moc"
