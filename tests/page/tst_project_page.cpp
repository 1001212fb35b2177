/*
 * Tests the project page as a whole: navigation entries, drawer, settings pane, plan binding,
 * status reset and the clean-up on closing. ProjectFixture serves a sample project with chosen
 * fields overridden, the page is opened on it, and the tests then act through buttons, panes or
 * controllers. Actions that ask the user something are coroutines: they are launched, their
 * dialogs answered in turn, and their end awaited. Results are read from notices, bus events and
 * the recorded requests. The page's controllers are registered under a tag made from the project's
 * id, so two pages on one project share that tag.
 */
#include "controller/controller_registry.h"
#include "controller/project/photo/final_controller.h"
#include "controller/project/photo/selected_controller.h"
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_qrcode_controller.h"
#include "controller/project/project_setting_controller.h"
#include "image_fixtures.h"
#include "page/pane/project/setting_pane.h"
#include "page/project_page.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/custom/nav_pane_entries.h"
#include "page/widget/custom/navigation_pane.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/plan_picker.h"
#include "page/widget/project/project_drawer.h"
#include "page/widget/project/project_title_bar.h"
#include "page/widget/project/stars_select_dialog.h"
#include "sample_json.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The type matters: QCOMPARE wants the same type on both sides, and toInteger() on a JSON value
// yields qint64.
constexpr qint64 kId = 7;

ProjectPage *openPage(ProjectFixture &f)
{
    return f.openPage();
}

ProjectDrawer *drawerOf(ProjectPage *page)
{
    // The drawer sits in the Drafts pane, which is there as soon as the page opens, so no
    // navigation is needed first.
    return page->paneAt(ProjectDetailController::Drafts)->findChild<ProjectDrawer *>();
}

// The texts of the drawer's labels, in order.
QStringList drawerTexts(ProjectDrawer *drawer)
{
    QStringList out;
    for (QLabel *l : drawer->findChildren<QLabel *>())
        out << l->text();
    return out;
}

void click(QWidget *w, const QString &name)
{
    // Finds the button by its object name, so a changed label does not disturb the tests. A failed
    // QVERIFY2 marks the test as failed but returns only from this helper, and the caller runs on.
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

} // namespace

class TestProjectPage : public QObject
{
    Q_OBJECT
private slots:
    void showsTheProject()
    {
        ProjectFixture f(kId, QJsonObject{{"password", "8421"}, {"limit", 3}});
        // Two pickers, the second neither chief nor given an alias. The drawer's "选片人（2）" has to
        // come from this list.
        f.service.on("GET", QStringLiteral("/project/users"),
                     FakeService::ok(QJsonArray{
                         SampleJson::userProject(501),
                         QJsonObject{{"isChief", 0}, {"alias", QJsonValue()}, {"user", SampleJson::user(502)}}}));
        ProjectPage *page = openPage(f);
        QVERIFY(page);
        NavigationPane *pane = page->navigationPane();
        QCOMPARE(pane->openWidth(), 210);
        QCOMPARE(pane->selectedIndex(), 0);
        // entryAt() returns the general entry type, and the cast is valid because the first three
        // entries are counted items. The numbers are the sample project's drafts, picked photos
        // and final photos.
        QCOMPARE(static_cast<PaneItem *>(pane->entryAt(0))->trailingText(), QStringLiteral("120"));
        QCOMPARE(static_cast<PaneItem *>(pane->entryAt(1))->trailingText(), QStringLiteral("30"));
        QCOMPARE(static_cast<PaneItem *>(pane->entryAt(2))->trailingText(), QStringLiteral("0"));
        auto *bar = page->findChild<ProjectTitleBar *>();
        QVERIFY(bar->slider()->isVisible());
        QCOMPARE(bar->slider()->value(), 50);
        // The label texts are compared as whole strings, so the password has to stand in a label
        // of its own.
        const QStringList texts = drawerTexts(drawerOf(page));
        QVERIFY(texts.contains(QStringLiteral("8421")));
        QVERIFY(texts.contains(QStringLiteral("已选片")));
        QVERIFY(texts.contains(QStringLiteral("选片人（2）")));

        // The settings pane: no slider there.
        pane->entryActivated(ProjectDetailController::Settings);
        // Activating the entry must change the controller's index and bring up the pane, not
        // merely mark the entry as selected.
        QCOMPARE(page->controller()->index(), 3);
        QVERIFY(page->paneAt(3) && page->paneAt(3)->isVisible());
        QVERIFY(!bar->slider()->isVisible());
        QVERIFY(ControllerRegistry::instance().isRegistered<ProjectSettingController>(idTag(kId)));
    }

