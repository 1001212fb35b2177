/*
 * Opens the application's dialogs in a real window and checks what they show, how they close, how
 * they paint and where the keyboard focus goes afterwards. Every test builds its own HomeState,
 * puts the installed build, release or page content it needs into it, opens a dialog and finds it
 * again through topDialogAs. Input is sent as mouse events to child widgets looked up by object
 * name, and AppFixture::settle() runs between a click and the look at the dialog stack. Web
 * addresses that a dialog opens are read from HomeState::opened, a static list shared by all
 * instances.
 */
#include "controller/home_controller.h"
#include "global_pool_held.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/festivity_dialog.h"
#include "page/widget/common/festivity_picture.h"
#include "page/widget/common/pay_success_dialog.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/home/home_dialogs.h"
#include "page/widget/home/version_dialog.h"
#include "ui_home_state.h"
#include "ui_screenshot.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Takes the result of a findChild as it comes: a wrong object name gives null and fails here
// instead of crashing in rect(). QVERIFY returns from this helper only, so the calling test
// carries on with its next line after such a failure.
void click(QWidget *w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Searches the whole tree below root. A label that does not exist yields a null string, so a
// comparison with a non-empty expected text fails with a readable message and needs no null check
// of its own.
QString labelText(const QWidget *root, const QString &name)
{
    const auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

// A press on the dimmed backdrop, far from the centred content.
void clickBackdrop(HomeState &f)
{
    // The point is relative to the widget that topDialog() returns. It must stay near the corner,
    // because a point on the centred content would count as a click inside the dialog.
    QTest::mouseClick(f.topDialog(), Qt::LeftButton, {}, QPoint(8, 8));
    // Lets a close that the press has started run to its end, so that callers can read the stack
    // straight away.
    AppFixture::settle();
}

} // namespace

// QtTest runs each private slot as a test. A slot with the suffix _data only fills the table for
// its namesake, which then runs once per row and reads the row with QFETCH.
class TestCommonDialogs : public QObject
{
    Q_OBJECT
private slots:
    void versionDialogBodies_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<qint64>("release"); // 0: none loaded
        QTest::addColumn<bool>("newer");
        QTest::newRow("5 vs 6: the newer release") << "5" << qint64(6) << true;
        QTest::newRow("6 vs 6: the installed one") << "6" << qint64(6) << false;
        QTest::newRow("no release loaded") << "6" << qint64(0) << false;
        // Text that is no number cannot be compared with 6, and the expected result is the same
        // body as for an up-to-date installation, not an offer to update.
        QTest::newRow("unreadable installed build") << "abc" << qint64(6) << false;
    }
    // Compares the installed build with the loaded release through the dialog's two possible
    // bodies. With 5 installed and 6 loaded the body names the release and offers the update
    // button; the other three rows must all end in the body with the installed version and the
    // check button.
    void versionDialogBodies()
    {
        QFETCH(QString, installed);
        QFETCH(qint64, release);
        QFETCH(bool, newer);
        HomeState f;
        f.setInstalled(installed, QStringLiteral("1.2.3"));
        // The 0 of the table becomes nullopt here, so that row tests the state without a release
        // and not a release numbered 0.
        f.setRelease(release ? std::optional<qint64>(release) : std::nullopt);
        openVersionDialog(f.page, f.home);
        auto *dialog = f.topDialogAs<VersionDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->options().title, QStringLiteral("更新版本"));
        QVERIFY(dialog->width() <= 300 && dialog->height() <= 600);
        QCOMPARE(dialog->showsNewer(), newer);
        if (newer) {
            QCOMPARE(labelText(dialog, QStringLiteral("versionTitle")), QStringLiteral("青柚册 v2.0.6"));
            QCOMPARE(labelText(dialog, QStringLiteral("versionDesc")), QStringLiteral("新增扫码下载，修复若干问题"));
            QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("updateNowButton")));
        } else {
            QCOMPARE(labelText(dialog, QStringLiteral("versionTitle")), QStringLiteral("青柚册"));
            QCOMPARE(labelText(dialog, QStringLiteral("installedVersion")), QStringLiteral("当前版本v1.2.3"));
            QCOMPARE(labelText(dialog, QStringLiteral("versionDesc")), QStringLiteral("更新版本，立即体验新功能"));
            QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("checkUpdateButton")));
        }
        // Opened without barrier dismissal.
        clickBackdrop(f);
        // Looks for the dialog by type: it has to survive the click, unlike the festivity and
        // payment dialogs, which a click on the backdrop closes.
        QVERIFY(f.topDialogAs<VersionDialog>());
        // Two rows are enough, since the other two show the same body as "6 vs 6" and would
        // overwrite its picture under the same file name. The tag is a plain char pointer;
        // comparing it with a QByteArray compares the characters, not the addresses.
        if (QTest::currentDataTag() == QByteArray("5 vs 6: the newer release") ||
            QTest::currentDataTag() == QByteArray("6 vs 6: the installed one"))
            QVERIFY(!saveScreenshot(f.app.window.get(), newer ? QStringLiteral("version-dialog-newer")
                                                              : QStringLiteral("version-dialog-current"))
                         .isEmpty());
    }

    // The scheme of the address decides: http and https may be passed on to be opened, while a
    // local file, a script and an empty address must not be.
    void updateNowOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("downUrl");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://dl.qingyouce.test/qyc-2.0.6.exe" << true;
        QTest::newRow("http") << "http://dl.qingyouce.test/qyc-2.0.6.exe" << true;
        QTest::newRow("a local file") << "file:///tmp/qyc.exe" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void updateNowOpensOnlyWebAddresses()
    {
        QFETCH(QString, downUrl);
        QFETCH(bool, opens);
        HomeState f;
        f.setInstalled(QStringLiteral("5"));
        // Release 6 against installed build 5 brings up the body that has the update button; with
        // equal builds there would be none to click.
        f.setRelease(6, downUrl);
        openVersionDialog(f.page, f.home);
        auto *dialog = f.topDialogAs<VersionDialog>();
        QVERIFY(dialog);
        click(dialog->findChild<QPushButton *>(QStringLiteral("updateNowButton")));
        AppFixture::settle();
        QCOMPARE(f.topDialog(), nullptr); // closed either way
        // Compares the whole list, so an address opened twice fails as well. The list is static: a
        // row that expects nothing also relies on the addresses of earlier rows being gone by now.
        QCOMPARE(HomeState::opened, opens ? QList<QUrl>{QUrl(downUrl)} : QList<QUrl>());
    }

    // With build 6 installed and release 6 loaded the button only closes the dialog and opens no
    // address. The check asks for the absence of a VersionDialog, not for an empty stack, so
    // anything else on top would be accepted.
    void checkUpdateClosesTheDialog()
    {
        HomeState f;
        f.setInstalled(QStringLiteral("6"));
        f.setRelease(6);
        openVersionDialog(f.page, f.home);
        auto *dialog = f.topDialogAs<VersionDialog>();
        QVERIFY(dialog);
        click(dialog->findChild<QPushButton *>(QStringLiteral("checkUpdateButton")));
        AppFixture::settle();
        QVERIFY(!f.topDialogAs<VersionDialog>());
        QVERIFY(HomeState::opened.isEmpty());
    }

    void versionDialogFollowsTheControllerInPlace()
    {
        HomeState f;
        f.setInstalled(QStringLiteral("5"), QStringLiteral("1.0.0"));
        f.setRelease(std::nullopt);
        openVersionDialog(f.page, f.home);
        // A QPointer turns null when its object is deleted. The checks after the reload therefore
        // fail if the dialog was closed and replaced by a new one instead of changing its body.
        QPointer<VersionDialog> dialog = f.topDialogAs<VersionDialog>();
        QVERIFY(dialog && !dialog->showsNewer());
        f.setRelease(6); // a reload finds a newer release
        AppFixture::settle();
        QVERIFY(dialog && dialog->showsNewer());
        QCOMPARE(labelText(dialog, QStringLiteral("versionTitle")), QStringLiteral("青柚册 v2.0.6"));
        QCOMPARE(dialog->findChildren<QPushButton *>().size(), 1); // the old body is gone
        // Still 2 after the reload, so the update pushed no further route on top of the open
        // dialog.
        QCOMPARE(f.app.nav().depth(), 2);
    }

    // Plays a whole drag by hand: press, one move by (30, 20), release. The dialog must follow the
    // pointer at reduced opacity, then fade back without leaving the place it was dropped at.
    void versionDialogDimsWhileDragged()
    {
        HomeState f;
        openVersionDialog(f.page, f.home);
        auto *dialog = f.topDialogAs<VersionDialog>();
        QVERIFY(dialog);
        const QPoint start = dialog->pos();
        const QPoint grab(dialog->width() / 2, 60); // a free point of the body
        QTest::mousePress(dialog, Qt::LeftButton, {}, grab);
        // In a move event no button changes, hence NoButton, while LeftButton is given as still
        // held, which is what marks the move as a drag. The global position is worked out before
        // the event is sent, while the dialog is still at its starting place.
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)),
                         dialog->mapToGlobal(QPointF(grab + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &move);
        auto *dim = qobject_cast<QGraphicsOpacityEffect *>(dialog->graphicsEffect());
        QVERIFY(dim);
        QCOMPARE(dim->opacity(), VersionDialog::kDraggedOpacity);
        QCOMPARE(dialog->pos(), start + QPoint(30, 20));
        // The point is relative to the dialog, which has already moved by (30, 20), so on the
        // screen it lies (60, 40) from the press. The release must not move the dialog again,
        // which the last check of this test confirms.
        QTest::mouseRelease(dialog, Qt::LeftButton, {}, grab + QPoint(30, 20));
        // Back to full opacity over half a second: stepped by hand, not waited for.
        auto *undim = dialog->findChild<QVariantAnimation *>();
        QVERIFY(undim && undim->state() == QAbstractAnimation::Running);
        // Setting the time updates the animated value at once, so the half-way state can be read
        // without running the event loop.
        undim->setCurrentTime(undim->duration() / 2);
        QVERIFY(dialog->graphicsEffect() && dim->opacity() > 0.8 && dim->opacity() < 1.0);
        undim->setCurrentTime(undim->duration());
        // At the end the effect is taken off the widget, not just left at opacity 1.0. Qt deletes
        // an effect that is removed, so dim must not be used from here on.
        QVERIFY(!dialog->graphicsEffect());
        QCOMPARE(dialog->pos(), start + QPoint(30, 20)); // it stays where it was dropped
    }

    void festivityDialogShowsTheCover()
    {
        HomeState f;
        Festivity festivity;
        festivity.id = 9;
        festivity.type = 3;
        festivity.showDialog = 1;
        // The picture is 800 by 1000 and the dialog is expected at 400 by 500: half the size, with
        // the 4:5 proportion kept.
        festivity.dialogCover = f.servePicture(QStringLiteral("/cdn/fd.png"), QSize(800, 1000));
        openFestivityDialog(f.page, festivity);
        auto *dialog = f.topDialogAs<FestivityDialog>();
        QVERIFY(dialog);
        // The picture arrives through the event loop, so the size is polled for. The dialog's size
        // can be compared only once this holds, because it follows from the picture.
        QTRY_VERIFY(dialog->picture()->isSized());
        AppFixture::settle();
        QCOMPARE(dialog->picture()->size(), QSize(400, 500));
        QCOMPARE(dialog->size(), QSize(400, 500));
        saveScreenshot(f.app.window.get(), QStringLiteral("festivity-dialog"));
        // Centred in the window, close button over the top-right corner.
        const QRect inWindow(dialog->mapTo(f.app.window.get(), QPoint(0, 0)), dialog->size());
        // QRect::center() rounds down, hence the tolerance of one pixel. With a width of 400 the
        // centre is left + 199, so in a window 1000 wide the dialog starts at 300, its centre is
        // 499 and half the window is 500.
        QVERIFY(qAbs(inWindow.center().x() - f.app.window->width() / 2) <= 1);
        const QRect close = dialog->closeButton()->geometry();
        // In a dialog 400 wide this puts the button's right edge within the last 40 pixels and its
        // top within the first 40.
        QVERIFY(close.right() > 360 && close.top() < 40);
        click(dialog->closeButton());
        AppFixture::settle();
        QCOMPARE(f.topDialog(), nullptr);

        // A click on the backdrop closes it too.
        openFestivityDialog(f.page, festivity);
        QVERIFY(f.topDialogAs<FestivityDialog>());
        clickBackdrop(f);
        QCOMPARE(f.topDialog(), nullptr);

        // Without a dialog picture there is nothing to show.
        festivity.dialogCover.reset();
        // The same Festivity opened a dialog twice above, so the missing cover is the only
        // difference, and nothing at all may be put on the stack.
        openFestivityDialog(f.page, festivity);
        QCOMPARE(f.topDialog(), nullptr);
    }

    // The column holds the object name of the widget to click; an empty name stands for a click on
    // the backdrop.
    void paySuccessDialogCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("好的") << "okButton";
        QTest::newRow("close glyph") << "paySuccessClose";
        QTest::newRow("backdrop") << "";
    }
    void paySuccessDialogCloses()
    {
        QFETCH(QString, how);
        HomeState f;
        PaySuccessDialog::open();
        auto *dialog = f.topDialogAs<PaySuccessDialog>();
        QVERIFY(dialog);
        QVERIFY(qobject_cast<MyDragToMoveArea *>(dialog->parentWidget())); // dragging it moves the window
        QVERIFY(dialog->width() <= 340 && dialog->height() <= 500);
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("successMark")));
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        // The label is found by its text, which must match in full; its object name and position
        // do not matter.
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *l) { return l->text() == QStringLiteral("支付成功"); }));
        // One picture is enough for three rows with the same look. It has to be taken before the
        // click below, which closes the dialog.
        if (how.isEmpty())
            saveScreenshot(f.app.window.get(), QStringLiteral("pay-success-dialog"));
        if (how.isEmpty())
            clickBackdrop(f);
        else
            click(dialog->findChild<QWidget *>(how));
        AppFixture::settle();
        QCOMPARE(f.topDialog(), nullptr);
    }

    // Without expand the frame is as tall as its body at the frame's width,
    // wrapped text with all its lines; with expand it takes the whole height.
    void frameHeights_data()
    {
        QTest::addColumn<bool>("expand");
        QTest::newRow("shrinks to the body") << false;
        QTest::newRow("expand fills the height") << true;
    }
    void frameHeights()
    {
        QFETCH(bool, expand);
        HomeState f;
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(20, 20, 20, 20);
        // Forty ideographs without a space. Such text may break between characters, so it wraps at
        // the width the frame leaves: at most 260 of the 300 pixels after two margins of 20.
        QLabel *text = Theme::label(QString(40, QChar(0x5B57)), {.wrap = true}, body);
        column->addWidget(text);
        auto *dialog =
            new CommonDialog({.width = 300, .height = 500, .title = QStringLiteral("标题"), .expand = expand}, body);
        CommonDialog::open(dialog);
        AppFixture::settle();
        QCOMPARE(dialog->width(), 300);
        // Guards the test itself: unless the text needs three lines or more, the height checks
        // below would say nothing about wrapping.
        QVERIFY(text->heightForWidth(text->width()) >= 3 * text->fontMetrics().lineSpacing());
        // The label got the height its text needs at its final width, so no line is cut off.
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
        if (expand) {
            QCOMPARE(dialog->height(), 500);
        } else {
            QVERIFY(dialog->height() < 500);
            // QRect::bottom() is the last row inside the body, so one more gives the distance from
            // the frame's top to the body's end. A frame whose body ends at row 219 must be 220
            // high.
            QCOMPARE(dialog->height(), body->geometry().bottom() + 1); // nothing empty below the body
        }
    }

    // Everything that changes inside a dialog (a batch's count in the title, a
    // photo's badge) repaints the frame and the header under it, while the
    // batch keeps the cores busy: neither may wait for Qt's global pool.
    void frameRepaintsOffTheGlobalPool()
    {
        HomeState f;
        auto *body = new QWidget;
        body->setFixedHeight(300);
        auto *dialog = new CommonDialog({.width = 400, .height = 500, .title = QStringLiteral("标题")}, body);
        CommonDialog::open(dialog);
        AppFixture::settle();
        // The header has no name of its own here and is reached as the direct parent of the title
        // label. A further widget put between the two would make the test paint the wrong one.
        QWidget *header = dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->parentWidget();
        // Each widget's own paint, without its children, in the parts of it
        // that changed: three columns, as when labels side by side change.
        const auto paintOf = [](QWidget *w, bool inParts) {
            QImage out(w->size(), QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::transparent);
            const int third = w->width() / 3;
            QRegion parts;
            // For a frame 400 wide a third is 133, so the parts cover columns 0 to 112, 133 to 245
            // and 266 to 378. The gaps of 20 keep QRegion from merging them into a single
            // rectangle.
            for (int i = 0; i < 3; ++i)
                parts += QRect(i * third, 0, third - 20, w->height());
            // The empty flags switch off both defaults of render(): the window background and the
            // children. What lands in the image is the widget's own paint event, on the
            // transparent fill.
            w->render(&out, QPoint(), inParts ? parts : QRegion(w->rect()), {});
            return out;
        };
        // Declared outside the block because the pictures are made while the pool is held and
        // compared after it has been released.
        QImage frameHeld;
        QImage stripHeld;
        {
            GlobalPoolHeld held;
            // The paint must finish inside this call while the pool is held. A paint that handed
            // its parts to the global pool and waited for them would not get done.
            QVERIFY(held.finishesHere([&] {
                frameHeld = paintOf(dialog, true);
                stripHeld = paintOf(header, true);
            }));
        }
        // The reference pictures are painted in one piece after the pool is free again, so a
        // difference can come only from painting in parts or from the held pool.
        const QImage frame = paintOf(dialog, false);
        const QImage strip = paintOf(header, false);
        const QRect firstColumn(0, 0, dialog->width() / 3 - 20, dialog->height());
        QCOMPARE(frameHeld.copy(firstColumn), frame.copy(firstColumn));
        // firstColumn has the height of the dialog, so it is cut to the header's rectangle before
        // copying. Outside an image copy() would fill in transparent pixels.
        QCOMPARE(stripHeld.copy(firstColumn & header->rect()), strip.copy(firstColumn & header->rect()));
        // The look: a raised surface with a dark outline and clear rounded
        // corners; a header strip rounded at the top only.
        QCOMPARE(QColor(frame.pixel(frame.rect().center())), Theme::surfaceRaised);
        QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
        QVERIFY(QColor(frame.pixel(0, frame.height() / 2)).lightness() < Theme::surfaceRaised.lightness());
        QCOMPARE(strip.pixel(strip.rect().center()), dialog->options().headerColor.rgba());
        QCOMPARE(qAlpha(strip.pixel(0, 0)), 0);
        QCOMPARE(strip.pixel(0, strip.height() - 1), dialog->options().headerColor.rgba());
    }

    // Closing a dialog hands the keyboard focus back to where it was, never on
    // to the next control of the page, which would wear a focus frame.
    void focusGoesBackWhenADialogCloses_data()
    {
        QTest::addColumn<bool>("fieldFocused");
        QTest::newRow("a field had the focus") << true;
        QTest::newRow("nothing had it") << false;
    }
    void focusGoesBackWhenADialogCloses()
    {
        QFETCH(bool, fieldFocused);
        HomeState f;
        f.app.window->activateWindow();
        // Qt reports a focus widget only for the active window, so without this wait the focus
        // checks below could see null for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(f.app.window.get()));
        auto *column = new QVBoxLayout(f.page);
        auto *field = new QLineEdit(f.page);
        auto *link = new TextButton(QStringLiteral("查看"), TextButton::Tone::Accent, f.page);
        column->addWidget(field);
        column->addWidget(link);
        AppFixture::settle(); // shown
        // Activating the window may already have given some widget the focus. The second row has
        // to take it away to start from nothing.
        if (fieldFocused)
            field->setFocus();
        else if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QWidget *before = QApplication::focusWidget();
        // Checks the starting point before the dialog comes into play: the field in one row, null
        // in the other.
        QCOMPARE(before, fieldFocused ? field : nullptr);

        auto *box = new QLineEdit;
        auto *dialog = new CommonDialog({.title = QStringLiteral("标题")}, box);
        const RouteHandle route = CommonDialog::open(dialog);
        // The focus must really move into the dialog. If it stayed on the page, the checks after
        // closing would pass without anything being handed back.
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        click(dialog->findChild<QAbstractButton *>(QStringLiteral("closeButton")));
        AppFixture::settle();
        QVERIFY(!route.isOpen());
        QCOMPARE(QApplication::focusWidget(), before);
        // When a focused widget goes away, Qt moves the focus along the tab order, where the link
        // follows the field. That makes the link the control that would wrongly light up.
        QVERIFY(!link->hasFocus());
    }

    void offScreenContextOpensNothing()
    {
        HomeState f;
        openVersionDialog(&f.offScreen, f.home);
        Festivity festivity;
        // The cover is set on purpose. A festivity without one opens nothing anyway, and this test
        // has to show that the context alone prevents the dialog.
        festivity.dialogCover = QStringLiteral("https://cdn.qingyouce.test/fd.png");
        openFestivityDialog(&f.offScreen, festivity);
        QCOMPARE(f.topDialog(), nullptr);
    }
};

// Supplies main() with a QApplication. The moc output is included after it because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCommonDialogs)
#include "tst_common_dialogs.moc"
