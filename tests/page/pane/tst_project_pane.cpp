// The projects pane and the recycle bin as a user drives them: search,
// filter, creation, the cards' menus and the virtual grid.

#include "controller/controller_registry.h"
#include "controller/project/project_controller.h"
#include "controller/project/project_detail_controller.h"
#include "controller/recycle/recycle_controller.h"
#include "controller/unreadable_notice.h"
#include "event_bus.h"
#include "fake_projects.h"
#include "fake_service.h"
#include "page/pane/project/project_pane.h"
#include "page/pane/recycle/recycle_pane.h"
#include "page/project_page.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/custom/auto_suggest_box.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/project/header_button.h"
#include "page/widget/project/project_create_dialog.h"
#include "page/widget/project/project_grid_view.h"
#include "page/widget/project/project_item.h"
#include "page/widget/project/project_rename_dialog.h"
#include "page/widget/project/project_setting_dialog.h"
#include "ui_app_fixture.h"
#include "ui_screenshot.h"
#include "ui_type_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace {

// Paths the tests count and wait on. The pattern is to note the count before an action and then
// wait for that count plus one, since opening a pane already sends requests of its own.
const QString kSearch = QStringLiteral("/project/list/search");
const QString kRemoved = QStringLiteral("/project/list/removed");
const QString kNames = QStringLiteral("/project/names");

// One window, one fake service and one store of fake projects that answers through it, with a log
// of the bus events heard. Members are destroyed in reverse order, so the service and the projects
// go before the app. The listeners write into heard through this, so they must be off the bus
// before the members go, which the destructor sees to.
struct PaneFixture
{
    AppFixture app;
    FakeService service;
    // Tests change live, removed and hold in place at any time after serve(), and the next request
    // is answered from the new contents.
    FakeProjects projects;
    QStringList heard; // events, in order
    // Kept so that the destructor can hand the bus the same listeners back. They pair with the
    // event names by position.
    QList<EventBus::Listener> listeners;

    PaneFixture()
    {
        // The service runs before the environment is pointed at it, and both are ready before a
        // test pushes a pane, whose controller asks for its list by itself.
        service.start();
        app.env.useService(service);
        app.env.writeVersionKeys();
        projects.serve(service);
        // theGridIsVirtual() expects four columns at this width, so another size here changes what
        // it must compare with.
        app.window->resize(1280, 800);
        app.window->show();
        for (const QString &e :
             {Events::projectCreated, Events::projectUpdated, Events::projectDeleted, Events::projectUnDeleted,
              Events::storageUpdated, Events::planUpdated, Events::photogUpdated}) {
            // The name is captured by value because the loop's reference ends with each turn,
            // while the listener lives as long as the fixture.
            listeners << EventBus::listener([this, e](const QVariant &) { heard << e; });
            bus().on(e, listeners.last());
        }
    }
    ~PaneFixture()
    {
        // Same events in the same order as in the constructor, because listeners[i] is taken off
        // under names[i]. An event added to one list has to be added to the other at the same
        // place.
        const QStringList names{Events::projectCreated,   Events::projectUpdated, Events::projectDeleted,
                                Events::projectUnDeleted, Events::storageUpdated, Events::planUpdated,
                                Events::photogUpdated};
        for (int i = 0; i < listeners.size(); ++i)
            bus().off(names[i], listeners[i]);
        waitForQuiet(&service); // replies on their way land first
        // No handler may run while the members go away. A handler can also refer to a test's
        // locals, as in aCardsProjectThatCannotBeReadIsSaid().
        service.setHandler({});
    }

    // Returns once the event loop has settled, which does not mean that the first page has come.
    // Callers still wait for isFirstLoad() to turn false, for a card or for a request count.
    template <class T> T *pushPane()
    {
        auto *pane = new T;
        app.nav().push(pane);
        AppFixture::settle();
        return pane;
    }
    // The widget of that type in the topmost route, if any.
    template <class T> T *top() const
    {
        // Gives null when there is no route, when the route has no widget, or when neither the
        // widget nor a descendant is of type T. Tests therefore verify the result before using it.
        Route *route = app.nav().top();
        if (!route || !route->widget())
            return nullptr;
        // The route's own widget is tried first, because findChild() looks only at descendants and
        // would miss a dialog that is itself the page.
        if (auto *w = qobject_cast<T *>(route->widget()))
            return w;
        return route->widget()->findChild<T *>();
    }
    // Answers the topmost confirmation with yes. The title is compared before the click, so a
    // different question is not confirmed by mistake.
    void confirmTop(const QString &title)
    {
        auto *dialog = top<ConfirmDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), title);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
    }
    // Picks an entry as a user would, with a click on the middle of its row. A text without a row
    // fails with that text as the message.
    static void chooseMenuEntry(MenuFlyout *menu, const QString &text)
    {
        QVERIFY(menu && menu->isOpen());
        QWidget *row = menu->rowFor(text);
        QVERIFY2(row, qPrintable(text));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    }
    // A separator becomes "-", so one comparison covers the texts, their order and their grouping,
    // as in 重命名, -, 删除.
    static QStringList menuTexts(MenuFlyout *menu)
    {
        QStringList out;
        for (const MenuEntry &e : menu->entries())
            out << (e.separator ? QStringLiteral("-") : e.text);
        return out;
    }
    // Finds a bar by its title among those now visible, or gives null. Bars come up
    // asynchronously, so tests poll this with spinUntil() where a reply has to arrive first.
    [[nodiscard]] InfoBar *bar(const QString &title) const
    {
        for (InfoBar *b : app.window->findChildren<InfoBar *>()) {
            if (b->title() == title && b->isVisible())
                return b;
        }
        return nullptr;
    }
};

} // namespace