    // Opened with its id alone, the page shows nothing of the project until
    // the record has come: a failed first load says so and offers a retry,
    // never a nameless project with zero counts.
    void aPageWithoutItsRecordWaitsForIt()
    {
        ProjectFixture f;
        // The failing reply replaces the fixture's good one before the page is built, so the very
        // first load meets it.
        f.service.on("GET", QStringLiteral("/project/info"), FakeService::status(500));
        auto *page = new ProjectPage(kId);
        f.app.nav().push(page);
        auto *failed = page->findChild<LoadFailedView *>(QStringLiteral("loadFailedPage"));
        QVERIFY(failed && !failed->isVisible()); // on its way first
        // The load has to have failed, not merely started, before the view is judged; until then
        // it stays hidden.
        QVERIFY(waitForQuiet(&f.service));
        QVERIFY(failed->isVisible());
        QVERIFY(!page->navigationPane()->isVisible());
        QVERIFY(page->findChild<ProjectTitleBar *>()->isVisible()); // the way back stays
        ViewUtil::clearInfoBars();                                  // the home page's own, of no concern here
        saveScreenshot(f.app.window.get(), QStringLiteral("project-page-load-failed"));

        // With no overrides this restores the plain sample record, so the retry succeeds and the
        // counts and the title can be compared with it.
        f.serveProject({});
        failed->retryButton()->click();
        QVERIFY(waitForQuiet(&f.service));
        QVERIFY(!failed->isVisible());
        QVERIFY(page->navigationPane()->isVisible());
        QCOMPARE(static_cast<PaneItem *>(page->navigationPane()->entryAt(0))->trailingText(), QStringLiteral("120"));
        QCOMPARE(page->controller()->project().title, f.record().title);
    }

    // The settings take the project's record from the service before anything
    // can be edited or saved: a form filled from nothing would save blanks
    // over the real settings.
    void settingsWaitForTheRecord()
    {
        // Three numbers tell the sources apart: 30 from the service, 12 from the list's older copy
        // and 99 typed too early. Whichever the field shows in the end reveals which one won.
        const QJsonObject picking = QJsonObject{{"status", 2}, {"basicServiceNum", 30}}; // editable settings
        ProjectFixture f(kId, picking);
        // The record's reply is held back, which keeps the page in its waiting state until
        // release().
        f.service.on("GET", QStringLiteral("/project/info"),
                     FakeService::held(FakeService::ok(ProjectFixture::project(kId, picking))));
        Project fromTheList = f.record();
        fromTheList.basicServiceNum = 12; // what a list showed a while ago
        ProjectPage::open(fromTheList);
        auto *page = qobject_cast<ProjectPage *>(f.app.nav().currentPage());
        QVERIFY(page);
        page->controller()->changeIndex(ProjectDetailController::Settings);
        auto *pane = qobject_cast<SettingPane *>(page->paneAt(ProjectDetailController::Settings));
        QVERIFY(pane);
        ProjectSettingController *settings = pane->settings();
        // The settings load their music list without waiting for the record, so this request shows
        // that the pane has started while the record is still out.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/music/list"), 1));
        QVERIFY(waitForQuiet(&f.service));
        QVERIFY(pane->waitingNote()->isVisible());
        ViewUtil::clearInfoBars(); // the home page's own, of no concern here
        saveScreenshot(f.app.window.get(), QStringLiteral("project-settings-waiting"));
        auto *basic = pane->findChild<QLineEdit *>(QStringLiteral("basicNumEdit"));
        QVERIFY(basic && !basic->isEnabled());
        // The field is disabled, so the controller is addressed directly: it must refuse the value
        // by itself. The edit leaves no change behind, save() yields false and nothing is posted.
        settings->setBasicNum(QStringLiteral("99"));
        QVERIFY(!settings->isSettingChanged());
        QVERIFY(!await(settings->save(pane)));
        QCOMPARE(f.service.count(QStringLiteral("/project/setting/save")), 0);

        // Only the record's held reply is released. Its arrival has to remove the note, enable the
        // field and fill in 30.
        QVERIFY(f.service.release(QStringLiteral("/project/info")));
        QVERIFY(waitForQuiet(&f.service));
        QVERIFY(!pane->waitingNote()->isVisible());
        QVERIFY(basic->isEnabled());
        QCOMPARE(basic->text(), QStringLiteral("30")); // the service's record, not the list's

        // A page whose first load failed offers the retry over the settings.
        f.service.on("GET", QStringLiteral("/project/info"), FakeService::status(500));
        // The first page is closed and given time to go before the same project is opened again.
        // Both page and pane are then looked up anew, since the earlier pointers belong to the
        // closed page.
        f.app.nav().pop();
        AppFixture::settle();
        ProjectPage::open(f.record());
        page = qobject_cast<ProjectPage *>(f.app.nav().currentPage());
        page->controller()->changeIndex(ProjectDetailController::Settings);
        pane = qobject_cast<SettingPane *>(page->paneAt(ProjectDetailController::Settings));
        QVERIFY(waitForQuiet(&f.service));
        QVERIFY(pane->failedStrip()->isVisible());
        QVERIFY(!pane->findChild<QLineEdit *>(QStringLiteral("basicNumEdit"))->isEnabled());
        // The retry asks for the record again, so the good reply must be in place before the
        // click.
        f.serveProject(picking);
        pane->failedStrip()->retryButton()->click();
        QVERIFY(waitForQuiet(&f.service));
        QVERIFY(!pane->failedStrip()->isVisible());
        QVERIFY(pane->settings()->isReady());
        QVERIFY(pane->findChild<QLineEdit *>(QStringLiteral("basicNumEdit"))->isEnabled());
    }

