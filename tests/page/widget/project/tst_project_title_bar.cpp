// The project page's title bar: picking at the desk, unlocking, renaming and
// the prompts before sharing.
#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "event_log.h"
#include "page/pane/project/setting_pane.h"
#include "page/project_page.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/project/project_qrcode_dialog.h"
#include "page/widget/project/project_title_bar.h"
#include "sample_json.h"
#include "ui_project_support.h"
#include "ui_type_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Fixtures made without an id must use this same number by default:
// pickingAtTheDeskReloadsAfterwards compares the reloaded project's id with it.
constexpr qint64 kId = 7;

// Finds a button by object name below a widget. A null widget gives null, as does a name that is
// not there, so a missing bar or dialog ends in the same check as a missing button.
QAbstractButton *button(QWidget *w, const QString &name)
{
    return w ? w->findChild<QAbstractButton *>(name) : nullptr;
}

// The content of the topmost dialog once one whose object name is `name` is up.
QWidget *waitForDialogNamed(Navigator &nav, const QString &name)
{
    // Stays null when the wait runs out, which callers treat as a failure.
    QWidget *found = nullptr;
    // The name may sit on the dialog itself or on a widget inside it. Only the topmost dialog is
    // searched, so one covered by another is not found until that one closes.
    spinUntil([&] {
        QWidget *top = topDialog(nav);
        if (top && top->objectName() == name)
            found = top;
        else if (top)
            found = top->findChild<QWidget *>(name);
        return found != nullptr;
    });
    return found;
}

} // namespace

// Each test opens a whole project page against the fake service, then works the title bar through
// its buttons or by starting rename() and share() directly. The fixture's clock is moved by hand,
// so delays are exact and cost no real time.
class TestProjectTitleBar : public QObject
{
    Q_OBJECT
private slots:
    // "本地选片" opens the picking page; the project is reloaded 300 ms after
    // it closes, even when nothing was picked.
    void pickingAtTheDeskReloadsAfterwards()
    {
        ProjectFixture f;
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        auto *bar = page->findChild<ProjectTitleBar *>();
        QAbstractButton *pick = button(bar, QStringLiteral("localSelectButton"));
        QVERIFY(pick && pick->isVisible());
        QCOMPARE(pick->size(), QSize(110, 32));
        pick->click();
        QVERIFY(spinUntil([&] { return f.app.nav().currentPage() != page; }));
        QCOMPARE(f.app.nav().currentPage()->objectName(), QStringLiteral("projectLocalSelectPage"));
        // Counted after the page has loaded, so the comparisons below are about loads that follow
        // the picking.
        const int loads = f.service.count(QStringLiteral("/project/info"));
        EventLog refreshed(Events::refreshProject);
        f.app.nav().pop();
        // Lets the bar notice that the picking page has closed and start its delay before the
        // clock moves.
        AppFixture::settle();
        // 299 ms must not yet reload and one more must: the edge of the 300 ms delay is tested
        // from both sides.
        f.app.clock.advance(std::chrono::milliseconds(299));
        AppFixture::settle();
        QCOMPARE(f.service.count(QStringLiteral("/project/info")), loads);
        f.app.clock.advance(std::chrono::milliseconds(1));
        // Waits for the refresh event before counting, so the count is taken after the reload:
        // exactly one, not at least one.
        QVERIFY(spinUntil([&] { return !refreshed.args.isEmpty(); }));
        QCOMPARE(f.service.count(QStringLiteral("/project/info")), loads + 1);
        QCOMPARE(refreshed.args.first().toLongLong(), kId);
    }

    // Leaving the page while the picking page is open, or before the reload,
    // leaves nothing running against it.
    void leavingWhilePicking()
    {
        ProjectFixture f;
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        button(page->findChild<ProjectTitleBar *>(), QStringLiteral("localSelectButton"))->click();
        QVERIFY(spinUntil([&] { return f.app.nav().currentPage() != page; }));
        // Both pages go one after the other while the clock stands still, so the delay cannot have
        // run out in between.
        f.app.nav().pop(); // the picking page
        f.app.nav().pop(); // the project page
        AppFixture::settle();
        const int loads = f.service.count(QStringLiteral("/project/info"));
        // The full delay passes with the project page gone. A timer left over from it would ask
        // for the project now and raise the count.
        f.app.clock.advance(std::chrono::milliseconds(300));
        AppFixture::settle();
        QCOMPARE(f.service.count(QStringLiteral("/project/info")), loads);
    }

