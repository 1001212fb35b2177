// The portfolio and package pages over the fake service: the close guard,
// sharing with unsaved settings, the viewers (delete, keys, arrows), the
// upload hand-off after the duplicate filter, the first screen's pictures,
// a package tile's picture of any proportions, and pages closed while their
// loads are still out.

#include "allocation_peak.h"
#include "business_samples.h"
#include "controller/catalog/item_photo_controller.h"
#include "controller/combo/combo_detail_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "image_fixtures.h"
#include "page/combo_page.h"
#include "page/item_page_opener.h"
#include "page/item_photo_gallery_page.h"
#include "page/portfolio_page.h"
#include "page/widget/catalog/item_photo_grid.h"
#include "page/widget/catalog/share_dialogs.h"
#include "page/widget/combo/combo_title_bar.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/photo_thumbs.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/portfolio/pane_main.h"
#include "page/widget/portfolio/portfolio_setting_view.h"
#include "page/widget/portfolio/portfolio_title_bar.h"
#include "page/widget/upload/uploading_opener.h"
#include "ui_catalog_support.h"
#include "ui_photo_grid.h"

#include <QTest>

#include <optional>

namespace {

// Builds n sample photos, named p1.jpg to pn.jpg. Their orderNum falls as the name's number rises,
// 99 for p1 and 97 for p3, and the tests rely on p1 being shown first. Only the exact kind "port"
// yields portfolio photos; any other string yields package photos, so the "portfolio" used in the
// data rows must not be passed on here.
QJsonArray photos(int n, const QString &kind = QStringLiteral("port"))
{
    QJsonArray out;
    for (int i = 1; i <= n; ++i) {
        QJsonObject p = kind == QLatin1String("port") ? Samples::photoPort(i) : Samples::photoCombo(i);
        p.insert("originalName", QStringLiteral("p%1.jpg").arg(i));
        p.insert("orderNum", 100 - i);
        out.append(p);
    }
    return out;
}

// Opens the first catalog item the way the app does and returns the page that ends up current. An
// empty stack gets a blank page first, so that closing the item page has something to return to
// and a test can see the current page change. Replies must be registered before this call, since
// opening starts the loads.
QWidget *openPage(CatalogFixture &f)
{
    if (f.nav().depth() == 0)
        f.nav().push(new QWidget); // the home page below
    if (f.catalog.isCombo())
        openComboPage(nullptr, *Combo::fromJson(f.catalog.items.first()), nullptr);
    else
        openPortfolioPage(nullptr, *Portfolio::fromJson(f.catalog.items.first()), nullptr);
    AppFixture::settle();
    return f.nav().currentPage();
}

// The id is compared with what requests and signals carry and, through idTag, finds the item's
// controllers in the registry.
qint64 firstId(const CatalogFixture &f)
{
    return FakeCatalog::idOf(f.catalog.items.first());
}

// Puts the open page into the state the close guard and the share prompt react to. The page must
// already be open, because its controller is looked up in the registry. A package is changed by a
// real edit of its form, made only once loading has ended; a portfolio just has its flag set, with
// no wait.
void markUnsaved(CatalogFixture &f)
{
    const QString tag = idTag(firstId(f));
    if (f.catalog.isCombo()) {
        auto *c = ControllerRegistry::instance().find<ComboDetailController>(tag);
        QVERIFY(spinUntil([c] { return !c->isLoading(); }));
        c->edit([](ComboForm &form) { form.title = QStringLiteral("未保存"); });
    } else {
        ControllerRegistry::instance().find<PortfolioDetailController>(tag)->setSettingChanged(true);
    }
}

void addKinds()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, to fill the rows it is repeated for. The controller registry is one shared instance, so a
// test that opens a page must also close it before it ends, or its controllers would still be
// registered for the next one.
class TestItemPages : public QObject
{
    Q_OBJECT
private slots:
    void closeGuard_data()
    {
        addKinds();
        QTest::addColumn<bool>("leave");
        QTest::newRow("portfolio, 去保存") << "portfolio" << false;
        QTest::newRow("portfolio, 确定") << "portfolio" << true;
        QTest::newRow("package, 去保存") << "combo" << false;
        QTest::newRow("package, 确定") << "combo" << true;
    }
    void closeGuard()
    {
        QFETCH(QString, kind);
        QFETCH(bool, leave);
        CatalogFixture f(kind);
        // Both list routes are answered for either kind, so the body needs no branch here; the
        // page asks only for what its own kind uses.
        f.service.on("GET", "/photo/port/list", FakeService::ok(photos(3)));
        f.service.on("GET", "/photo/combo/list", FakeService::ok(photos(3, "combo")));
        QWidget *page = openPage(f);
        QVERIFY(page);
        markUnsaved(f);
        // The click goes through the page's own back button because that is where the guard sits.
        // With unsaved settings it must bring up the dialog and leave the page in place.
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("backButton")), Qt::LeftButton);
        AppFixture::settle();
        auto *dialog = f.top<ConfirmDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("确定关闭该页面吗？"));
        QVERIFY(dialog->findChild<QLabel *>() != nullptr);
        // The button names and their effects run crosswise to the wish to save: confirmButton
        // leaves and drops the changes, while cancelButton, labelled 去保存, only returns to the
        // page. Comparing the label before the click ties each effect to the words the user reads.
        auto *button = dialog->findChild<QPushButton *>(leave ? "confirmButton" : "cancelButton");
        QCOMPARE(button->text(), leave ? QStringLiteral("确定") : QStringLiteral("去保存"));
        QTest::mouseClick(button, Qt::LeftButton);
        AppFixture::settle();
        const QString tag = idTag(firstId(f));
        // Leaving must free the controllers along with the page. All four are checked for both
        // kinds under the same tag, so a package page that registered a portfolio controller by
        // mistake would be caught too.
        if (leave) {
            QVERIFY(f.nav().currentPage() != page);
            QVERIFY(!ControllerRegistry::instance().isRegistered<PortfolioDetailController>(tag));
            QVERIFY(!ControllerRegistry::instance().isRegistered<ComboDetailController>(tag));
            QVERIFY(!ControllerRegistry::instance().isRegistered<PhotoPortController>(tag));
            QVERIFY(!ControllerRegistry::instance().isRegistered<PhotoComboController>(tag));
        } else {
            // Staying must neither save nor discard: the page is the same object and the change is
            // still marked. The page is then popped straight from the navigator, since the back
            // button would only ask again.
            QCOMPARE(f.nav().currentPage(), page);
            const bool unsaved =
                kind == "combo"
                    ? ControllerRegistry::instance().find<ComboDetailController>(tag)->isSettingChanged()
                    : ControllerRegistry::instance().find<PortfolioDetailController>(tag)->isSettingChanged();
            QVERIFY(unsaved);
            f.nav().pop();
        }
    }

    void saveAndContinueWithAFailingSaveOpensNoCode_data()
    {
        addKinds();
        QTest::newRow("portfolio") << "portfolio";
        QTest::newRow("package") << "combo";
    }
    void saveAndContinueWithAFailingSaveOpensNoCode()
    {
        QFETCH(QString, kind);
        CatalogFixture f(kind);
        f.service.on("GET", "/photo/port/list", FakeService::ok(photos(3)));
        f.service.on("GET", "/photo/combo/list", FakeService::ok(photos(3, "combo")));
        f.service.on("POST", "/portfolio/setting/save", FakeService::envelope("5000", "失败"));
        f.service.on("POST", "/combo/setting/save", FakeService::envelope("5000", "失败"));
        QWidget *page = openPage(f);
        // A portfolio's public setting is changed through PortfolioSettingController, which is
        // looked up only after the settings tab has been opened and its view exists. A package has
        // no such step, so the shared helper edits its form instead.
        if (kind == "portfolio") {
            auto *pane = page->findChild<PaneMain *>();
            QTest::mouseClick(pane->settingsTab(), Qt::LeftButton);
            AppFixture::settle();
            QVERIFY(pane->settings());
            ControllerRegistry::instance().find<PortfolioSettingController>(idTag(firstId(f)))->changePublic(false);
        } else {
            markUnsaved(f);
        }
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("shareButton")), Qt::LeftButton);
        AppFixture::settle();
        auto *prompt = f.top<CommonDialog>();
        QVERIFY(prompt);
        QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("saveContinueButton")), Qt::LeftButton);
        // The request is awaited first and the fixture drained afterwards, so that the failure has
        // reached the page before the checks below. Without both waits, the missing code dialog
        // would prove nothing, as it could still be on its way.
        QVERIFY(f.service.waitForRequests(kind == "portfolio" ? "/portfolio/setting/save" : "/combo/setting/save", 1));
        QVERIFY(f.drain());
        QCOMPARE(f.nav().currentPage(), page);
        QVERIFY(!f.app.window->findChild<ItemQrCodeDialog *>()); // a failed save shares nothing
        QCOMPARE(f.nav().top()->widget(), page);
        f.nav().pop();
    }

    // Here left is the count after the deletion. The index stays where it is, so the following
    // photo moves into view, unless it now points past the end: 2 with 4 left stays 2, 4 with 4
    // left becomes 3, and 0 with none left becomes -1, meaning there is nothing to show.
    void viewerIndexAfterDelete_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("next");
        QTest::newRow("the only photo") << 0 << 0 << -1;
        QTest::newRow("the last of several") << 4 << 4 << 3;
        QTest::newRow("the first") << 0 << 4 << 0;
        QTest::newRow("one in the middle") << 2 << 4 << 2;
    }
    void viewerIndexAfterDelete()
    {
        QFETCH(int, current);
        QFETCH(int, left);
        QFETCH(int, next);
        QCOMPARE(ItemPhotoGalleryPage::indexAfterDelete(current, left), next);
    }

    // The order of precedence is Escape, Left, Right, Delete. Held keys arrive as a set, which
    // keeps no order of pressing, so the choice can depend only on this ranking. The rows list the
    // losing keys first, and keys the viewer does not know, such as A, are ignored.
    void viewerKeyPrecedence_data()
    {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<int>("handled");
        using K = ItemPhotoGalleryPage::Key;
        QTest::newRow("Esc over all") << QList<int>{Qt::Key_Delete, Qt::Key_Right, Qt::Key_Left, Qt::Key_Escape}
                                      << int(K::Escape);
        QTest::newRow("Left over Right") << QList<int>{Qt::Key_Right, Qt::Key_Left} << int(K::Left);
        QTest::newRow("Right over Delete") << QList<int>{Qt::Key_Delete, Qt::Key_Right} << int(K::Right);
        QTest::newRow("Delete") << QList<int>{Qt::Key_Delete, Qt::Key_A} << int(K::Delete);
        QTest::newRow("none") << QList<int>{Qt::Key_A} << int(K::None);
    }
    void viewerKeyPrecedence()
    {
        QFETCH(QList<int>, held);
        QFETCH(int, handled);
        QCOMPARE(int(ItemPhotoGalleryPage::keyToHandle(QSet<int>(held.cbegin(), held.cend()))), handled);
    }

    void viewerDeletesAndSteps()
    {
        CatalogFixture f;
        f.service.on("GET", "/photo/port/list", FakeService::ok(photos(3)));
        f.service.on("POST", "/photo/port/remove", FakeService::ok(true));
        QWidget *page = openPage(f);
        auto *c = ControllerRegistry::instance().find<PhotoPortController>(idTag(firstId(f)));
        // The viewer is opened at index 2, which exists only once all three photos have loaded.
        QVERIFY(spinUntil([c] { return c->count() == 3; }));
        ItemPhotoGalleryPage::open(page, *c, 2);
        AppFixture::settle();
        auto *viewer = qobject_cast<ItemPhotoGalleryPage *>(f.nav().currentPage());
        QVERIFY(viewer);
        // isVisibleTo asks whether the button itself is hidden within the viewer, so the answer
        // does not depend on the window being on screen. At the last photo only the way back is
        // offered.
        QVERIFY(viewer->findChild<QWidget *>("prevButton")->isVisibleTo(viewer));
        QVERIFY(!viewer->findChild<QWidget *>("nextButton")->isVisibleTo(viewer));
        QTest::keyClick(viewer, Qt::Key_Right); // at the end: nothing
        QCOMPARE(viewer->currentIndex(), 2);
        // The info text is switched on before stepping, to show that it follows the current photo.
        // Indexes count from 0 and names from 1, so index 1 is p2.jpg.
        viewer->toggleInfo();
        QTest::keyClick(viewer, Qt::Key_Left);
        QCOMPARE(viewer->currentIndex(), 1);
        QVERIFY(viewer->infoText().startsWith(QStringLiteral("p2.jpg\n")));
        QTest::keyClick(viewer, Qt::Key_Right);

        // Delete the last: the new last shows; the grid behind lost it at once.
        f.service.on("GET", "/photo/port/list", FakeService::held(FakeService::ok(photos(2))));
        QTest::keyClick(viewer, Qt::Key_Delete);
        AppFixture::settle();
        f.confirmTop(QStringLiteral("确定删除吗？"));
        QVERIFY(f.service.waitForRequests("/photo/port/remove", 1));
        // The reload of the list is still held back at this point, so both counts of 2 come from
        // local removal and not from the server's new list. The index goes from 2 to 1 by the rule
        // tested in viewerIndexAfterDelete: two photos are left, and 2 is past the end.
        QVERIFY(spinUntil([viewer] { return viewer->count() == 2; }));
        QCOMPARE(viewer->currentIndex(), 1);
        QCOMPARE(c->count(), 2);
        QVERIFY(f.bars().contains(QStringLiteral("已删除")));
        QVERIFY(f.heard.contains(QStringLiteral("portfolioUpdated:%1").arg(firstId(f))));
        // The reload has to be waiting at the service before it is released; an earlier release
        // would find nothing to send.
        QVERIFY(spinUntil([&f] { return f.service.heldCount() > 0; }));
        QVERIFY(f.service.release("/photo/port/list"));
        QVERIFY(f.drain());
        QCOMPARE(viewer->count(), 2); // the reload swaps the grid's list, not the viewer's
        QTest::keyClick(viewer, Qt::Key_Escape);
        AppFixture::settle();
        QCOMPARE(f.nav().currentPage(), page);
        f.nav().pop();
    }

    void handOffFiltersDuplicates()
    {
        CatalogFixture f(QStringLiteral("combo"));
        f.service.on("GET", "/photo/combo/list", FakeService::ok(photos(3, "combo")));
        QList<std::tuple<UploadingOpener::Kind, qint64, QStringList>> opened;
        // The hook records the hand-off in place of opening the upload dialog. It captures the
        // local list by reference, so it has to be replaced by an empty function before this test
        // returns.
        UploadingOpener::setForTests([&opened](UploadingOpener::Kind k, qint64 id, const QStringList &files) {
            opened.append({k, id, files});
        });
        QWidget *page = openPage(f);
        auto *grid = page->findChild<ItemPhotoGrid *>();
        // The duplicate check compares against photos already loaded, so all three must be there
        // before files are handed off.
        QVERIFY(spinUntil([grid] { return grid->controller()->count() == 3; }));
        // Duplicates are recognised by file name without the folder: /x/p2.jpg matches the photo
        // whose originalName is p2.jpg, and only new.jpg goes on. The message counts the one file
        // dropped.
        grid->handOff({"/x/p2.jpg", "/x/new.jpg"});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(std::get<0>(opened.first()), UploadingOpener::Kind::Combo);
        QCOMPARE(std::get<1>(opened.first()), firstId(f));
        QCOMPARE(std::get<2>(opened.first()), QStringList{"/x/new.jpg"});
        QVERIFY(f.bars().contains(QStringLiteral("已为你过滤掉1张重复照片")));
        grid->handOff({"/x/p1.jpg"}); // only duplicates: no dialog
        QCOMPARE(opened.size(), 1);
        UploadingOpener::setForTests({});
        f.nav().pop();
    }

    // Photos dragged with the mouse to a new place: the grid shows the new
    // order at once and the service is told which photo went where; a drop
    // on its own place or on the free area sends nothing.
    void dragToANewPlace_data()
    {
        addKinds();
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // a photo's place, the add tile, or -1: the free area below the rows
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<qint64>>("sent"); // the ids moved and dropped on; none when nothing goes out
        const QStringList unchanged{"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"};
        // Places count from 0 and ids from 1. The dragged photo takes the target's place whichever
        // way it moves: p1 dropped on p3 gives p2, p3, p1 and sends 1 and 3, while p5 dropped on
        // p2 lands before it and sends 5 and 2.
        QTest::newRow("portfolio, later")
            << "portfolio" << 0 << 2 << QStringList{"p2.jpg", "p3.jpg", "p1.jpg", "p4.jpg", "p5.jpg"}
            << QList<qint64>{1, 3};
        QTest::newRow("package, earlier")
            << "combo" << 4 << 1 << QStringList{"p1.jpg", "p5.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}
            << QList<qint64>{5, 2};
        // The add tile has no photo id, so a drop on it counts as a drop on the first photo: p4
        // moves to the front and the request names 4 and 1.
        QTest::newRow("onto the add tile: first")
            << "portfolio" << 3 << int(PhotoGridView::kLeadingTile)
            << QStringList{"p4.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p5.jpg"} << QList<qint64>{4, 1};
        QTest::newRow("back on its own place") << "combo" << 2 << 2 << unchanged << QList<qint64>{};
        QTest::newRow("on the free area") << "portfolio" << 1 << -1 << unchanged << QList<qint64>{};
    }
    void dragToANewPlace()
    {
        QFETCH(QString, kind);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, shown);
        QFETCH(QList<qint64>, sent);
        CatalogFixture f(kind);
        f.service.on("GET", "/photo/port/list", FakeService::ok(photos(5)));
        f.service.on("GET", "/photo/combo/list", FakeService::ok(photos(5, "combo")));
        const QString path = kind == "combo" ? "/photo/combo/reorder" : "/photo/port/reorder";
        f.service.on("POST", path, FakeService::ok(true));
        openPage(f);
        const GridUser::Item dragged = GridUser::find(QStringLiteral("p%1.jpg").arg(from + 1));
        QVERIFY(dragged.isValid());
        PhotoGridView *grid = dragged.grid;
        if (to == -1) {
            QVERIFY(GridUser::drag(dragged, QPoint(grid->viewport()->width() / 2, grid->viewport()->height() - 5)));
        } else {
            // The add tile is found by its caption, which differs between the two kinds; a photo
            // is found by its name, one higher than its place.
            const GridUser::Item target =
                GridUser::find(to == PhotoGridView::kLeadingTile ? (kind == "combo" ? "点击添加详情图" : "添加照片")
                                                                 : QStringLiteral("p%1.jpg").arg(to + 1));
            QVERIFY(GridUser::drag(dragged, target));
        }
        QCOMPARE(GridUser::namesInOrder(grid), shown);
        // An absent request cannot be waited for, so pending work is drained before the count is
        // checked. Otherwise a late request would go unnoticed.
        if (sent.isEmpty()) {
            QVERIFY(f.drain());
            QCOMPARE(f.service.count(path), 0);
        } else {
            QVERIFY(f.service.waitForRequests(path, 1));
            const QJsonObject body = f.service.requests(path).first().json();
            // pid is the item that owns the photos, oldId the photo dragged and newId the photo it
            // was dropped on. The two ids are compared in order, so swapping them fails.
            QCOMPARE(body.value("pid").toInteger(), firstId(f));
            QCOMPARE((QList<qint64>{body.value("oldId").toInteger(), body.value("newId").toInteger()}), sent);
        }
        // What was dropped is not also a tap: nothing got selected.
        QVERIFY(grid->selectedIds().isEmpty());
        f.nav().pop();
    }

    // Ctrl with the wheel over a portfolio's photos moves its column slider;
    // the wheel alone scrolls.
    void ctrlWheelMovesTheColumnSlider()
    {
        CatalogFixture f(QStringLiteral("port"));
        f.service.on("GET", "/photo/port/list", FakeService::ok(photos(5)));
        openPage(f);
        const GridUser::Item photo = GridUser::find(QStringLiteral("p1.jpg"));
        QVERIFY(photo.isValid());
        auto *grid = qobject_cast<ItemPhotoGrid *>(photo.grid->parentWidget());
        // The Ctrl key has to go to the ItemPhotoGrid, while the item found only knows the inner
        // view. If the direct parent is not that widget, the loop climbs until an ancestor is.
        for (QWidget *w = photo.grid; !grid && w; w = w->parentWidget())
            grid = qobject_cast<ItemPhotoGrid *>(w);
        QVERIFY(grid);
        auto *detail = ControllerRegistry::instance().find<PortfolioDetailController>(idTag(firstId(f)));
        QVERIFY(detail);
        // 120 is one notch of an ordinary wheel in Qt's angle units. sendEvent delivers the event
        // before it returns, so the slider position can be read straight after the call.
        const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
            const QPointF at(photo.grid->viewport()->rect().center());
            QWheelEvent e(at, photo.grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(photo.grid->viewport(), &e);
        };
        const auto before = detail->sliderPosition();
        wheel(Qt::NoModifier);
        QCOMPARE(detail->sliderPosition(), before);
        // Ctrl is given both as a key press and as a modifier on the wheel event, as happens with
        // a real keyboard and mouse. The release afterwards keeps the grid from believing the key
        // is still down.
        QTest::keyPress(grid, Qt::Key_Control);
        wheel(Qt::ControlModifier);
        QTest::keyRelease(grid, Qt::Key_Control);
        // The expected position comes from the controller's own rule for a delta of 120. The
        // second check is needed because that rule could return the old position, and then a wheel
        // that did nothing would pass.
        QCOMPARE(detail->sliderPosition(), PortfolioDetailController::wheelPosition(before, 120));
        QVERIFY(detail->sliderPosition() != before);
        f.nav().pop();
    }

    // The first screen asks for every picture it shows at once: with the host
    // holding each answer back, all of them are on their way (the network
    // sends them as its connections to the host free up), none waiting for
    // another to be decoded first; once answered, every card shows its picture.
    void firstScreenAsksForAllItsPicturesAtOnce()
    {
        CatalogFixture f(QStringLiteral("portfolio"));
        QJsonArray list = photos(60);
        FakeService::Reply picture{.body = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(360, 240))),
                                   .contentType = "image/jpeg"};
        // Each photo gets its own address, so that every picture needs its own request and can be
        // held separately. QJsonArray::at returns a copy, so the changed object has to be written
        // back into the list.
        for (int i = 0; i < list.size(); ++i) {
            const QString path = QStringLiteral("/pic/%1-1080x720-.jpg").arg(i + 1);
            QJsonObject p = list.at(i).toObject();
            p.insert("url", f.service.origin() + path);
            list[i] = p;
            f.service.on("GET", path, FakeService::held(picture));
        }
        f.service.on("GET", "/photo/port/list", FakeService::ok(list));
        openPage(f);
        const GridUser::Item first = GridUser::find(QStringLiteral("p1.jpg"));
        QVERIFY(first.isValid());
        const int onScreen = first.grid->picturesShown().second;
        // The screen must show more cards than the default limit on loads in flight; with fewer,
        // the test would pass even if that limit were still in force. Nothing is released while
        // asked() is polled, so no load can finish and lower the number.
        QVERIFY(onScreen > PhotoThumbs::kDefaultInFlight);
        const auto asked = [&first] { return first.grid->thumbs()->inFlight(); };
        QVERIFY2(spinUntil([&] { return asked() >= onScreen; }),
                 qPrintable(QStringLiteral("%1 of %2 asked for").arg(asked()).arg(onScreen)));
        // Releasing once is not enough: requests that were waiting for a free connection reach the
        // service only after earlier ones are answered. Each poll therefore empties whatever is
        // held by then, until every card on screen has its picture.
        QVERIFY(spinUntil([&] {
            while (f.service.release()) {
            }
            const auto [pictures, cards] = first.grid->picturesShown();
            return cards == onScreen && pictures == cards;
        }));
        f.nav().pop();
    }

    // A package's picture fills its tile whatever its proportions: the tile
    // shows it, at a cost in memory of the tile's size, not of the picture's
    // length (one a pixel wide was scaled whole before it was cut: 300 MB for
    // a JPEG of 4000 rows, gigabytes for one of 65535).
    void packagePictureFillsItsTile_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as shot") << QSize(360, 240);
        QTest::newRow("a pixel wide") << QSize(1, 4000);
        QTest::newRow("a pixel high") << QSize(4000, 1);
    }
    void packagePictureFillsItsTile()
    {
        QFETCH(QSize, size);
        // One solid colour makes the result easy to judge after JPEG compression and scaling: the
        // centre of the tile must still be close to red, while an empty tile or a background
        // showing through would not be.
        QImage red(size, QImage::Format_RGB32);
        red.fill(Qt::red);
        CatalogFixture f(QStringLiteral("combo"));
        QJsonArray list = photos(2, "combo");
        const QString path = QStringLiteral("/pic/1-1080x720-.jpg");
        QJsonObject p = list.at(0).toObject();
        p.insert("url", f.service.origin() + path);
        list[0] = p;
        f.service.on("GET", path, FakeService::held({.body = ImageFixtures::jpeg(red), .contentType = "image/jpeg"}));
        f.service.on("GET", "/photo/combo/list", FakeService::ok(list));
        openPage(f);
        const GridUser::Item first = GridUser::find(QStringLiteral("p1.jpg"));
        QVERIFY(first.isValid());
        QVERIFY(f.service.waitForRequests(path, 1));
        // Measuring starts once the request has arrived and before its answer is let go, so it
        // covers decoding, scaling and painting but not the making of the test image. The optional
        // lets the measurement end right after the figure is read, before the checks below.
        std::optional<AllocationPeak> peak(std::in_place);
        QVERIFY(f.service.release(path));
        QVERIFY(spinUntil([&] { return first.grid->picturesShown().first >= 1; }));
        const QImage shot = first.grid->viewport()->grab().toImage();
        const qint64 most = peak->bytes();
        peak.reset();
        const QColor centre = shot.pixelColor(first.grid->cardRect(0).center());
        QVERIFY2(centre.red() > 200 && centre.green() < 50 && centre.blue() < 50, qPrintable(centre.name()));
        // The limit of 32 MB is the same for all three sizes, so the cost may not grow with the
        // picture's longer side.
        QVERIFY2(most < 32 * 1024 * 1024, qPrintable(QString::number(most)));
        f.nav().pop();
    }

    void closingWithLoadsOutIsSafe_data()
    {
        addKinds();
        QTest::newRow("portfolio") << "portfolio";
        QTest::newRow("package") << "combo";
    }
    void closingWithLoadsOutIsSafe()
    {
        QFETCH(QString, kind);
        CatalogFixture f(kind);
        f.service.on("GET", "/photo/port/list", FakeService::held(FakeService::ok(photos(3))));
        f.service.on("GET", "/photo/combo/list", FakeService::held(FakeService::ok(photos(3, "combo"))));
        f.service.on("GET", "/portfolio/info/v2", FakeService::held(FakeService::ok(f.catalog.items.first())));
        f.service.on("GET", "/combo/info", FakeService::held(FakeService::ok(f.catalog.items.first())));
        f.service.setHandler({}); // every answer held back
        QWidget *page = openPage(f);
        QVERIFY(page);
        // At least two requests must be waiting before the page is closed; otherwise it might
        // close before its loads had started, and the case would not be tested.
        QVERIFY(spinUntil([&f] { return f.service.heldCount() >= 2; }));
        f.nav().pop();
        AppFixture::settle();
        // The answers are let go only after the page has gone, and draining then gives their
        // handlers the chance to run. A handler that still reached for the closed page would fail
        // here.
        while (f.service.release()) {
        }
        QVERIFY(f.drain());
        QCOMPARE(ControllerRegistry::instance().isRegistered<PortfolioDetailController>(idTag(firstId(f))), false);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestItemPages)
#include "tst_item_pages.moc"
