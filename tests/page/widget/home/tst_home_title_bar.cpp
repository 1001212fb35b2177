/*
 * Runs the home page's title bar inside a real app window with a fake service, and checks its
 * layout, promotion banner, links, settings menu and the dialogs they open. Each test builds a
 * TitleBarFixture, feeds it state such as a promotion, an installed build or a release, then
 * clicks widgets found by object name or menu text. Results are read from three places: the
 * addresses collected in HomeState::opened, the depth and top of the navigation stack, and the
 * widgets themselves. Pictures arrive asynchronously, so tests that need the banner at its final
 * size wait for isSized() first.
 */
#include "controller/home_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/festivity_picture.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/qr_code.h"
#include "page/widget/home/home_title_bar.h"
#include "page/widget/home/msg_setting_dialog.h"
#include "page/widget/home/version_dialog.h"
#include "page/widget/storage/storage_buying_dialog.h"
#include "ui_home_state.h"
#include "ui_screenshot.h"
#include "widget/my_move_window.h"
#include "widget/window_buttons.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A home page holding nothing but the title bar, with helpers to find its parts, open its menu and
// measure positions.
struct TitleBarFixture : HomeState
{
    HomeTitleBar *bar = nullptr;

    TitleBarFixture()
    {
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        // The page is the parent and owns the bar, so the plain pointer is never deleted here.
        bar = new HomeTitleBar(home, page);
        bar->setFixedHeight(44);
        column->addWidget(bar);
        // The stretch takes the rest of the page's height, which keeps the bar at the top.
        column->addStretch(1);
        // Lets the layout take effect before a test reads any geometry.
        AppFixture::settle();
    }

    // Finds a part by object name and type at any depth under the bar; null when there is none,
    // which linksAndMenuEntriesOpenTheirPages relies on.
    template <class T = QAbstractButton> [[nodiscard]] T *child(const QString &name) const
    {
        return bar->findChild<T *>(name);
    }
    [[nodiscard]] FestivityPicture *banner() const
    {
        return child<FestivityPicture>(QStringLiteral("festivityBanner"));
    }
    [[nodiscard]] IconButton *settingButton() const { return child<IconButton>(QStringLiteral("settingButton")); }

    // Opens the settings menu with the button and returns it.
    MenuFlyout *openMenu()
    {
        // Goes through the button rather than opening the menu directly, so the button's own
        // wiring is tested too. A menu that did not open comes back as null, for the caller to
        // verify.
        QTest::mouseClick(settingButton(), Qt::LeftButton);
        MenuFlyout *menu = bar->settingMenu();
        return menu && menu->isOpen() ? menu : nullptr;
    }
    // Found by its prefix, as the rest of the text is the installed version; null if no entry has
    // it.
    [[nodiscard]] static const MenuEntry *versionEntry(const MenuFlyout *menu)
    {
        for (const MenuEntry &e : menu->entries()) {
            if (e.text.startsWith(QStringLiteral("版本v")))
                return &e;
        }
        return nullptr;
    }
    // The left edge in the bar's coordinates, so that widgets nested under different parents can
    // be compared.
    [[nodiscard]] int xIn(const QWidget *w) const { return w->mapTo(bar, QPoint(0, 0)).x(); }
};

// Only the type, address and cover matter to these tests; the id is the same for each promotion.
Festivity festivity(qint64 type, std::optional<QString> url, const QString &cover)
{
    Festivity f;
    f.id = 3;
    f.type = type;
    f.url = std::move(url);
    f.cover = cover;
    return f;
}