    void unlocking_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("unlocked") << true;
        QTest::newRow("refused: silent") << false;
    }
    void unlocking()
    {
        QFETCH(bool, accepted);
        // The project starts locked, which is what makes the unlock button visible.
        ProjectFixture f(kId, QJsonObject{{"statusLocked", 1}});
        f.service.on("POST", QStringLiteral("/project/unlock"),
                     accepted ? FakeService::ok(true) : FakeService::envelope(QStringLiteral("0101"), "no"));
        ProjectPage *page = f.openPage();
        auto *bar = page->findChild<ProjectTitleBar *>();
        QAbstractButton *unlock = button(bar, QStringLiteral("unlockButton"));
        QVERIFY(unlock->isVisible());
        // The reload the events start is held: the button goes before it.
        f.service.on("GET", QStringLiteral("/project/info"), FakeService::silence());
        EventLog updated(Events::projectUpdated);
        EventLog settings(Events::projectSettingUpdated);
        // Taken before the click, so the last check can show that neither outcome adds a message.
        const QStringList barsBefore = infoBarTitles(f.app.window.get());
        unlock->click();
        auto *confirm = qobject_cast<ConfirmDialog *>(waitForDialogNamed(f.app.nav(), QStringLiteral("confirmDialog")));
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("确定解除锁定吗？"));
        button(confirm, QStringLiteral("confirmButton"))->click();
        QVERIFY(f.service.waitForRequests(QStringLiteral("/project/unlock"), 1));
        // A refused row passes this wait at once, because nothing is expected to change. The
        // settle after it gives a wrong change time to show.
        QVERIFY(spinUntil([&] { return !accepted || !unlock->isVisible(); }));
        AppFixture::settle();
        QCOMPARE(unlock->isVisible(), !accepted);
        // An accepted unlock tells both the project and its settings listeners once; a refused one
        // tells nobody.
        QCOMPARE(updated.args.size(), accepted ? 1 : 0);
        QCOMPARE(settings.args.size(), accepted ? 1 : 0);
        QCOMPARE(infoBarTitles(f.app.window.get()), barsBefore); // nothing said either way
    }

    void renaming()
    {
        ProjectFixture f;
        f.service.on("POST", QStringLiteral("/project/rename"), FakeService::ok(SampleJson::project(kId)));
        ProjectPage *page = f.openPage();
        auto *bar = page->findChild<ProjectTitleBar *>();
        // Renaming goes on until the dialog is answered, so it is started and left running.
        // Waiting for it here would block before anything could be typed.
        launch(bar->rename());
        QWidget *dialog = waitForDialogNamed(f.app.nav(), QStringLiteral("renameDialog"));
        QVERIFY(dialog);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
        // With the old title selected, typing replaces it instead of adding to it.
        edit->selectAll();
        typeText(edit, QStringLiteral("   "));
        // Blanks alone are refused with a warning and no request. The dialog stays open, which is
        // why the same box can be used again below.
        button(dialog, QStringLiteral("confirmButton"))->click();
        AppFixture::settle();
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("请填写项目名称")));
        QCOMPARE(f.service.count(QStringLiteral("/project/rename")), 0);
        edit->selectAll();
        typeText(edit, QStringLiteral(" 毕业季 "));
        button(dialog, QStringLiteral("confirmButton"))->click();
        // The dialog closes after the accepted title. The blanks around it are sent as typed; they
        // count only when there is nothing else.
        QVERIFY(spinUntil([&] { return !topDialog(f.app.nav()); }));
        QCOMPARE(f.service.requests(QStringLiteral("/project/rename")).first().json().value(QStringLiteral("title")),
                 QJsonValue(QStringLiteral(" 毕业季 ")));
    }

    // Which prompt "分享选片" puts first, and where each answer leads.
    void sharePrompts_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QJsonValue>("basic");
        QTest::addColumn<QString>("prompt"); // empty: the share dialog at once
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shares");
        // A null number and 0 are different rows on purpose. The last row has 0 and unsaved
        // settings: the unsaved prompt comes first, and going on from there leads straight to
        // sharing without the missing-number prompt.
        QTest::newRow("a basic number: straight on") << false << QJsonValue(20) << ""
                                                     << "" << true;
        QTest::newRow("no number: go on") << false << QJsonValue() << "noBasicNumberDialog"
                                          << "shareAnywayButton" << true;
        QTest::newRow("no number: to the settings") << false << QJsonValue() << "noBasicNumberDialog"
                                                    << "toSettingsLink" << false;
        QTest::newRow("unsaved: go on, even without a number") << true << QJsonValue(0) << "unsavedShareDialog"
                                                               << "continueButton" << true;
    }
    void sharePrompts()
    {
        QFETCH(bool, unsaved);
        QFETCH(QJsonValue, basic);
        QFETCH(QString, prompt);
        QFETCH(QString, answer);
        QFETCH(bool, shares);
        ProjectFixture f(kId, QJsonObject{{"basicServiceNum", basic}});
        ProjectPage *page = f.openPage();
        // Sets the mark directly, so the prompt is tested without editing a setting.
        page->controller()->setSettingChanged(unsaved);
        // Sharing waits on the prompts, so it is launched and then answered from here.
        launch(page->findChild<ProjectTitleBar *>()->share());
        if (!prompt.isEmpty()) {
            QWidget *asked = waitForDialogNamed(f.app.nav(), prompt);
            QVERIFY(asked);
            if (prompt == QStringLiteral("noBasicNumberDialog")) {
                // A project without a number has to be shown as 0. The label is rich text with the
                // number between two tags, so ">0<" matches 0 itself and not the end of 10 or 20.
                bool zeroShown = false;
                for (QLabel *l : asked->findChildren<QLabel *>())
                    zeroShown = zeroShown || (l->text().contains(QStringLiteral("当前基础可选张数：")) &&
                                              l->text().contains(QStringLiteral(">0<")));
                QVERIFY(zeroShown);
            }
            button(asked, answer)->click();
        }
        // A row that shares ends at the share dialog, with or without a prompt before it. The
        // other ends with no dialog open and the page switched to its settings.
        if (shares) {
            QVERIFY(waitForDialogNamed(f.app.nav(), QStringLiteral("projectQrcodeDialog")));
        } else {
            AppFixture::settle();
            QVERIFY(!topDialog(f.app.nav()));
            QCOMPARE(page->controller()->index(), int(ProjectDetailController::Settings));
        }
    }

    // "保存并继续" saves the settings the page's settings pane holds, then shares.
    void shareSavesTheSettingsFirst()
    {
        // The same values are used for the loaded project and for the answer to the save. The
        // basic number of 30 keeps the missing-number prompt out of the way.
        const QJsonObject picking{{"status", 2}, {"basicServiceNum", 30}};
        ProjectFixture f(kId, picking);
        f.service.on("POST", QStringLiteral("/project/setting/save"),
                     FakeService::ok(ProjectFixture::project(kId, picking)));
        ProjectPage *page = f.openPage();
        // The pane is fetched after switching to it, and the test waits until its settings are
        // ready, since those are what gets saved.
        page->controller()->changeIndex(ProjectDetailController::Settings);
        auto *pane = qobject_cast<SettingPane *>(page->paneAt(ProjectDetailController::Settings));
        QVERIFY(pane);
        QVERIFY(spinUntil([pane] { return pane->settings()->isReady(); }));
        // Marked as changed once the settings have loaded, so that sharing asks about unsaved
        // changes.
        page->controller()->setSettingChanged(true);
        launch(page->findChild<ProjectTitleBar *>()->share());
        QWidget *asked = waitForDialogNamed(f.app.nav(), QStringLiteral("unsavedShareDialog"));
        QVERIFY(asked);
        button(asked, QStringLiteral("saveContinueButton"))->click();
        // The save has to reach the service, and the share dialog has to follow without another
        // click.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/project/setting/save"), 1));
        QVERIFY(waitForDialogNamed(f.app.nav(), QStringLiteral("projectQrcodeDialog")));
    }
};

// Makes this source a test program of its own, with an application object for the page and its
// dialogs.
QTEST_MAIN(TestProjectTitleBar)
#include "tst_project_title_bar.moc"