// Each slot builds its own PaneFixture, so projects, request counts and heard events do not carry
// over from one test to the next. Checks that need a reply spin the event loop until the condition
// holds.
class TestProjectPane : public QObject
{
    Q_OBJECT
private slots:
    // Typing does not search; choosing, Enter and 刷新 do; clearing reloads all.
    void search()
    {
        PaneFixture f;
        f.projects.live = {FakeProjects::project(1, QStringLiteral("婚纱·西湖")),
                           FakeProjects::project(2, QStringLiteral("婚纱·长城")),
                           FakeProjects::project(3, QStringLiteral("毕业照"))};
        auto *pane = f.pushPane<ProjectPane>();
        ProjectController *c = pane->controller();
        // Both replies are needed: the list fills the grid, and the names feed the suggestions
        // checked below.
        QVERIFY(spinUntil([&] { return !c->isFirstLoad() && c->projectNames().size() == 3; }));
        QVERIFY(!pane->keywordLine()->isVisible());
        const int searches = f.service.count(kSearch);

        QLineEdit *edit = pane->searchBox()->lineEdit();
        edit->setFocus();
        typeText(edit, QStringLiteral("婚纱"));
        // The controller takes the typed text at once, and the line above the list follows it,
        // although the list itself is still the full one.
        QCOMPARE(c->keyword(), QStringLiteral("婚纱"));
        QVERIFY(pane->keywordLine()->isVisible());
        QCOMPARE(pane->keywordLine()->text(), QStringLiteral("\"婚纱\"的相关搜索结果"));
        // Two of the three names contain the typed text; 毕业照 does not and is left out.
        QCOMPARE(pane->searchBox()->listedLabels(),
                 (QStringList{QStringLiteral("婚纱·西湖"), QStringLiteral("婚纱·长城")}));
        AppFixture::settle();
        QCOMPARE(f.service.count(kSearch), searches); // typing alone asks nothing

        // 刷新 uses the typed text.
        QTest::mouseClick(pane->refreshButton(), Qt::LeftButton);
        QVERIFY(f.service.waitForRequests(kSearch, searches + 1));
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("keyword")), QStringLiteral("婚纱"));
        QVERIFY(spinUntil([&] { return f.app.nav().depth() == 1; })); // the loading dialog went
        QCOMPARE(c->projectList().size(), 2);

        // Choosing a suggestion searches for it and takes it as the text.
        edit->setFocus();
        // The first Down marks 婚纱·西湖 and the second 婚纱·长城, which Return then takes.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(f.service.waitForRequests(kSearch, searches + 2));
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("keyword")), QStringLiteral("婚纱·长城"));
        QCOMPARE(c->keyword(), QStringLiteral("婚纱·长城"));
        // A request is recorded before its reply has been handled, so the list has to be waited
        // for separately.
        QVERIFY(spinUntil([&] { return c->projectList().size() == 1; }));

        // The clear button shows the whole list again at once.
        auto *clear = pane->searchBox()->findChild<QAbstractButton *>(QStringLiteral("suggestClear"));
        // No Enter follows: the click alone must send the third search since the baseline, with an
        // empty keyword.
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(f.service.waitForRequests(kSearch, searches + 3));
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("keyword")), QString());
        QVERIFY(spinUntil([&] { return c->projectList().size() == 3; }));
        QVERIFY(!pane->keywordLine()->isVisible());
    }

    // Choosing an entry of the status menu changes the button's text at once and reloads the list
    // by itself, with the status number as a query value.
    void statusFilter()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(6);
        // Index 2 is the third project, the only one of the six that the filter for status 3 may
        // leave.
        f.projects.live[2].insert(QStringLiteral("status"), 3);
        auto *pane = f.pushPane<ProjectPane>();
        ProjectController *c = pane->controller();
        QVERIFY(spinUntil([&] { return !c->isFirstLoad(); }));
        QCOMPARE(pane->statusFilter()->text(), QStringLiteral("全部项目"));
        // No filter is still sent, as status 0, rather than left out of the query.
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("status")), QStringLiteral("0"));
        QTest::mouseClick(pane->statusFilter(), Qt::LeftButton);
        QCOMPARE(PaneFixture::menuTexts(pane->statusMenu()),
                 (QStringList{"全部项目", "待选片", "已选片", "已分片", "已精修"}));
        PaneFixture::chooseMenuEntry(pane->statusMenu(), QStringLiteral("已选片"));
        QCOMPARE(pane->statusFilter()->text(), QStringLiteral("已选片"));
        QVERIFY(spinUntil([&] { return c->projectList().size() == 1; }));
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("status")), QStringLiteral("3"));
    }

    // Nothing until the first page, the empty text after an empty one, the
    // ring while more may come and the end text after the last page.
    void listStates()
    {
        PaneFixture f;
        // Holds the search replies back, so that the pane can be looked at while its first page is
        // under way.
        f.projects.hold = [](const FakeService::Recorded &r) { return r.path == kSearch; };
        auto *pane = f.pushPane<ProjectPane>();
        QVERIFY(f.service.waitForRequests(kSearch, 1));
        // Neither view may stand here: the empty text would claim there are no projects before
        // that is known.
        QVERIFY(pane->listArea() != pane->emptyState() && pane->listArea() != pane->grid());
        QVERIFY(f.service.release(kSearch));
        QVERIFY(spinUntil([&] { return pane->listArea() == pane->emptyState(); }));
        QCOMPARE(pane->emptyState()->findChild<QLabel *>(QStringLiteral("emptyText"))->text(),
                 QStringLiteral("尚未创建任何项目~"));

        // Lifted before the refresh, which would otherwise wait for its reply too.
        f.projects.hold = {};
        // Twenty fill exactly one page, so the pane cannot tell yet that nothing follows, and the
        // footer shows the ring.
        f.projects.live = FakeProjects::many(20);
        QTest::mouseClick(pane->refreshButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return pane->listArea() == pane->grid(); }));
        QVERIFY(pane->grid()->footerShowsRing());
        // Scrolled to the end: the next page is empty and ends the list.
        pane->grid()->scrollToEnd();
        QVERIFY(spinUntil([&] { return !pane->controller()->hasMore(); }));
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("offset")), QStringLiteral("20"));
        QCOMPARE(pane->grid()->footerText(), QStringLiteral("以上是全部项目了~"));
        QVERIFY(!pane->grid()->footerShowsRing());

        // A screen that shows the whole first page cannot be scrolled to its
        // end: the grid asks for the next page itself.
        f.app.window->resize(2400, 1600);
        const int searches = f.service.count(kSearch);
        QTest::mouseClick(pane->refreshButton(), Qt::LeftButton);
        // Two searches from one click: the refresh itself with the first page, and the next page
        // at offset 20.
        QVERIFY(f.service.waitForRequests(kSearch, searches + 2));
        // A maximum of 0 means there is nothing to scroll, so the second search cannot have come
        // from scrolling.
        QCOMPARE(pane->grid()->verticalScrollBar()->maximum(), 0);
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("offset")), QStringLiteral("20"));
        QVERIFY(spinUntil([&] { return !pane->controller()->hasMore(); }));
    }

    // A list that fails keeps what it showed and says so, with 重试; it never
    // shows the empty view, which reads as "no projects".
    void aFailedListSaysSoAndOffersARetry()
    {
        PaneFixture f;
        // Takes away the handler that serve() set, so the fixed replies registered below answer
        // instead.
        f.service.setHandler({});
        f.service.on("GET", kSearch, FakeService::status(500));
        f.service.on("GET", kRemoved, FakeService::status(500));
        auto *pane = f.pushPane<ProjectPane>();
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(pane->listArea(), pane->failedState());
        saveScreenshot(f.app.window.get(), QStringLiteral("projects-load-failed"));
        auto *bin = f.pushPane<RecyclePane>();
        QVERIFY(waitForQuiet(&f.service));
        // Taken with both panes open and no dialog, to be compared again once the refreshes are
        // over.
        const int depth = f.app.nav().depth();
        QCOMPARE(bin->listArea(), static_cast<QWidget *>(bin->failedState()));
        // With nothing shown before, the failure fills the list area, and the strip above the list
        // stays hidden.
        QVERIFY(pane->failedStrip()->isHidden());

        // 重试 once the service answers again.
        f.projects.live = FakeProjects::many(3);
        f.projects.removed = FakeProjects::many(2, 100);
        // The handler is asked before the fixed replies, so the service answers again although the
        // two failures stay registered.
        f.projects.serve(f.service);
        pane->failedState()->retryButton()->click();
        bin->failedState()->retryButton()->click();
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(pane->listArea(), pane->grid());
        QCOMPARE(bin->listArea(), static_cast<QWidget *>(bin->grid()));

        // A refresh that fails keeps the projects shown and says so above them.
        f.service.setHandler({});
        // With the handler gone the registered failures answer once more. This time both lists
        // hold projects, which must stay.
        pane->refreshButton()->click();
        bin->refresh();
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(pane->listArea(), pane->grid());
        QCOMPARE(pane->controller()->projectList().size(), 3);
        // The project pane lies under the bin here. isHidden() tells only whether the strip itself
        // was hidden, while isVisible() would depend on its ancestors too.
        QVERIFY(!pane->failedStrip()->isHidden());
        QCOMPARE(bin->listArea(), static_cast<QWidget *>(bin->grid()));
        QCOMPARE(bin->controller()->projectList().size(), 2);
        QVERIFY(!bin->failedStrip()->isHidden());
        QVERIFY(spinUntil([&] { return f.app.nav().depth() == depth; })); // the loading dialogs went
    }

    // One project of a page that cannot be read is left out and said once;
    // the next page still starts after everything the service sent, so no
    // project is shown twice nor the list taken to end early.
    void aProjectThatCannotBeReadIsSaid()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(25);
        // Index 4 holds the project with id 5, which is looked for and not found below.
        f.projects.live[4].insert(QStringLiteral("draftPhotoCount"), QStringLiteral("many")); // not a number
        auto *pane = f.pushPane<ProjectPane>();
        ProjectController *c = pane->controller();
        QVERIFY(spinUntil([&] { return !c->isFirstLoad(); }));
        QVERIFY(waitForQuiet(&f.service));
        // Twenty were sent and one is left out. A count of 19 must not be taken for a short last
        // page, so hasMore() stays true.
        QCOMPARE(c->projectList().size(), 19);
        QVERIFY(c->indexOf(5) < 0);
        QVERIFY(f.bar(UnreadableNotice::text(1)));
        QVERIFY(c->hasMore());

        pane->grid()->scrollToEnd();
        // The second page brings the remaining five: 19 + 5 = 24.
        QVERIFY(spinUntil([&] { return c->projectList().size() == 24; }));
        // The offset counts what was sent, 20, not what is shown. Asking from 19 would bring the
        // twentieth project a second time.
        QCOMPARE(f.service.requests(kSearch).last().queryValue(QStringLiteral("offset")), QStringLiteral("20"));
        QSet<qint64> ids;
        for (const Project &p : c->projectList())
            ids.insert(p.id);
        QCOMPARE(ids.size(), 24);
    }

    // A card's project whose record comes back unreadable: the page says it
    // could not be read, and shows nothing of the card as though it were the
    // record; 重试 takes it once it reads.
    void aCardsProjectThatCannotBeReadIsSaid()
    {
        // These locals stand before the fixture, so they are destroyed after it. Its destructor
        // still waits for replies, and the handler refers to them.
        const QList<QJsonObject> list = FakeProjects::many(3);
        QJsonObject wrong = list[1];
        wrong.insert(QStringLiteral("draftPhotoCount"), QStringLiteral("120")); // a text, not a number
        bool readable = false;
        PaneFixture f;
        // Replaces the handler of serve(), so the list and the record can disagree: the list
        // always sends the sound project, the record depends on the flag. An empty result leaves
        // other paths to the service's own replies.
        f.service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == QLatin1String("/project/info"))
                return FakeService::ok(readable ? list[1] : wrong);
            if (r.path == kSearch)
                return FakeService::ok(FakeProjects::page(list, r));
            return std::nullopt;
        });
        auto *pane = f.pushPane<ProjectPane>();
        QVERIFY(spinUntil([&] { return pane->controller()->projectList().size() == 3; }));
        QVERIFY(waitForQuiet(&f.service));
        const QString title = list[1].value(QStringLiteral("title")).toString();

        // The id is 2, the project at index 1 whose record is the wrong one.
        ProjectItem *card = pane->grid()->cardFor(2);
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QVERIFY(spinUntil([&] { return f.app.nav().currentPage()->objectName() == QLatin1String("projectPage"); }));
        auto *page = qobject_cast<ProjectPage *>(f.app.nav().currentPage());
        QVERIFY(page);
        auto *failed = page->findChild<LoadFailedView *>(QStringLiteral("loadFailedPage"));
        QVERIFY(failed);
        QVERIFY(spinUntil([&] { return failed->isVisible(); }));
        QCOMPARE(failed->text(), ProjectPage::kUnreadableText);
        // Hidden labels may hold the title. What matters is that no visible one shows it while the
        // record is unread.
        for (QLabel *l : page->findChildren<QLabel *>())
            QVERIFY2(!l->isVisible() || l->text() != title, "the card's title stands for the record");

        // The handler reads the flag at each request, so it has to be set before the retry is
        // clicked.
        readable = true;
        QTest::mouseClick(failed->retryButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return page->controller()->isRecordLoaded(); }));
        QVERIFY(!failed->isVisible());
        QCOMPARE(page->controller()->project().title, title);
        QVERIFY(waitForQuiet(&f.service));
    }

    // Creating a project from the dialog opens its page and makes the list and the names reload
    // through the event on the bus.
    void createFlowOpensTheNewProject()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(3);
        // The id 99 exists only in this reply, not in the live list, so the page that opens must
        // take it from the reply.
        f.service.on("POST", QStringLiteral("/project/create"),
                     FakeService::ok(FakeProjects::project(99, QStringLiteral("新项目"))));
        auto *pane = f.pushPane<ProjectPane>();
        QVERIFY(spinUntil([&] { return !pane->controller()->isFirstLoad(); }));
        const int searches = f.service.count(kSearch);
        const int names = f.service.count(kNames);

        QTest::mouseClick(pane->createButton(), Qt::LeftButton);
        auto *dialog = f.top<ProjectCreateDialog>();
        QVERIFY(dialog);
        // The blanks around the title are cut before it is sent, unlike in the rename dialog,
        // which sends them.
        typeText(dialog->titleBox(), QStringLiteral("  新项目 "));
        QTest::keyClick(dialog->titleBox(), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return f.app.nav().currentPage()->objectName() == QLatin1String("projectPage"); }));
        QCOMPARE(f.app.nav().currentPage()->property("projectId").toLongLong(), 99);
        QCOMPARE(f.service.requests(QStringLiteral("/project/create"))
                     .last()
                     .json()
                     .value(QStringLiteral("title"))
                     .toString(),
                 QStringLiteral("新项目"));
        // The whole log is compared: creation tells of itself once and of nothing else.
        QCOMPARE(f.heard, QStringList{Events::projectCreated});
        // The pane's own controller heard it: the list and the names again.
        QVERIFY(f.service.waitForRequests(kSearch, searches + 1));
        QVERIFY(f.service.waitForRequests(kNames, names + 1));
    }

    // A refusal comes as an ordinary reply whose envelope carries a code and a message. The
    // message has to reach the user, and the typed title must not be lost.
    void refusedCreationOpensNothing()
    {
        PaneFixture f;
        f.service.on("POST", QStringLiteral("/project/create"),
                     FakeService::envelope(QStringLiteral("0201"), QStringLiteral("项目数量已达上限")));
        auto *pane = f.pushPane<ProjectPane>();
        QTest::mouseClick(pane->createButton(), Qt::LeftButton);
        auto *dialog = f.top<ProjectCreateDialog>();
        QVERIFY(dialog);
        typeText(dialog->titleBox(), QStringLiteral("新项目"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.bar(QStringLiteral("失败：")) != nullptr; }));
        QCOMPARE(f.bar(QStringLiteral("失败："))->content(), QStringLiteral("项目数量已达上限"));
        // The dialog stays with what was typed; no project page opens under it.
        QCOMPARE(f.top<ProjectCreateDialog>(), dialog);
        QCOMPARE(dialog->titleBox()->text(), QStringLiteral("新项目"));
        // Two routes: the pane and the dialog still above it.
        QCOMPARE(f.app.nav().depth(), 2);
        QVERIFY(f.heard.isEmpty());
    }

    // The settings are a widget inside a common dialog frame, so the frame is the topmost route
    // and the settings are found below it.
    void presetOpensTheSettingDialog()
    {
        PaneFixture f;
        auto *pane = f.pushPane<ProjectPane>();
        QTest::mouseClick(pane->presetButton(), Qt::LeftButton);
        auto *frame = f.top<CommonDialog>();
        QVERIFY(frame);
        QCOMPARE(frame->options().title, QStringLiteral("项目预设"));
        QCOMPARE(QSize(frame->options().width, frame->options().height), QSize(760, 600));
        QVERIFY(frame->findChild<ProjectSettingDialog *>());
    }

    // Takes one card through both entries of its menu. A rename makes the project be read again,
    // while a deletion takes the card out of the list without a search.
    void renameAndDelete()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(3);
        // Built now, so this reply still carries the old title. The new one can reach the card
        // only by a later read of the project.
        f.service.on("POST", QStringLiteral("/project/rename"), FakeService::ok(f.projects.live[1]));
        f.service.on("POST", QStringLiteral("/project/remove"), FakeService::ok(f.projects.live[1]));
        auto *pane = f.pushPane<ProjectPane>();
        QVERIFY(spinUntil([&] { return pane->grid()->cardFor(2) != nullptr; }));
        ProjectItem *card = pane->grid()->cardFor(2);
        QVERIFY(card->isVisible());

        card->openMenu(card->rect().center());
        QCOMPARE(PaneFixture::menuTexts(card->menu()), (QStringList{"重命名", "-", "删除"}));
        PaneFixture::chooseMenuEntry(card->menu(), QStringLiteral("重命名"));
        auto *rename = f.top<ProjectRenameDialog>();
        QVERIFY(rename);
        QCOMPARE(rename->titleLabel()->text(), QStringLiteral("重命名：项目2"));
        QVERIFY(rename->edit()->text().isEmpty()); // not the current title
        QCOMPARE(rename->edit()->maxLength(), 20);
        // Blanks alone count as no name: a bar asks for one, the dialog stays and nothing is sent.
        typeText(rename->edit(), QStringLiteral("   "));
        QTest::keyClick(rename->edit(), Qt::Key_Return);
        QVERIFY(f.bar(QStringLiteral("请填写项目名称")));
        QCOMPARE(f.top<ProjectRenameDialog>(), rename);
        QCOMPARE(f.service.count(QStringLiteral("/project/rename")), 0);
        // The three blanks are still in the box, so it now holds them, the name and one trailing
        // blank.
        typeText(rename->edit(), QStringLiteral("新名 "));
        // Changed in the store before the confirm, so that the read following the rename finds the
        // new title.
        f.projects.live[1].insert(QStringLiteral("title"), QStringLiteral("新名"));
        QTest::mouseClick(rename->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/project/rename"), 1));
        // Sent as typed, spaces and all.
        QCOMPARE(f.service.requests(QStringLiteral("/project/rename"))
                     .last()
                     .json()
                     .value(QStringLiteral("title"))
                     .toString(),
                 QStringLiteral("   新名 "));
        QVERIFY(spinUntil([&] { return pane->grid()->cardFor(2)->project().title == QStringLiteral("新名"); }));
        QCOMPARE(f.heard, QStringList{Events::projectUpdated});

        // 删除 asks first; the card goes without a reload.
        const int searches = f.service.count(kSearch);
        card = pane->grid()->cardFor(2);
        card->openMenu(QPoint(10, 10));
        PaneFixture::chooseMenuEntry(card->menu(), QStringLiteral("删除"));
        f.confirmTop(QStringLiteral("确定删除该项目吗?"));
        QVERIFY(spinUntil([&] { return pane->grid()->cardFor(2) == nullptr; }));
        QCOMPARE(
            f.service.requests(QStringLiteral("/project/remove")).last().json().value(QStringLiteral("id")).toInteger(),
            2);
        QCOMPARE(f.heard.last(), Events::projectDeleted);
        QCOMPARE(f.service.count(kSearch), searches);
        QCOMPARE(pane->controller()->projectList().size(), 2);
    }

    // A refused deletion shows the service's message as the title of a bar, sends no event and
    // leaves both projects in the list.
    void refusedActionShowsTheMessage()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(2);
        f.service.on("POST", QStringLiteral("/project/remove"),
                     FakeService::envelope(QStringLiteral("0101"), QStringLiteral("项目不存在")));
        auto *pane = f.pushPane<ProjectPane>();
        QVERIFY(spinUntil([&] { return pane->grid()->cardFor(1) != nullptr; }));
        ProjectItem *card = pane->grid()->cardFor(1);
        card->openMenu(QPoint(10, 10));
        PaneFixture::chooseMenuEntry(card->menu(), QStringLiteral("删除"));
        f.confirmTop(QStringLiteral("确定删除该项目吗?"));
        QVERIFY(spinUntil([&] { return f.bar(QStringLiteral("项目不存在")) != nullptr; }));
        QVERIFY(f.heard.isEmpty());
        QCOMPARE(pane->controller()->projectList().size(), 2);
    }

    // Unlocking must show in the card and in the controller's list without waiting for the project
    // to be read again.
    void unlockClearsTheLockAtOnce()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(2);
        f.projects.live[0].insert(QStringLiteral("statusLocked"), 1);
        // Holds the read that follows the unlock, so that it cannot be what clears the lock.
        f.projects.hold = [](const FakeService::Recorded &r) { return r.path == QLatin1String("/project/info"); };
        f.service.on("POST", QStringLiteral("/project/unlock"), FakeService::ok(true));
        auto *pane = f.pushPane<ProjectPane>();
        QVERIFY(spinUntil([&] { return pane->grid()->cardFor(1) != nullptr; }));
        ProjectItem *card = pane->grid()->cardFor(1);
        QVERIFY(card->unlockButton()->isVisible());
        // The second project is not locked and shows no button, so the button really follows the
        // record.
        QVERIFY(!pane->grid()->cardFor(2)->unlockButton()->isVisible());
        QTest::mouseClick(card->unlockButton(), Qt::LeftButton);
        f.confirmTop(QStringLiteral("确定解除锁定吗？"));
        // Gone before any list update (the refetch is held).
        QVERIFY(spinUntil([&] { return !card->unlockButton()->isVisible(); }));
        // The store still says 1, so this 0 was set by the controller itself. Cards rebuilt from
        // the list take it from here.
        QCOMPARE(pane->controller()->projectList()[0].statusLocked, 0);
        QCOMPARE(f.heard, QStringList{Events::projectUpdated});
        pane->controller()->update(); // a rebuild meanwhile keeps it unlocked
        QVERIFY(!pane->grid()->cardFor(1)->unlockButton()->isVisible());
    }

    // Covers the bin from its first load through restoring, deleting for ever and emptying.
    // Restoring goes ahead without a question, while the other two ask first. Each of the three
    // sends its own events, and the log is cleared between the steps to compare them exactly.
    void recycleBin()
    {
        PaneFixture f;
        // The ids start at 100, so the two cards are 100 and 101.
        QList<QJsonObject> removed = FakeProjects::many(2, 100);
        for (QJsonObject &p : removed)
            p.insert(QStringLiteral("statusRemoved"), 1);
        f.projects.removed = removed;
        f.projects.hold = [](const FakeService::Recorded &r) { return r.path == kRemoved; };
        // These replies only accept the actions and do not change f.projects.removed. A reload
        // therefore brings both cards again, and the later steps can still use card 101.
        f.service.on("POST", QStringLiteral("/project/remove/undo"), FakeService::ok(removed[0]));
        f.service.on("POST", QStringLiteral("/project/remove/forever"), FakeService::ok(true));
        f.service.on("POST", QStringLiteral("/project/remove/all/forever"), FakeService::ok(true));
        auto *pane = f.pushPane<RecyclePane>();
        // The empty state stands until the first page has come.
        QVERIFY(f.service.waitForRequests(kRemoved, 1));
        // Unlike the projects pane, which shows neither view while its first page is on the way.
        QCOMPARE(pane->listArea(), pane->emptyState());
        QCOMPARE(pane->refreshLink()->text(), QStringLiteral("点击刷新"));
        f.projects.hold = {};
        QVERIFY(f.service.release(kRemoved));
        QVERIFY(spinUntil([&] { return pane->listArea() == pane->grid(); }));
        QCOMPARE(pane->grid()->footerText(), QStringLiteral("以上是所有被删除的项目了~"));

        // A card in the bin offers restore and delete for ever, and still opens the page.
        ProjectItem *card = pane->grid()->cardFor(100);
        QVERIFY(card);
        QVERIFY(card->timeText().startsWith(QStringLiteral("删除于 ")));
        card->openMenu(QPoint(10, 10));
        QCOMPARE(PaneFixture::menuTexts(card->menu()), (QStringList{"恢复", "彻底删除"}));
        PaneFixture::chooseMenuEntry(card->menu(), QStringLiteral("恢复"));
        QVERIFY(spinUntil([&] { return f.heard == QStringList{Events::projectUnDeleted}; }));
        QVERIFY(f.service.waitForRequests(kRemoved, 2)); // the bin reloads on it

        f.heard.clear();
        card = pane->grid()->cardFor(101);
        card->openMenu(QPoint(10, 10));
        PaneFixture::chooseMenuEntry(card->menu(), QStringLiteral("彻底删除"));
        f.confirmTop(QStringLiteral("确定要彻底删除吗？"));
        QVERIFY(spinUntil([&] { return f.heard.size() == 2; }));
        // The order counts: the project is gone first, then the storage figures are told to
        // refresh.
        QCOMPARE(f.heard, (QStringList{Events::projectDeleted, Events::storageUpdated}));

        QTest::mouseClick(pane->grid()->cardFor(101), Qt::LeftButton);
        // Read without waiting, so the click has to open the page directly.
        QCOMPARE(f.app.nav().currentPage()->property("projectId").toLongLong(), 101);
        // Back to the bin, whose own menu comes next.
        f.app.nav().pop();

        // The pane's own menu: empty the bin.
        f.heard.clear();
        pane->openMenu(QPoint(50, 50));
        QCOMPARE(PaneFixture::menuTexts(pane->menu()), (QStringList{"清空回收站", "刷新"}));
        QCOMPARE(pane->menu()->barrierColor(), Flyout::kMenuBarrier);
        // Taken late, because the earlier steps have loaded the bin again already.
        const int loads = f.service.count(kRemoved);
        PaneFixture::chooseMenuEntry(pane->menu(), QStringLiteral("清空回收站"));
        f.confirmTop(QStringLiteral("确定要清空回收站吗？"));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/project/remove/all/forever"), 1));
        QVERIFY(spinUntil([&] { return !f.heard.isEmpty(); }));
        // Emptying the bin tells of the photographer's record once, not of each project that went.
        QCOMPARE(f.heard, QStringList{Events::photogUpdated});
        QVERIFY(f.service.waitForRequests(kRemoved, loads + 1));
        QVERIFY(spinUntil([&] { return f.app.nav().depth() == 1; }));
    }

    // Thousands of projects: card widgets only for what is on screen.
    void theGridIsVirtual()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(400, 1, 30);
        auto *pane = f.pushPane<ProjectPane>();
        ProjectController *c = pane->controller();
        QVERIFY(spinUntil([&] { return !c->isFirstLoad(); }));
        // Loads page after page until all 400 are in the controller, so the checks below are about
        // widgets and not about missing data.
        while (c->projectList().size() < 400)
            await(c->loadMore());
        ProjectGridView *grid = pane->grid();
        QCOMPARE(grid->columns(), 4); // a 1280 window
        const int onScreen = int(grid->cards().size());
        QVERIFY(onScreen > 0 && onScreen <= 24);
        grid->scrollToEnd();
        QVERIFY(spinUntil([&] { return !c->isLoadingMore(); }));
        // The last project has a card and the first has lost its own, so cards exist for the
        // scrolled part only.
        QVERIFY(grid->cardFor(400));
        QVERIFY(!grid->cardFor(1));
        // Two screens of at most 24 cards make 48, far below the 400 projects.
        QVERIFY2(grid->cardWidgets() <= 2 * 24, qPrintable(QString::number(grid->cardWidgets())));

        // A wider window: more columns, cards re-laid without new widgets beyond the screen's.
        f.app.window->resize(1800, 900);
        AppFixture::settle();
        QCOMPARE(grid->columns(), 6);
        // The larger window may need more widgets, but the bound stays three screens of 36, that
        // is 108.
        QVERIFY(grid->cardWidgets() <= 3 * 36);
        // One changed project repaints one card; the list needs no reload.
        const int searches = f.service.count(kSearch);
        f.projects.live[399].insert(QStringLiteral("title"), QStringLiteral("改名了"));
        // The event carries only the id, so the new title has to be read from the service. Index
        // 399 in the store is id 400.
        bus().emit(Events::projectUpdated, Events::valueArg(400));
        QVERIFY(spinUntil([&] { return grid->cardFor(400)->project().title == QStringLiteral("改名了"); }));
        QCOMPARE(f.service.count(kSearch), searches);
    }

    // Panes and controllers are taken away while their requests are still open, and the replies
    // are let through afterwards. Nothing may break when a reply finds its receiver gone.
    void closingThePaneWhileLoading()
    {
        PaneFixture f;
        f.projects.live = FakeProjects::many(20);
        f.projects.hold = [](const FakeService::Recorded &) { return true; };
        // A plain page at the bottom, so that popUntilFirst() takes both panes away instead of
        // keeping one as the first.
        f.app.nav().push(new QWidget);
        f.pushPane<ProjectPane>();
        f.pushPane<RecyclePane>();
        // Counts requests on any path: three are open before the panes go.
        QVERIFY(f.service.waitForRequests(3));
        f.app.nav().popUntilFirst();
        AppFixture::settle();
        // The controllers are held by the registry, so closing the panes is not taken as enough
        // and they are removed by hand, still before the first reply.
        ControllerRegistry::instance().remove<ProjectController>();
        ControllerRegistry::instance().remove<RecycleController>();
        AppFixture::settle();
        // Each call lets one held reply go and gives false when none is left.
        while (f.service.release()) {
        }
        QVERIFY(waitForQuiet(&f.service)); // the replies land on nothing
    }
};

QTEST_MAIN(TestProjectPane)
#include "tst_project_pane.moc"
