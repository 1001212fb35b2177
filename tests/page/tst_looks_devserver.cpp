// How the window looks where a photographer's walk found it wanting, against
// the local stand-in service and reached by clicks: whole names in the
// rename boxes, an icon in the empty task centre, a card's tooltip gone under
// a dialog, a centred "保存", a category dialog that ends under "完成", a
// heading clear of its header, wallet titles in one column, the program's
// drop-downs everywhere and month arrows that stay put. Pictures for docs/.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/project/project_controller.h"
#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/widget/calendar_view_widget.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/pane/project/project_pane.h"
#include "page/pane/schedule/schedule_header.h"
#include "page/pane/schedule/schedule_pane.h"
#include "page/pane/wallet/wallet_order_box.h"
#include "page/pane/wallet/wallet_pane.h"
#include "page/pick/pick_galleries.h"
#include "page/project_page.h"
#include "page/widget/catalog/category_dialog_body.h"
#include "page/widget/catalog/item_card.h"
#include "page/widget/catalog/watermark_preset_dialog.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/drop_down.h"
#include "page/widget/home/version_dialog.h"
#include "page/widget/navigation/dialog_host.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_tap_rule.h"
#include "page/widget/project/project_grid_view.h"
#include "page/widget/project/project_item.h"
#include "page/widget/upload/upload_dialog.h"
#include "page/widget/upload/upload_list_pane.h"
#include "page/widget/upload/upload_overlay.h"
#include "page/widget/upload/uploading_dialog.h"
#include "page/widget/wallet/withdraw_dialog.h"
#include "platform/kv_store.h"
#include "service/http_client.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"
#include "ui_user.h"
#include "widget/window_buttons.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace {

// Twenty characters, the most a name box takes.
const QString kLongName = QStringLiteral("春日森系婚纱写真外景拍摄客户精选二十字");

// True when the whole of `edit`'s text shows at once: from its first
// character to its last the box has not scrolled.
bool showsWhole(QLineEdit *edit)
{
    const auto cursorX = [edit] { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(); };
    edit->setCursorPosition(0);
    edit->repaint();
    const int start = cursorX();
    edit->end(false);
    edit->repaint();
    const int end = cursorX();
    return end - start >= edit->fontMetrics().horizontalAdvance(edit->text()) - 1;
}

// The dialog frame (the widget the dialog host placed) around `w`.
QWidget *frameOf(QWidget *w)
{
    QWidget *frame = w;
    while (frame->parentWidget() && !qobject_cast<DialogHost *>(frame->parentWidget()))
        frame = frame->parentWidget();
    return frame;
}

// How far apart two colours are to the eye, roughly (0 to 255).
int contrast(const QColor &a, const QColor &b)
{
    return qAbs(qGray(a.rgb()) - qGray(b.rgb()));
}

} // namespace

class TestLooksDevserver : public QObject
{
    Q_OBJECT

    AppFixture *m_app = nullptr;
    DevServerProcess m_dev;
    QTemporaryDir m_dir;

    [[nodiscard]] QWidget *window() const { return m_app->window.get(); }

    // Back to the home page with no dialog or page on top.
    void home()
    {
        m_app->nav().popUntilFirst();
        AppFixture::settle();
        spinUntil([] { return HttpClient::openExchanges() == 0; });
    }

    // A picture without the notices of earlier steps.
    void picture(const QString &name)
    {
        m_app->clock.advance(std::chrono::seconds(5)); // the info bars' time
        spinUntil([] { return HttpClient::openExchanges() == 0; });
        AppFixture::settle();
        QVERIFY(!saveScreenshot(window(), name).isEmpty());
    }