    // The pickers' avatars show (a broken image once left them blank).
    void pickersShowTheirAvatars()
    {
        ProjectFixture f;
        QImage red(256, 256, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The reply is assembled by hand because it carries raw JPEG bytes with an image type, not
        // the JSON envelope that ok() makes.
        FakeService::Reply picture;
        picture.body = ImageFixtures::jpeg(red);
        picture.contentType = "image/jpeg";
        f.service.on("GET", QStringLiteral("/avatar.jpg"), picture);
        QJsonObject picker = SampleJson::userProject(501);
        QJsonObject user = SampleJson::user(501);
        // The avatar's address has to begin with the fake service's own origin, so that the
        // picture is fetched from there.
        user.insert(QStringLiteral("avatar"), f.service.origin() + QStringLiteral("/avatar.jpg"));
        picker.insert(QStringLiteral("user"), user);
        f.service.on("GET", QStringLiteral("/project/users"), FakeService::ok(QJsonArray{picker}));
        ProjectDrawer *drawer = drawerOf(openPage(f));
        // The rows are built again on every load of the pickers: look each time.
        NetworkImage *avatar = nullptr;
        // The row and its picture arrive through separate requests, so the poll passes only once
        // an avatar has really received its image.
        QVERIFY(spinUntil([&] {
            auto *row = drawer->findChild<QWidget *>(QStringLiteral("pickerRow"));
            avatar = row ? row->findChild<NetworkImage *>() : nullptr;
            return avatar && avatar->hasImage();
        }));
        // JPEG is lossy, so the colour is checked against bounds instead of being compared with
        // pure red.
        const QColor centre = avatar->grab().toImage().pixelColor(12, 12);
        QVERIFY2(centre.red() > 200 && centre.green() < 60, qPrintable(centre.name()));
    }

    void compactPaneHidesCounts()
    {
        ProjectFixture f;
        ProjectPage *page = openPage(f);
        page->controller()->togglePane();
        // The count has to vanish at the toggle itself and still be gone after the animation time.
        QCOMPARE(static_cast<PaneItem *>(page->navigationPane()->entryAt(0))->trailingText(), QString());
        // The fixture's clock is moved by hand, so the 200 ms pass without real waiting.
        f.app.clock.advance(std::chrono::milliseconds(200));
        QCOMPARE(static_cast<PaneItem *>(page->navigationPane()->entryAt(0))->trailingText(), QString());
        page->controller()->togglePane();
        // On the way back the count is checked only after the time has passed, when the pane is
        // open again.
        f.app.clock.advance(std::chrono::milliseconds(200));
        QCOMPARE(static_cast<PaneItem *>(page->navigationPane()->entryAt(0))->trailingText(), QStringLiteral("120"));
    }

    void closingRemovesEveryProjectController()
    {
        ProjectFixture f;
        ProjectPage *page = openPage(f);
        const QString tag = idTag(kId);
        auto &registry = ControllerRegistry::instance();
        // Visiting the four panes gets their controllers registered; the checks below confirm
        // three of them, so their later absence means something.
        for (int i = 0; i < 4; ++i)
            page->controller()->changeIndex(i);
        // The sharing controller normally comes with its dialog. It is put in by hand under the
        // same tag, to show that closing the page takes it along.
        registry.put(std::make_unique<ProjectQrcodeController>(nullptr, kId), tag);
        QVERIFY(registry.isRegistered<WaitSelectController>(tag));
        QVERIFY(registry.isRegistered<SelectedController>(tag));
        QVERIFY(registry.isRegistered<FinalController>(tag));

        // No settle follows, because the controllers must leave the registry during pop() itself.
        // The page widget may live a little longer.
        f.app.nav().pop();
        // At once, before the page itself is deleted.
        QVERIFY(!registry.isRegistered<ProjectDetailController>(tag));
        QVERIFY(!registry.isRegistered<WaitSelectController>(tag));
        QVERIFY(!registry.isRegistered<SelectedController>(tag));
        QVERIFY(!registry.isRegistered<FinalController>(tag));
        QVERIFY(!registry.isRegistered<ProjectSettingController>(tag));
        QVERIFY(!registry.isRegistered<ProjectQrcodeController>(tag));

        // Opened again at once: fresh state.
        ProjectPage *again = openPage(f);
        // The former page is not deleted yet, so the new one must be a different object with its
        // own controller, starting at index 0 and not where the loop above left off.
        QVERIFY(again && again != page);
        QCOMPARE(again->controller()->index(), 0);
        QCOMPARE(again->controller()->context(), again);
        // Now the former page's deletion runs. It must not take away the controller registered by
        // the new page, although both use the same tag.
        AppFixture::settle();
        QVERIFY(registry.isRegistered<ProjectDetailController>(tag));
    }

    void closingWhileLoadsAreHeld()
    {
        ProjectFixture f;
        // The replies are held so that the page can be closed in the middle of its loads.
        f.service.on("GET", QStringLiteral("/project/info"),
                     FakeService::held(FakeService::ok(SampleJson::project(kId))));
        f.service.on("GET", QStringLiteral("/project/users"), FakeService::held(FakeService::ok(QJsonArray{})));
        f.service.on("GET", QStringLiteral("/music/list"), FakeService::held(FakeService::ok(QJsonArray{})));
        ProjectPage::open(f.record());
        auto *page = qobject_cast<ProjectPage *>(f.app.nav().currentPage());
        QVERIFY(page);
        page->controller()->changeIndex(ProjectDetailController::Settings);
        // The requests must really be out before the page closes, otherwise there would be no late
        // replies to test.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/music/list"), 1));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/project/users"), 1));
        f.app.nav().pop();
        AppFixture::settle();
        // Each call lets held replies go and reports whether there were any, so the loop ends when
        // none are left.
        while (f.service.release()) {
        }
        QVERIFY(waitForQuiet()); // the replies landed on nothing
        // The plan is asked for after the project's record has arrived. A count of 0 shows that
        // the late record did not carry on the load of a closed page.
        QCOMPARE(f.service.count(QStringLiteral("/plan/info/project")), 0);
        // Only the home page is left on the stack.
        QCOMPARE(f.app.nav().depth(), 1);
    }

    void drawerRows_data()
    {
        // The project column holds just the fields that differ from the sample record. Shown and
        // hidden texts are listed separately, because a missing row has to be tested as well as a
        // present one.
        QTest::addColumn<QJsonObject>("project");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList statusRows{QStringLiteral("当前状态")};
        QTest::newRow("status 1, nothing shared")
            << QJsonObject{{"status", 1}} << QStringList{}
            << QStringList{"当前状态", "重置为待选片", "选片密码", "最大选片人数"};
        // Being able to reset makes sense only after picking is done, so status 2 lacks the button
        // that status 5 has.
        QTest::newRow("status 2") << QJsonObject{{"status", 2}} << QStringList{"当前状态", "待选片"}
                                  << QStringList{"重置为待选片"};
        QTest::newRow("status 5") << QJsonObject{{"status", 5}} << QStringList{"当前状态", "已精修", "重置为待选片"}
                                  << QStringList{};
        // An empty password counts as none, so its row is left out, while a limit of 4 brings its
        // row in.
        QTest::newRow("a limit and an empty password")
            << QJsonObject{{"limit", 4}, {"password", ""}} << QStringList{"最大选片人数"} << QStringList{"选片密码"};
    }
    void drawerRows()
    {
        QFETCH(QJsonObject, project);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        ProjectFixture f(kId, project);
        ProjectDrawer *drawer = drawerOf(openPage(f));
        QStringList texts = drawerTexts(drawer);
        // Button texts are added to the label texts so that one search covers both. The list
        // compares whole strings: "待选片" is not found merely because "重置为待选片" is there.
        for (QAbstractButton *b : drawer->findChildren<QAbstractButton *>())
            texts << b->text();
        for (const QString &s : shown)
            QVERIFY2(texts.contains(s), qPrintable(s));
        for (const QString &s : hidden)
            QVERIFY2(!texts.contains(s), qPrintable(s));
    }

    void pickersCannotChangeOncePicked()
    {
        // At status 3 the picking is finished, and from then on the pickers are fixed.
        ProjectFixture f(kId, QJsonObject{{"status", 3}});
        ProjectDrawer *drawer = drawerOf(openPage(f));
        const UserProject user = *UserProject::fromJson(SampleJson::userProject(501));
        // Both actions are called directly on the drawer. The refusal has to come from these
        // methods themselves, before a request is made, as the two counts of 0 show.
        drawer->setChief(user);
        drawer->removeUser(user);
        AppFixture::settle();
        const QStringList bars = infoBarTitles(f.app.window.get());
        QVERIFY(bars.contains(QStringLiteral("选片已完成，不能修改")));
        QVERIFY(bars.contains(QStringLiteral("选片已完成，不能移除")));
        QCOMPARE(f.service.count(QStringLiteral("/project/chief/set")), 0);
        QCOMPARE(f.service.count(QStringLiteral("/project/user/remove")), 0);
    }

    void quickDelete_data()
    {
        // The code decides the outcome: 0000 and 0103 both removed something, so both refresh the
        // page, while 0102 removed nothing and leaves it alone.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("all deleted") << "0000"
                                     << "已删除" << true;
        QTest::newRow("some deleted") << "0103"
                                      << "部分成功" << true;
        QTest::newRow("none deleted") << "0102"
                                      << "删除失败" << false;
    }
    void quickDelete()
    {
        QFETCH(QString, code);
        QFETCH(QString, bar);
        QFETCH(bool, refreshes);
        ProjectFixture f;
        ProjectDrawer *drawer = drawerOf(openPage(f));
        // The data is true in all three rows, so the test fails if the drawer goes by the data
        // instead of the code.
        f.service.on("POST", QStringLiteral("/photo/draft/remove/fast"),
                     FakeService::envelope(code, QStringLiteral("服务的话"), true));
        // Opening the page has already requested the pickers. Clearing the record lets the count
        // below measure the refresh alone.
        f.service.clearRequests();
        int storage = 0;
        // The listener is kept in a variable because off() needs the same one again. It refers to
        // a local counter, so it must be taken off before the function ends.
        const auto storageListener = EventBus::listener([&](const QVariant &) { ++storage; });
        bus().on(Events::storageUpdated, storageListener);

        // fastRemove() waits for two dialogs in a row, which this test has to answer, so it is
        // launched and not awaited.
        const auto done = launch(drawer->fastRemove());
        auto *stars = waitForDialog<StarsSelectDialog>(f.app.nav());
        QVERIFY(stars);
        // Ticked out of order on purpose: both the question and the request must list the stars
        // sorted, as 0, 3, 5. The 0 also shows that a zero star counts as a choice.
        for (qint64 s : {5, 0, 3})
            stars->toggle(s);
        click(stars, QStringLiteral("confirmButton"));
        auto *confirm = waitForDialog<ConfirmDialog>(f.app.nav());
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("确定删除以下星级的照片？"));
        // The label with the list is not looked up by name, so the text is searched for in all
        // labels of the dialog.
        bool listed = false;
        for (QLabel *l : confirm->findChildren<QLabel *>())
            listed |= l->text().contains(QStringLiteral("星级：0星，3星，5星；该操作不可撤销"));
        QVERIFY(listed);
        click(confirm, QStringLiteral("confirmButton"));
        // The deletion and its follow-up requests are over once the coroutine has ended, so the
        // checks below need no further waiting.
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        bus().off(Events::storageUpdated, storageListener);

        QCOMPARE(f.service.requests(QStringLiteral("/photo/draft/remove/fast"))
                     .first()
                     .json()
                     .value(QStringLiteral("stars")),
                 QJsonValue(QStringLiteral("0,3,5")));
        QVERIFY(infoBarTitles(f.app.window.get()).contains(bar));
        QCOMPARE(f.service.count(QStringLiteral("/project/users")), refreshes ? 1 : 0);
        QCOMPARE(storage, refreshes ? 1 : 0);
        QVERIFY(!topDialog(f.app.nav())); // every loading dialog closed
    }

