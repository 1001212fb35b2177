#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "dev_server_process.h"
#include "page/widget/custom/info_bar.h"
#include "service/base_service.h"
#include "ui_app_fixture.h"

#include <QTest>

// The home window against the local stand-in service: after signing in the
// photographer, the promotion and the newer release are there, and a notice
// queued with POST /dev/notify arrives through the poll.
class TestHomeDevServer : public QObject
{
    Q_OBJECT
private slots:
    void homeWindowRunsAgainstTheDevServer()
    {
        qputenv("QYC_DEV_NOTIFY_SECONDS", "0"); // only the notices this test queues
        AppFixture f;
        f.env.writeVersionKeys(QStringLiteral("100"));
        DevServerProcess dev;
        QVERIFY(dev.startSignedIn());

        f.app->start();
        f.window->show();
        auto *home = ControllerRegistry::instance().find<HomeController>();
        QVERIFY(home);
        QVERIFY(
            spinUntil([&] { return home->photog() && home->festivity() && home->version() && home->photogHome(); }));
        QCOMPARE(home->photog()->id, 10086);
        QVERIFY(home->photog()->storage > 0);
        QVERIFY(home->hasNewerVersion());
        QVERIFY(home->festivity()->showDialog > 0);
        // The release dialog of the start-up check, then the promotion's after 2 s.
        QVERIFY(spinUntil([&] { return f.nav().depth() == 2; }));
        f.clock.advance(HomeController::kFestivityDialogDelay);
        QVERIFY(spinUntil([&] { return f.nav().depth() == 3; }));

        const QJsonObject notice{{QStringLiteral("type"), 1},
                                 {QStringLiteral("action"), 1},
                                 {QStringLiteral("targetId"), QStringLiteral("1001")},
                                 {QStringLiteral("message"), QStringLiteral("客户已提交选片")}};
        const QJsonObject queued = await(BaseService::postData(QStringLiteral("/dev/notify"), notice));
        QCOMPARE(queued.value(QStringLiteral("code")).toString(), QStringLiteral("0000"));
        f.clock.advance(HomeController::kPollInterval);
        InfoBar *bar = nullptr;
        QVERIFY(spinUntil([&] {
            const auto bars = f.window->findChildren<InfoBar *>(Qt::FindDirectChildrenOnly);
            for (InfoBar *b : bars) {
                if (b->isVisible() && b->title() == QStringLiteral("项目状态变更："))
                    bar = b;
            }
            return bar != nullptr;
        }));
        QCOMPARE(bar->content(), QStringLiteral("客户已提交选片"));
        QCOMPARE(bar->actionText(), QStringLiteral("查看"));

        // "查看" closes the dialogs above the home page and opens the project.
        auto *action = bar->findChild<QWidget *>(QStringLiteral("infoBarAction"));
        QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
        QVERIFY(spinUntil([&] { return f.nav().depth() == 2 && f.nav().top()->kind() == Route::Kind::Page; }));
    }
};

QTEST_MAIN(TestHomeDevServer)
#include "tst_home_devserver.moc"