    ProjectPane *projects()
    {
        if (!User::click(QStringLiteral("在线选片"), window()))
            return nullptr;
        ProjectPane *pane = shownChild<ProjectPane>(window());
        if (!pane || !spinUntil([pane] { return !pane->grid()->cards().isEmpty(); }))
            return nullptr;
        return pane;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_app = new AppFixture;
        m_app->clock.setNow(QDateTime::currentMSecsSinceEpoch()); // the samples are dated from now
        m_app->env.writeVersionKeys(QStringLiteral("101"));       // the stand-in's latest: no update offered
        KvStore::instance().setValue(HomeController::kFestivityShownKey, QStringLiteral(",3")); // its promotion seen
        QVERIFY(m_dev.start());
        AppSettings::setInstance(m_dev.settings());
        QVERIFY(m_dev.signIn());
        m_app->app->start();
        window()->resize(MainWindow::kWidth, MainWindow::kHeight);
        window()->show();
        QVERIFY(spinUntil([] {
            auto *home = ControllerRegistry::instance().find<HomeController>();
            return home && home->photog();
        }));
    }
    void cleanupTestCase() { delete m_app; }
    // Every drop-down a step showed is the program's own.
    void cleanup()
    {
        for (QComboBox *any : window()->findChildren<QComboBox *>())
            QVERIFY2(qobject_cast<DropDown *>(any), qPrintable(any->objectName()));
        home();
    }