void click(QWidget *w)
{
    // QVERIFY in a helper returns from the helper only: a null widget marks the test as failed,
    // but the caller still runs on.
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

class TestHomeTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void layoutWithoutPromotion()
    {
        TitleBarFixture f;
        auto *logo = f.bar->findChild<QWidget *>(QStringLiteral("titleLogo"));
        auto *strip = f.bar->findChild<MyMoveWindow *>();
        auto *quickStart = f.child(QStringLiteral("quickStartButton"));
        auto *download = f.child(QStringLiteral("downloadAppButton"));
        auto *buttons = f.bar->findChild<WindowButtons *>();
        QVERIFY(logo && strip && quickStart && download && buttons);
        QCOMPARE(logo->height(), 18); // the wordmark keeps its proportions
        QVERIFY(logo->width() > 60);
        QVERIFY(!f.banner()->isVisible());
        // Left to right: logo, the strip taking the free width, the links, settings, window buttons.
        QVERIFY(f.xIn(logo) < f.xIn(strip));
        // The strip's end may touch the first link but not reach under it.
        QCOMPARE(f.xIn(strip) + strip->width() <= f.xIn(quickStart), true);
        QVERIFY(strip->width() > 500);
        QVERIFY(f.xIn(quickStart) < f.xIn(download));
        QVERIFY(f.xIn(download) < f.xIn(f.settingButton()));
        QVERIFY(f.xIn(f.settingButton()) < f.xIn(buttons));
        // The window buttons end exactly at the bar's right edge, with no margin.
        QCOMPARE(f.xIn(buttons) + buttons->width(), f.bar->width());
        QVERIFY(!buttons->pageMode());
        QVERIFY(!f.settingButton()->hasDot());
    }

    void bannerFollowsThePromotionAndItsPicture()
    {
        TitleBarFixture f;
        // A 5:1 cover: at 34 px high the banner is 170 px wide once the picture is in.
        const QString cover = f.servePicture(QStringLiteral("/cdn/banner.png"), QSize(340, 68));
        // Type 5 has no tap action, but its banner is shown like the others.
        f.setFestivity(festivity(5, std::nullopt, cover));
        QVERIFY(f.banner()->isVisible());
        // The height is fixed before the picture is in; the width alone depends on the picture.
        QCOMPARE(f.banner()->height(), 34);
        // The cover is fetched and decoded asynchronously, so the width is checked only once the
        // banner reports its size.
        QTRY_VERIFY(f.banner()->isSized());
        QCOMPARE(f.banner()->height(), 34);
        QVERIFY(qAbs(f.banner()->width() - 170) <= 1); // the proportions of a scaled decode
        auto *quickStart = f.child(QStringLiteral("quickStartButton"));
        QVERIFY(f.xIn(f.banner()) < f.xIn(quickStart));
        // A reload without a promotion keeps the banner shown.
        f.setFestivity(std::nullopt);
        QVERIFY(f.banner()->isVisible());
    }

    void bannerTapActsByType_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("dialogs"); // routes the tap adds
        QTest::newRow("3 opens its address") << qint64(3) << "https://act.qingyouce.test/618"
                                             << "https://act.qingyouce.test/618" << 0;
        // An empty string stands for no address: the test turns it into nullopt.
        QTest::newRow("3 without an address") << qint64(3) << QString() << QString() << 0;
        // A tap opens web addresses only, so a file address leads to nothing, just like a missing
        // one.
        QTest::newRow("3 with a non-web address") << qint64(3) << "file:///etc/passwd" << QString() << 0;
        // This type ignores its address and opens the buying dialog instead.
        QTest::newRow("2 buys storage") << qint64(2) << "https://act.qingyouce.test/618" << QString() << 1;
        QTest::newRow("5 does nothing") << qint64(5) << "https://act.qingyouce.test/618" << QString() << 0;
    }
    void bannerTapActsByType()
    {
        QFETCH(qint64, type);
        QFETCH(QString, url);
        QFETCH(QString, opened);
        QFETCH(int, dialogs);
        TitleBarFixture f;
        const QString cover = f.servePicture(QStringLiteral("/cdn/f.png"), QSize(136, 34));
        f.setFestivity(festivity(type, url.isEmpty() ? std::nullopt : std::optional<QString>(url), cover));
        // The click aims at the banner's centre, so the banner must have its final width first.
        QTRY_VERIFY(f.banner()->isSized());
        // Taken before the tap, so that the check below counts just the routes the tap added.
        const int depth = f.app.nav().depth();
        click(f.banner());
        AppFixture::settle();
        // The whole list is compared, so a second or unexpected address fails the test as well.
        QCOMPARE(HomeState::opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        QCOMPARE(f.app.nav().depth(), depth + dialogs);
        if (dialogs)
            QVERIFY(f.app.nav().top()->widget()->findChild<StorageBuyingDialog *>());
    }

    void linksAndMenuEntriesOpenTheirPages_data()
    {
        QTest::addColumn<QString>("entry"); // a menu entry, or a button's object name
        QTest::addColumn<QString>("opened");
        QTest::newRow("快速上手") << "quickStartButton"
                                  << "https://help.qingyouce.test/quick-start";
        QTest::newRow("帮助中心") << "帮助中心"
                                  << "https://help.qingyouce.test";
        QTest::newRow("用户协议") << "用户协议"
                                  << "https://www.qingyouce.test/agreement";
        QTest::newRow("联系客服") << "联系客服"
                                  << "https://kefu.qingyouce.test/chat";
    }
    void linksAndMenuEntriesOpenTheirPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, opened);
        TitleBarFixture f;
        // The column holds either kind of name: "quickStartButton" finds a button in the bar,
        // while a menu text such as "帮助中心" matches no object name and falls through to the menu.
        if (auto *button = f.child(entry)) {
            click(button);
        } else {
            MenuFlyout *menu = f.openMenu();
            QVERIFY(menu);
            click(menu->rowFor(entry));
            QVERIFY(!menu->isOpen()); // each entry closes the menu first
        }
        QCOMPARE(HomeState::opened, QList<QUrl>{QUrl(opened)});
    }

    void settingsMenuEntriesAndPlacement()
    {
        TitleBarFixture f;
        // The first value is the build number compared with releases, the second the name shown in
        // the version entry.
        f.setInstalled(QStringLiteral("6"), QStringLiteral("1.3.0"));
        MenuFlyout *menu = f.openMenu();
        QVERIFY(menu);
        QStringList texts;
        // A separator is written as "-", so one list comparison covers the texts, their order and
        // where the line falls.
        for (const MenuEntry &e : menu->entries())
            texts << (e.separator ? QStringLiteral("-") : e.text);
        QCOMPARE(texts, (QStringList{QStringLiteral("消息设置"), QStringLiteral("帮助中心"), QStringLiteral("用户协议"),
                                     QStringLiteral("版本v1.3.0"), QStringLiteral("-"), QStringLiteral("联系客服")}));
        // Below the button, its right edge on the button's right edge.
        QWidget *button = f.settingButton();
        // The button and the panel have different parents, so both are mapped to the window before
        // their edges are compared.
        const QRect buttonRect(button->mapTo(f.app.window.get(), QPoint(0, 0)), button->size());
        const QRect panelRect(menu->panel()->mapTo(f.app.window.get(), QPoint(0, 0)), menu->panel()->size());
        QVERIFY(panelRect.top() >= buttonRect.bottom());
        QCOMPARE(panelRect.right(), buttonRect.right());

        click(menu->rowFor(QStringLiteral("消息设置")));
        QVERIFY(f.topDialogAs<MsgSettingDialog>());
        QVERIFY(f.service.waitForRequests(QStringLiteral("/mp/info"), 1));
        QVERIFY(waitForQuiet(&f.service)); // its load lands before the test ends
    }

    void updateHintFollowsTheRelease_data()
    {
        QTest::addColumn<QString>("installed");
        // The release's build number, compared as a number with the installed one.
        QTest::addColumn<qint64>("release"); // 0: none loaded
        QTest::addColumn<bool>("newer");
        QTest::newRow("5 vs 6") << "5" << qint64(6) << true;
        QTest::newRow("6 vs 6") << "6" << qint64(6) << false;
        // An installed build ahead of the release gives no hint: 7 is not older than 6.
        QTest::newRow("7 vs 6") << "7" << qint64(6) << false;
        QTest::newRow("no release") << "5" << qint64(0) << false;
    }
    void updateHintFollowsTheRelease()
    {
        QFETCH(QString, installed);
        QFETCH(qint64, release);
        QFETCH(bool, newer);
        TitleBarFixture f;
        f.setInstalled(installed);
        // Zero becomes nullopt, the state in which no release is known.
        f.setRelease(release ? std::optional<qint64>(release) : std::nullopt);
        // The dot on the button, the tag in the menu and the dialog's body must all agree on
        // whether the release is newer.
        QCOMPARE(f.settingButton()->hasDot(), newer);
        MenuFlyout *menu = f.openMenu();
        QVERIFY(menu);
        // No version name was set here, so the row is looked up by whatever text the entry has.
        const MenuEntry *version = TitleBarFixture::versionEntry(menu);
        QVERIFY(version);
        QCOMPARE(version->tag, newer ? QStringLiteral("点击更新") : QString());
        // The entry opens the version dialog either way, with the matching body.
        click(menu->rowFor(version->text));
        auto *dialog = f.topDialogAs<VersionDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->showsNewer(), newer);
    }

    void downloadDialogShowsTheWebsiteCode()
    {
        TitleBarFixture f;
        click(f.child(QStringLiteral("downloadAppButton")));
        auto *dialog = f.topDialogAs<CommonDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->options().title, QStringLiteral("扫码下载APP"));
        QCOMPARE(dialog->size(), QSize(400, 400));
        auto *qr = dialog->findChild<QrCodeView *>();
        QVERIFY(qr);
        // The code carries the website's address itself, not a direct download link.
        QCOMPARE(qr->text(), QStringLiteral("https://www.qingyouce.test"));
        QVERIFY(!qr->matrix().isEmpty());
        saveScreenshot(f.app.window.get(), QStringLiteral("download-app-dialog"));
        // Centred in the body under the header.
        const QPoint centre = qr->mapTo(dialog, qr->rect().center());
        QVERIFY(qAbs(centre.x() - dialog->width() / 2) <= 1);
        // The header takes the top of the dialog, so the middle of the body lies below the middle
        // of the whole.
        QVERIFY(centre.y() > dialog->height() / 2);
        // It is opened without barrier dismissal: a click outside keeps it.
        QTest::mouseClick(f.topDialog(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.topDialogAs<CommonDialog>());
    }

    void screenshot()
    {
        TitleBarFixture f;
        // 360 x 72 is 5:1 again, in a plain colour that is easy to spot in the saved picture.
        const QString cover =
            f.servePicture(QStringLiteral("/cdn/banner.png"), QSize(360, 72), QColor(0xE8, 0x5D, 0x4A));
        f.setFestivity(festivity(3, QStringLiteral("https://act.qingyouce.test"), cover));
        f.setInstalled(QStringLiteral("5"), QStringLiteral("1.0.0"));
        // Release 6 over installed build 5 brings the update dot and the menu's tag into the
        // pictures.
        f.setRelease(6);
        QTRY_VERIFY(f.banner()->isSized());
        // The banner's own image widget shows the decoded picture too.
        auto *picture = f.banner()->findChild<NetworkImage *>();
        QVERIFY(picture);
        // The size being known does not prove the picture is painted yet, so this waits for the
        // image widget as well before saving.
        QTRY_VERIFY(picture->hasImage());
        QVERIFY(!saveScreenshot(f.bar, QStringLiteral("home-titlebar")).isEmpty());
        MenuFlyout *menu = f.openMenu();
        QVERIFY(menu);
        // The whole window is saved here, as the open menu hangs below the bar and would be
        // missing from a picture of the bar alone.
        QVERIFY(!saveScreenshot(f.app.window.get(), QStringLiteral("home-titlebar-menu")).isEmpty());
    }
};

QTEST_MAIN(TestHomeTitleBar)
#include "tst_home_title_bar.moc"