    void quickRecommendKeepsTheTickingOrder()
    {
        ProjectFixture f;
        ProjectDrawer *drawer = drawerOf(openPage(f));
        f.service.on("POST", QStringLiteral("/photo/draft/recommend/fast"), FakeService::ok(true));
        const auto done = launch(drawer->fastRecommend());
        auto *stars = waitForDialog<StarsSelectDialog>(f.app.nav());
        // The same ticks as for deletion, but here the order is kept: the request says 5,0,3. A
        // recommendation also goes out without a second question.
        for (qint64 s : {5, 0, 3})
            stars->toggle(s);
        click(stars, QStringLiteral("confirmButton"));
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        QCOMPARE(f.service.requests(QStringLiteral("/photo/draft/recommend/fast"))
                     .first()
                     .json()
                     .value(QStringLiteral("stars")),
                 QJsonValue(QStringLiteral("5,0,3")));
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("已推荐")));

        // Nothing ticked: nothing sent.
        f.service.clearRequests();
        // Confirming with nothing ticked ends the coroutine without a request and leaves no dialog
        // behind.
        const auto none = launch(drawer->fastRecommend());
        click(waitForDialog<StarsSelectDialog>(f.app.nav()), QStringLiteral("confirmButton"));
        QVERIFY(spinUntil([&] { return none->has_value(); }));
        QCOMPARE(f.service.count(QStringLiteral("/photo/draft/recommend/fast")), 0);
        QVERIFY(!topDialog(f.app.nav()));
    }

    void bindingAPlan_data()
    {
        // Code and data vary separately, because a binding counts only if the code is 0000 and the
        // data is true. The last row is accepted by code yet binds nothing, so it must be reported
        // as failed.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("data");
        QTest::addColumn<QString>("bar");
        QTest::newRow("bound") << "0000" << true << "绑定成功";
        QTest::newRow("refused") << "0401" << false << "绑定失败";
        QTest::newRow("accepted without binding") << "0000" << false << "绑定失败";
    }
    void bindingAPlan()
    {
        QFETCH(QString, code);
        QFETCH(bool, data);
        QFETCH(QString, bar);
        ProjectFixture f;
        ProjectDrawer *drawer = drawerOf(openPage(f));
        // The installed function replaces the picker's dialog and returns plan 7010 at once, so
        // planTapped() can be awaited without anyone answering.
        PlanPicker::install([]() -> QCoro::Task<std::optional<Plan>> {
            Plan p;
            p.id = 7010;
            co_return p;
        });
        f.service.on("POST", QStringLiteral("/project/plan/bind"),
                     FakeService::envelope(code, QStringLiteral("计划已被绑定"), data));
        f.service.clearRequests();
        await(drawer->planTapped());
        // The picker is shared beyond this test, so the replacement is taken out again before the
        // next row runs.
        PlanPicker::install({});
        const QJsonObject body = f.service.requests(QStringLiteral("/project/plan/bind")).first().json();
        QCOMPARE(body.value(QStringLiteral("id")).toInteger(), kId);
        QCOMPARE(body.value(QStringLiteral("planId")).toInteger(), qint64(7010));
        QVERIFY(infoBarTitles(f.app.window.get()).contains(bar));
        // Only a binding that took reloads the project (and so its plan).
        QCOMPARE(f.service.count(QStringLiteral("/plan/info/project")), data ? 1 : 0);
        QVERIFY(!topDialog(f.app.nav()));
    }

    void resetTellsOfTheAdjustedNumber_data()
    {
        // The sample has 30 picked photos. An allowance of 20 is too small for them and is raised
        // to 30, which the dialog must mention; an allowance of 30 already fits and is left
        // unmentioned.
        QTest::addColumn<int>("basic");
        QTest::addColumn<bool>("adjusted");
        QTest::newRow("fewer allowed than picked") << 20 << true; // 30 picked in the sample
        QTest::newRow("as many as picked") << 30 << false;
    }
    void resetTellsOfTheAdjustedNumber()
    {
        QFETCH(int, basic);
        QFETCH(bool, adjusted);
        ProjectFixture f(kId, QJsonObject{{"status", 3}, {"basicServiceNum", basic}});
        ProjectDrawer *drawer = drawerOf(openPage(f));
        f.service.on("POST", QStringLiteral("/project/status/reset"), FakeService::ok(true));
        int updates = 0;
        // Counts the announcements of a changed project. One reset has to give exactly one, so
        // that listeners do not reload twice.
        const auto listener = EventBus::listener([&](const QVariant &) { ++updates; });
        bus().on(Events::projectUpdated, listener);
        const auto done = launch(drawer->resetProjectStatus());
        auto *confirm = waitForDialog<ConfirmDialog>(f.app.nav());
        QVERIFY(confirm);
        auto *content = confirm->findChild<QLabel *>(QStringLiteral("resetContent"));
        QVERIFY(content);
        QCOMPARE(content->text().contains(QStringLiteral("可选照片数量自动调整为")), adjusted);
        // The label holds rich text, so the number is searched for together with its closing tag.
        // A plain 30 could also match elsewhere in the text.
        QCOMPARE(content->text().contains(QStringLiteral(">30</span>张；")), adjusted);
        click(confirm, QStringLiteral("confirmButton"));
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        bus().off(Events::projectUpdated, listener);
        QCOMPARE(f.service.requests(QStringLiteral("/project/status/reset"))
                     .first()
                     .json()
                     .value(QStringLiteral("pid"))
                     .toInteger(),
                 kId);
        QCOMPARE(updates, 1);
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("重置成功")));
    }

    void backAsksWhileSettingsAreUnsaved()
    {
        ProjectFixture f;
        ProjectPage *page = openPage(f);
        // The flag on the page's controller is what leave() goes by, so no real edit in the
        // settings is needed.
        page->controller()->setSettingChanged(true);
        auto *bar = page->findChild<ProjectTitleBar *>();
        // leave() stays suspended until the question is answered, so it is launched and the dialog
        // handled here.
        launch(bar->leave());
        auto *confirm = waitForDialog<ConfirmDialog>(f.app.nav());
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("确定关闭该页面吗？"));
        click(confirm, QStringLiteral("cancelButton")); // "去保存"
        AppFixture::settle();
        QCOMPARE(f.app.nav().currentPage(), page);

        // With the flag cleared, leave() closes the page without asking. Afterwards the old
        // pointer is only compared, not used, as the page may be deleted by then.
        page->controller()->setSettingChanged(false);
        launch(bar->leave());
        AppFixture::settle();
        QVERIFY(f.app.nav().currentPage() != page);
    }
};

QTEST_MAIN(TestProjectPage)
#include "tst_project_page.moc"