    // Every box for a name shows the longest name it takes whole, inside a
    // dialog no wider than 368.
    void wholeNamesShow_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("project card, 重命名") << QStringLiteral("card");
        QTest::newRow("project title bar") << QStringLiteral("title bar");
        QTest::newRow("new category") << QStringLiteral("category");
    }
    void wholeNamesShow()
    {
        QFETCH(QString, where);
        QLineEdit *box = nullptr;
        if (where == QLatin1String("category")) {
            QVERIFY(User::click(QStringLiteral("我的作品"), window()));
            QVERIFY(User::click(QStringLiteral("编辑分类"), window()));
            QVERIFY(User::click(QStringLiteral("#添加"), window()));
        } else {
            ProjectPane *pane = projects();
            QVERIFY(pane);
            ProjectItem *card = pane->grid()->cards().first();
            if (where == QLatin1String("card")) {
                // A right click, as the window system delivers it.
                QContextMenuEvent menu(QContextMenuEvent::Mouse, card->rect().center(),
                                       card->mapToGlobal(card->rect().center()));
                QCoreApplication::sendEvent(card, &menu);
                QVERIFY(User::chooseMenuEntry(QStringLiteral("重命名")));
            } else {
                const QString title = card->project().title;
                QVERIFY(User::click(card));
                QVERIFY(shownChild<ProjectPage>(window()));
                QVERIFY(User::click(title, window()->findChild<ProjectPage *>()));
            }
        }
        // The dialog gives its box the keyboard.
        QVERIFY(spinUntil([&box] {
            box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return box && User::isOnScreen(box);
        }));
        User::typeInto(box, kLongName);
        QCOMPARE(box->text(), kLongName);
        QVERIFY(showsWhole(box));
        QVERIFY(frameOf(box)->width() <= 368);
        if (where == QLatin1String("card"))
            picture(QStringLiteral("project-rename"));
    }

    // The empty task centre shows its picture, not a blank square: the photo
    // icon's sun and hills stand out of its frame.
    void emptyTaskCentreShowsItsIcon()
    {
        m_app->clock.advance(HomeController::kOverlayDelay);
        auto *overlay = shownChild<UploadOverlay>(window());
        QVERIFY(overlay);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(60, 50));
        auto *centre = shownChild<UploadDialog>(window());
        QVERIFY(centre);
        for (int i = 0; i < 3; ++i) {
            centre->setCurrentIndex(i);
            QVERIFY(centre->pane(i)->showsEmpty());
            auto *icon = centre->pane(i)->findChild<QLabel *>(QStringLiteral("uploadPaneEmptyIcon"));
            QVERIFY(icon);
            const QImage art = icon->pixmap().toImage();
            QVERIFY(!art.isNull());
            // How often each shade of the drawn pixels occurs: a flat square has one.
            QHash<QRgb, int> shades;
            int drawn = 0;
            for (int y = 0; y < art.height(); ++y) {
                for (int x = 0; x < art.width(); ++x) {
                    if (qAlpha(art.pixel(x, y)) > 0) {
                        ++shades[art.pixel(x, y)];
                        ++drawn;
                    }
                }
            }
            int large = 0;
            for (const int n : std::as_const(shades))
                large += n * 20 >= drawn ? 1 : 0; // a shade over a twentieth of the icon
            QVERIFY2(large >= 2, "the icon is one flat shape");
        }
        centre->setCurrentIndex(0);
        picture(QStringLiteral("upload-empty"));
    }

    // A card's tooltip goes when a dialog opens over it (the window system's
    // leave takes it), and one still waiting for its half second never shows
    // over the dialog (the card's own timer must look before it shows).
    void cardTooltipGoesUnderADialog_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("shown, then the dialog") << true;
        QTest::newRow("due after the dialog opened") << false;
    }
    void cardTooltipGoesUnderADialog()
    {
        QFETCH(bool, shownFirst);
        ProjectPane *pane = projects();
        QVERIFY(pane);
        ProjectItem *withDrafts = nullptr;
        for (ProjectItem *card : pane->grid()->cards()) {
            if (!withDrafts && card->project().draftPhotoCount > 0)
                withDrafts = card;
        }
        QVERIFY(withDrafts);
        QVERIFY(User::click(withDrafts));
        QTest::mouseMove(window(), QPoint(1, 1)); // the pointer comes from elsewhere
        PhotoGridView *grid = shownChild<PhotoGridView>(window());
        QVERIFY(grid);
        QVERIFY(spinUntil([grid] { return !grid->cards().isEmpty(); }));
        // The drafts pane takes dropped files.
        QWidget *drafts = grid->parentWidget();
        while (drafts && !drafts->acceptDrops())
            drafts = drafts->parentWidget();
        QVERIFY(drafts);
        QTest::mouseMove(grid->viewport(), grid->cardRect(0).center());
        QCOMPARE(grid->hoveredIndex(), 0);
        m_app->clock.advance(std::chrono::milliseconds(shownFirst ? PhotoGridView::kTooltipDelayMs : 100));
        QCOMPARE(QToolTip::isVisible(), shownFirst);

        const QString photo = m_dir.filePath(QStringLiteral("LOOK_%1.jpg").arg(shownFirst));
        QVERIFY(ImageFixtures::writeFile(photo, ImageFixtures::jpeg(ImageFixtures::photoLike({600, 400}, 3), 85)));
        QVERIFY(dropPaths(drafts, {photo}));
        QVERIFY(shownChild<UploadingDialog>(window()));
        m_app->clock.advance(std::chrono::milliseconds(PhotoGridView::kTooltipDelayMs));
        QVERIFY(spinUntil([] { return !QToolTip::isVisible(); }, 2000));
    }

    // "保存" of the watermark preset stands in the middle of the dialog.
    void presetSaveIsCentred()
    {
        QVERIFY(User::click(QStringLiteral("我的作品"), window()));
        QVERIFY(User::click(QStringLiteral("水印预设"), window()));
        auto *body = shownChild<WatermarkPresetBody>(window());
        QVERIFY(body);
        QVERIFY(spinUntil([body] { return body->controller()->setting().has_value(); }));
        AppFixture::settle();
        auto *save = qobject_cast<QPushButton *>(User::find(QStringLiteral("保存"), body));
        QVERIFY(save);
        QWidget *frame = frameOf(body);
        const int centre = save->mapTo(frame, save->rect().center()).x();
        QVERIFY2(qAbs(centre - frame->width() / 2) <= 1,
                 qPrintable(QStringLiteral("保存 at %1 of %2").arg(centre).arg(frame->width())));
    }

    // The category dialog is as tall as its chips and ends under "完成".
    void categoryDialogEndsUnderDone()
    {
        QVERIFY(User::click(QStringLiteral("我的作品"), window()));
        QVERIFY(User::click(QStringLiteral("编辑分类"), window()));
        auto *body = shownChild<CategoryDialogBody>(window());
        QVERIFY(body);
        QVERIFY(spinUntil([body] { return !body->chipWidgets().isEmpty(); }));
        AppFixture::settle();
        QWidget *frame = frameOf(body);
        QPushButton *done = body->doneButton();
        QVERIFY(User::isOnScreen(done));
        const int below = frame->height() - done->mapTo(frame, QPoint(0, done->height())).y();
        QVERIFY2(below >= 8 && below <= 24, qPrintable(QStringLiteral("%1 px under 完成").arg(below)));
        QVERIFY(frame->height() < 600);
    }

    // The wallet: every title starts at one line, a cover or not; the
    // confirmation's heading keeps clear of the header.
    void walletRowsAndConfirmation()
    {
        QVERIFY(User::click(QStringLiteral("我的钱包"), window()));
        auto *wallet = shownChild<WalletPane>(window());
        QVERIFY(wallet);
        WalletOrderBox *orders = wallet->orderBox();
        QVERIFY(spinUntil([orders] { return orders->rows().size() >= 10; }));
        QVERIFY(spinUntil([wallet] { return Journey::picturesLoadedIn(wallet); }));
        QList<int> starts;
        bool bare = false;
        for (QWidget *row : orders->rows()) {
            auto *title = row->findChild<QWidget *>(QStringLiteral("orderTitle"));
            QVERIFY(title);
            starts << title->mapTo(row, QPoint(0, 0)).x();
            bare |= row->findChild<QWidget *>(QStringLiteral("orderCover")) == nullptr;
        }
        QVERIFY(bare); // the sample whose project is gone for good
        QCOMPARE(QSet<int>(starts.cbegin(), starts.cend()).size(), 1);

        // An order paid more than a day ago can go to the bound WeChat account.
        WithdrawDialog *withdraw = nullptr;
        for (QWidget *row : orders->rows()) {
            auto *take = row->findChild<QAbstractButton *>(QStringLiteral("withdrawButton"));
            if (!take)
                continue;
            QVERIFY(User::click(take));
            withdraw = shownChild<WithdrawDialog>(window());
            QVERIFY(withdraw);
            QWidget *wechat = User::find(QStringLiteral("收账到微信"), withdraw);
            QVERIFY(wechat);
            if (spinUntil([wechat] { return wechat->isEnabled(); }, 2000))
                break;
            m_app->nav().pop();
            AppFixture::settle();
            withdraw = nullptr;
        }
        QVERIFY(withdraw);
        QVERIFY(User::click(QStringLiteral("收账到微信"), withdraw));
        auto *confirm = shownChild<WithdrawConfirmDialog>(window());
        QVERIFY(confirm);
        AppFixture::settle();
        auto *heading = confirm->findChild<QLabel *>(QStringLiteral("confirmHeading"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("确认收款到微信账户？"));
        QWidget *frame = frameOf(confirm);
        const int gap = heading->mapTo(frame, QPoint(0, 0)).y() - WindowButtons::kRowHeight;
        QVERIFY2(gap >= 12, qPrintable(QStringLiteral("%1 px under the header").arg(gap)));
        QVERIFY(heading->fontMetrics().horizontalAdvance(heading->text()) <= heading->width());
        picture(QStringLiteral("wallet-withdraw-confirm"));
    }

    // The package page's category box is the program's drop-down and stands
    // out of its card, as the text boxes beside it do.
    void dropDownsAreTheProgramsOwn()
    {
        QVERIFY(User::click(QStringLiteral("我的套系"), window()));
        ItemCard *first = nullptr;
        QVERIFY(spinUntil([&] {
            for (ItemCard *card : window()->findChildren<ItemCard *>()) {
                if (!first && User::isOnScreen(card) && !card->look().title.isEmpty())
                    first = card;
            }
            return first != nullptr;
        }));
        QVERIFY(User::click(first));
        auto *box = qobject_cast<QComboBox *>(window()->findChild<QComboBox *>(QStringLiteral("categoryBox")));
        QVERIFY(box);
        QVERIFY(spinUntil([box] { return User::isOnScreen(box) && box->count() > 1; }));
        QVERIFY(qobject_cast<DropDown *>(box));
        AppFixture::settle();
        // Its fill differs from the card's surface, as the text boxes' does.
        const QImage shot = window()->grab().toImage();
        const QPoint inside = box->mapTo(window(), QPoint(box->width() / 2, box->height() - 4));
        const QPoint card = box->mapTo(window(), QPoint(box->width() + 12, box->height() / 2));
        QVERIFY(shot.pixelColor(inside) != shot.pixelColor(card));
    }

    // The "5星" badge of the local picking's big view reads as dark text on
    // its yellow patch, not black on the dark title bar.
    void localPickingBadgeReads()
    {
        const QString folder = m_dir.filePath(QStringLiteral("星级"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(ImageFixtures::writeFile(QDir(folder).filePath(QStringLiteral("DSC_1.jpg")),
                                         Journey::ratedJpeg({600, 400}, 1, 5)));
        QVERIFY(ImageFixtures::writeFile(QDir(folder).filePath(QStringLiteral("DSC_2.jpg")),
                                         Journey::ratedJpeg({600, 400}, 2, 3)));
        QVERIFY(User::click(QStringLiteral("小工具"), window()));
        QVERIFY(User::click(QStringLiteral("本地选片"), window()));
        QVERIFY(User::click(Journey::button(QStringLiteral("点击选择照片所在文件夹"))));
        QVERIFY(UserFileDialog::chooseFolder(folder));
        auto *grid = shownChild<PickPhotoGrid>(window());
        QVERIFY(grid);
        QVERIFY(spinUntil([grid] { return grid->tiles().size() == 2 && grid->visibleThumbnailsReady(); }));
        QWindow *handle = window()->windowHandle();
        const QPoint first = grid->viewport()->mapToGlobal(grid->tileRect(0).center());
        QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->mapFromGlobal(first));
        m_app->clock.advance(PickTapRule::kTapDelay * 2);
        QLabel *badge = nullptr;
        QVERIFY(spinUntil([&] {
            badge = window()->findChild<QLabel *>(QStringLiteral("galleryBadge"));
            return badge && User::isOnScreen(badge);
        }));
        QCOMPARE(badge->text(), QStringLiteral("5星"));
        AppFixture::settle();
        const QImage shot = window()->grab().toImage();
        const QRect box(badge->mapTo(window(), QPoint(0, 0)), badge->size());
        const QColor patch = shot.pixelColor(box.topLeft() + QPoint(1, 1));
        const QColor bar = shot.pixelColor(box.topLeft() - QPoint(4, 0));
        QVERIFY2(contrast(patch, bar) > 100, qPrintable(patch.name() + QStringLiteral(" on ") + bar.name()));
        // The text's strokes stand out of the patch.
        int strokes = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                strokes += contrast(shot.pixelColor(x, y), patch) > 100 ? 1 : 0;
        }
        QVERIFY2(strokes > 20, qPrintable(QString::number(strokes)));
        picture(QStringLiteral("picking-gallery-badge"));
        QTest::keyClick(window(), Qt::Key_Escape);
    }

    // The release notice stays in the middle of the window when the window
    // changes its size; dragged aside, it stays where it was put.
    void releaseNoticeFollowsTheWindow()
    {
        QVERIFY(User::click(window()->findChild<QAbstractButton *>(QStringLiteral("settingButton"))));
        QVERIFY(
            User::chooseMenuEntry(QStringLiteral("版本v") + KvStore::instance().text(QStringLiteral("versionName"))));
        auto *notice = shownChild<VersionDialog>(window());
        QVERIFY(notice);
        AppFixture::settle();
        QWidget *host = notice->parentWidget();
        const auto centred = [notice, host] {
            return (notice->geometry().center() - host->rect().center()).manhattanLength() <= 2;
        };
        QVERIFY(centred());
        window()->resize(1600, 900);
        AppFixture::settle();
        QVERIFY2(centred(), qPrintable(QStringLiteral("at %1,%2 in %3x%4")
                                           .arg(notice->x())
                                           .arg(notice->y())
                                           .arg(host->width())
                                           .arg(host->height())));
        picture(QStringLiteral("version-notice-resized"));

        // Dragged by its free surface, as the window system delivers it.
        const QPoint grab(notice->width() / 2, notice->height() - 6);
        const auto send = [notice](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, notice->mapToGlobal(at), Qt::LeftButton, buttons, {});
            QCoreApplication::sendEvent(notice, &event);
        };
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        send(QEvent::MouseMove, grab + QPoint(-200, -40), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, grab + QPoint(-200, -40), Qt::NoButton);
        const QPoint dragged = notice->pos();
        QVERIFY(!centred());
        window()->resize(MainWindow::kWidth, MainWindow::kHeight);
        AppFixture::settle();
        QCOMPARE(notice->pos(), dragged);
    }

    // The task-centre tab takes the pointer only where it is drawn: a card in
    // the right column under the rest of its area still opens on a click.
    void taskCentreTabLeavesTheCardsTheirClicks()
    {
        m_app->clock.advance(HomeController::kOverlayDelay);
        auto *overlay = shownChild<UploadOverlay>(window());
        QVERIFY(overlay);
        ProjectPane *pane = projects();
        QVERIFY(pane);
        ProjectGridView *grid = pane->grid();
        ProjectItem *right = nullptr;
        for (ProjectItem *card : grid->cards()) {
            if (!right || card->x() > right->x())
                right = card;
        }
        QVERIFY(right);
        // The tab dragged along the edge until it lies across that card.
        const QPoint grip(UploadOverlay::kAreaWidth - UploadOverlay::kTabWidth / 2, UploadOverlay::kAreaHeight / 2);
        const int dy = right->mapTo(window(), right->rect().center()).y() - overlay->mapTo(window(), grip).y();
        const auto send = [overlay](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, overlay->mapToGlobal(at), Qt::LeftButton, buttons, {});
            QCoreApplication::sendEvent(overlay, &event);
        };
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        send(QEvent::MouseMove, grip + QPoint(0, dy), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, grip + QPoint(0, dy), Qt::NoButton);
        AppFixture::settle();
        QVERIFY(!shownChild<UploadDialog>(window(), 0));
        const QRect card(right->mapTo(window(), QPoint(0, 0)), right->size());
        const QRect tab(overlay->mapTo(window(), QPoint(UploadOverlay::kAreaWidth - UploadOverlay::kTabWidth,
                                                        UploadOverlay::kTabTop)),
                        QSize(UploadOverlay::kTabWidth, UploadOverlay::kTabHeight));
        const QPoint beside(tab.left() - 8, tab.center().y());
        QVERIFY2(
            card.contains(beside) && overlay->geometry().contains(beside),
            qPrintable(
                QStringLiteral("card %1,%2 %3x%4").arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height())));
        QWidget *under = window()->childAt(beside);
        QVERIFY(under == right || right->isAncestorOf(under));
        picture(QStringLiteral("projects-task-centre-tab"));
        const QString title = right->project().title;
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, beside);
        auto *page = shownChild<ProjectPage>(window());
        QVERIFY(page);
        QVERIFY(User::find(title, page));
        QVERIFY(!shownChild<UploadDialog>(window(), 0));
    }

    // At the smallest window the month's seven columns and the whole day
    // panel show side by side, with no sideways scroll: the cells narrow to
    // leave the panel its room, and take their full size again in a wider
    // window.
    void scheduleWholeAtTheSmallestWindow()
    {
        QCOMPARE(window()->size(), QSize(MainWindow::kWidth, MainWindow::kHeight));
        QVERIFY(User::click(QStringLiteral("档期管理"), window()));
        auto *pane = shownChild<SchedulePane>(window());
        QVERIFY(pane);
        QVERIFY(spinUntil([pane] { return pane->showsContent(); }));
        AppFixture::settle();
        auto *panel = pane->findChild<QWidget *>(QStringLiteral("currentDayPanel"));
        auto *scroll = pane->findChild<QScrollArea *>(QStringLiteral("scheduleScroll"));
        QVERIFY(panel && scroll);
        const auto rectOf = [this](QWidget *w) { return QRect(w->mapTo(window(), QPoint(0, 0)), w->size()); };
        const auto cellWidth = [pane] {
            auto *cell = pane->findChild<QWidget *>(QStringLiteral("scheduleDayItem"));
            return cell ? cell->width() : 0;
        };
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        const QRect shown = rectOf(scroll->viewport());
        const QRect whole = rectOf(panel);
        const QRect month = rectOf(pane->calendar());
        QVERIFY2(shown.contains(whole), qPrintable(QStringLiteral("panel %1,%2 %3x%4 in %5x%6")
                                                       .arg(whole.x())
                                                       .arg(whole.y())
                                                       .arg(whole.width())
                                                       .arg(whole.height())
                                                       .arg(shown.right())
                                                       .arg(shown.bottom())));
        QVERIFY(month.left() >= shown.left() && month.right() < whole.left());
        QVERIFY(cellWidth() >= SchedulePane::kMinCalendarItemSize && cellWidth() < SchedulePane::kCalendarItemSize);
        QVERIFY(User::isOnScreen(panel->findChild<QWidget *>(QStringLiteral("addPlan"))));
        picture(QStringLiteral("schedule-smallest-window"));

        window()->resize(1920, 1080);
        AppFixture::settle();
        QCOMPARE(cellWidth(), SchedulePane::kCalendarItemSize);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        window()->resize(MainWindow::kWidth, MainWindow::kHeight);
        AppFixture::settle();
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }

    // Through a year of months the arrows stay where they are and the month
    // shows whole.
    void monthArrowsStayPut()
    {
        QVERIFY(User::click(QStringLiteral("档期管理"), window()));
        auto *pane = shownChild<SchedulePane>(window());
        QVERIFY(pane);
        QVERIFY(spinUntil([pane] { return pane->showsContent(); }));
        ScheduleHeader *header = pane->header();
        auto *back = header->findChild<QWidget *>(QStringLiteral("previousMonth"));
        auto *forward = header->findChild<QWidget *>(QStringLiteral("nextMonth"));
        QVERIFY(back && forward);
        const int backX = back->mapTo(window(), QPoint(0, 0)).x();
        const int forwardX = forward->mapTo(window(), QPoint(0, 0)).x();
        for (int step = 0; step < 12; ++step) {
            const QString before = header->monthLabel()->text();
            QVERIFY(User::click(forward));
            QVERIFY(spinUntil([&] { return header->monthLabel()->text() != before; }));
            AppFixture::settle();
            QCOMPARE(back->mapTo(window(), QPoint(0, 0)).x(), backX);
            QCOMPARE(forward->mapTo(window(), QPoint(0, 0)).x(), forwardX);
            QVERIFY(header->monthLabel()->sizeHint().width() <= header->monthLabel()->width());
        }
    }
};

QTEST_MAIN(TestLooksDevserver)
#include "tst_looks_devserver.moc"
