/*
 * Drives the message settings dialog, the binding code dialog and the reminder tips against a fake
 * service, checking that what they show comes from the "/mp/info" reply and not from the click
 * itself. Each test function builds its own MsgFixture, so a data row starts from a fresh window
 * and fresh request counts. The usual path is to set the replies, open a dialog, click, wait for
 * the resulting requests and then compare. Order matters: a reply has to be in place before the
 * action that requests it, and a request count has to be read before the action it measures.
 */
#include "controller/home_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/qr_code.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/home/mp_qr_code.h"
#include "page/widget/home/msg_close_tips.h"
#include "page/widget/home/msg_setting_dialog.h"
#include "ui_home_state.h"
#include "ui_screenshot.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct MsgFixture : HomeState
{
    // Opens the message settings and waits for its first load.
    MsgSettingDialog *openSettings()
    {
        // Read before open(), so requests made earlier cannot satisfy the wait: after 1 earlier
        // load, the wait is for a total of 2.
        const int before = service.count(QStringLiteral("/mp/info"));
        MsgSettingDialog::open();
        auto *dialog = topDialogAs<MsgSettingDialog>();
        // The null check comes first, so without a dialog no time is spent waiting. Callers get
        // nullptr for a missing dialog, a missing request or a service that stays busy, and must
        // check it before use.
        if (!dialog || !service.waitForRequests(QStringLiteral("/mp/info"), before + 1) || !waitForQuiet(&service))
            return nullptr;
        return dialog;
    }
    [[nodiscard]] QStringList bars() const
    {
        QStringList titles;
        for (InfoBar *bar : app.window->findChildren<InfoBar *>())
            titles << bar->title();
        return titles;
    }
};

void click(QWidget *w)
{
    // On null this fails the test but returns from the helper only; the calling test function runs
    // on.
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

class TestMsgSettingDialog : public QObject
{
    Q_OBJECT
private slots:
    void switchShowsTheLoadedBinding_data()
    {
        QTest::addColumn<qint64>("msgOpen"); // -1: not bound ("/mp/info" fails)
        QTest::addColumn<bool>("on");
        QTest::newRow("not bound") << qint64(-1) << false;
        QTest::newRow("bound, off") << qint64(0) << false;
        QTest::newRow("bound, on") << qint64(1) << true;
        // Only 1 counts as on; another non-zero value such as 2 must not be read as true.
        QTest::newRow("bound, odd value") << qint64(2) << false;
    }
    void switchShowsTheLoadedBinding()
    {
        QFETCH(qint64, msgOpen);
        QFETCH(bool, on);
        MsgFixture f;
        // The column holds a plain number, so -1 becomes nullopt here, while 0 stays a bound
        // account with reminders off.
        f.setMp(msgOpen < 0 ? std::nullopt : std::optional<qint64>(msgOpen));
        MsgSettingDialog *dialog = f.openSettings();
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->msgSwitch()->isChecked(), on);
        auto *frame = f.topDialogAs<CommonDialog>();
        QCOMPARE(frame->options().title, QStringLiteral("消息设置"));
        // At most 528 x 500, and no taller than its body: nothing empty below.
        QCOMPARE(frame->width(), 528);
        QVERIFY(frame->height() < 500);
        // QRect::bottom() is top + height - 1, hence the + 1: a body at y 50 with height 300 has
        // bottom() 349 and fills a frame of 350.
        QCOMPARE(frame->height(), dialog->geometry().bottom() + 1);
    }

    void switchingOnWhileNotBoundShowsTheBindingCode_data()
    {
        QTest::addColumn<qint64>("afterScan"); // what "/mp/info" says once the code closes; -1: still not bound
        QTest::addColumn<bool>("on");
        QTest::newRow("still not bound") << qint64(-1) << false;
        QTest::newRow("bound, reminders off") << qint64(0) << false;
        QTest::newRow("bound, reminders on") << qint64(1) << true;
    }
    void switchingOnWhileNotBoundShowsTheBindingCode()
    {
        QFETCH(qint64, afterScan);
        QFETCH(bool, on);
        MsgFixture f;
        f.setMp(std::nullopt);
        f.service.on("GET", QStringLiteral("/mp/qr/bind"),
                     FakeService::ok(QStringLiteral("https://mp.weixin.test/bind?scene=10086")));
        MsgSettingDialog *dialog = f.openSettings();
        QVERIFY(dialog);
        click(dialog->msgSwitch());
        auto *qr = f.topDialogAs<MpQrCode>();
        QVERIFY(qr);
        QVERIFY(!dialog->msgSwitch()->isChecked()); // never flips on the click alone
        auto *frame = f.topDialogAs<CommonDialog>();
        QCOMPARE(frame->options().title, QStringLiteral("绑定公众号"));
        QCOMPARE(frame->size(), QSize(415, 450));
        // The address arrives with a later reply, so this one polls. Once it holds, the optional
        // has a value and the next checks can dereference it and compare without waiting.
        QTRY_COMPARE(qr->url(), std::optional<QString>(QStringLiteral("https://mp.weixin.test/bind?scene=10086")));
        QCOMPARE(qr->findChild<QrCodeView *>()->text(), *qr->url());
        QVERIFY(!qr->findChild<ProgressRing *>()->isVisible());
        if (afterScan == 1)
            saveScreenshot(f.app.window.get(), QStringLiteral("mp-qr-code"));

        // The user scans and closes the code with the header's button.
        f.setMp(afterScan < 0 ? std::nullopt : std::optional<qint64>(afterScan));
        // The new binding state is already set, because closing the code triggers the load that
        // reads it.
        const int loads = f.service.count(QStringLiteral("/mp/info"));
        click(frame->findChild<QAbstractButton *>(QStringLiteral("closeButton")));
        QVERIFY(f.topDialogAs<MsgSettingDialog>() == dialog);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/mp/info"), loads + 1));
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(dialog->msgSwitch()->isChecked(), on);
        // Binding is not the same as turning reminders on: in the row with 0 after the scan, the
        // switch stays off and no open request follows from the earlier click.
        QCOMPARE(f.service.count(QStringLiteral("/mp/msg/open")), 0);
    }

    void switchingAsksTheServiceAndFollowsTheReload_data()
    {
        // The refused rows repeat the old value in "after", and an empty "bar" stands for no info
        // bar at all.
        QTest::addColumn<qint64>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << qint64(0) << "/mp/msg/open" << true << qint64(1) << "已开启" << true;
        QTest::newRow("on refused") << qint64(0) << "/mp/msg/open" << false << qint64(0) << "" << false;
        QTest::newRow("off") << qint64(1) << "/mp/msg/close" << true << qint64(0) << "已关闭" << false;
        QTest::newRow("off refused") << qint64(1) << "/mp/msg/close" << false << qint64(1) << "" << true;
    }
    void switchingAsksTheServiceAndFollowsTheReload()
    {
        QFETCH(qint64, before);
        QFETCH(QString, path);
        QFETCH(bool, answer);
        QFETCH(qint64, after);
        QFETCH(QString, bar);
        QFETCH(bool, on);
        MsgFixture f;
        f.setMp(before);
        MsgSettingDialog *dialog = f.openSettings();
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->msgSwitch()->isChecked(), before == 1);
        f.service.on("GET", path,
                     answer ? FakeService::ok(true)
                            : FakeService::envelope(QStringLiteral("9001"), QStringLiteral("失败")));
        // Set before the click, so the reload that follows the switch request finds the new value.
        f.mpJson = QJsonObject{{QStringLiteral("msgOpen"), after}};
        const int loads = f.service.count(QStringLiteral("/mp/info"));
        click(dialog->msgSwitch());
        QCOMPARE(dialog->msgSwitch()->isChecked(), before == 1); // no flip before the service answers
        QVERIFY(f.service.waitForRequests(path, 1));
        if (answer) {
            QVERIFY(f.service.waitForRequests(QStringLiteral("/mp/info"), loads + 1));
            // Compares the whole list, so a second bar would fail as well as a wrong title.
            QTRY_COMPARE(f.bars(), QStringList{bar});
        } else {
            // A missing bar proves something only when no request is still pending, so the service
            // has to go quiet first.
            QVERIFY(waitForQuiet(&f.service));
            QCOMPARE(f.bars(), QStringList());
            // Only the home controller's own reload, which follows every switch.
            QCOMPARE(f.service.count(QStringLiteral("/mp/info")), loads + 1);
        }
        // Polls because the accepted branch waited for the reload to be requested, not for its
        // reply to reach the switch.
        QTRY_COMPARE(dialog->msgSwitch()->isChecked(), on);
        QCOMPARE(f.topDialogAs<MsgSettingDialog>(), dialog); // no binding code when bound
        // currentDataTag() returns a char pointer; the QByteArray makes this compare the text and
        // not the addresses.
        if (QTest::currentDataTag() == QByteArray("on"))
            saveScreenshot(f.app.window.get(), QStringLiteral("msg-setting-dialog"));
    }

    void closingWhileLoadingDropsTheReplies()
    {
        MsgFixture f;
        f.service.on("GET", QStringLiteral("/mp/qr/bind"),
                     FakeService::held(FakeService::ok(QStringLiteral("https://mp.test/x"))));
        MpQrCode::open();
        // QPointer turns null when its object is destroyed, which lets the check after closing
        // prove the deletion without touching freed memory.
        QPointer<MpQrCode> qr = f.topDialogAs<MpQrCode>();
        QVERIFY(qr);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/mp/qr/bind"), 1));
        QVERIFY(qr->findChild<ProgressRing *>()->isVisible()); // the ring while nothing is there
        CommonDialog::closeOf(qr);
        AppFixture::settle();
        QVERIFY(!qr);
        // Released only after the dialog is gone, so the reply arrives with its receiver already
        // destroyed.
        QVERIFY(f.service.release(QStringLiteral("/mp/qr/bind")));
        QVERIFY(waitForQuiet(&f.service)); // the reply lands on nothing
        QCOMPARE(f.topDialog(), nullptr);
    }

    void failedCodeKeepsTheRing()
    {
        MsgFixture f;
        f.service.on("GET", QStringLiteral("/mp/qr/bind"), FakeService::status(500));
        MpQrCode::open();
        auto *qr = f.topDialogAs<MpQrCode>();
        QVERIFY(f.service.waitForRequests(QStringLiteral("/mp/qr/bind"), 1));
        QVERIFY(waitForQuiet(&f.service));
        // A failed request leaves the same state as a pending one: no address, a visible ring and
        // an empty code.
        QVERIFY(!qr->url());
        QVERIFY(qr->findChild<ProgressRing *>()->isVisible());
        QVERIFY(qr->findChild<QrCodeView *>()->matrix().isEmpty());
    }

    void tipsFollowTheBinding()
    {
        MsgFixture f;
        auto *column = new QVBoxLayout(f.page);
        // Made without a parent and placed later, as dialogs build their content.
        auto *tips = new MsgCloseTips(QStringLiteral("您未开启消息提醒，无法及时收到客户预约提醒！"));
        // A widget without a parent is a window, so showing itself now would pop it up on the
        // desktop.
        QVERIFY(!tips->isWindow() || !tips->isVisible());
        column->addWidget(tips);
        column->addStretch(1);
        // A layout shows an added widget through a queued call, and leaves one alone that was
        // hidden explicitly, so visibility is read after the event loop has run.
        AppFixture::settle();
        QVERIFY(tips->isVisible()); // not loaded yet: warn
        QVERIFY(tips->tip().contains(QStringLiteral("预约提醒")));

        f.setMp(1);
        // No settling here: the tips must have reacted by the time setMp() returns.
        QVERIFY(!tips->isVisible());
        f.setMp(0);
        QVERIFY(tips->isVisible());
        f.setMp(std::nullopt);
        QVERIFY(tips->isVisible());

        // Placed while reminders are on: it stays hidden.
        f.setMp(1);
        auto *late = new MsgCloseTips(QStringLiteral("您未开启消息提醒，无法及时收到档期提醒！"));
        column->addWidget(late);
        AppFixture::settle();
        QVERIFY(!late->isVisible());
        // Being placed gives it a parent, so it is hidden by the reminder state and not for want
        // of a place.
        QVERIFY(!late->isWindow());

        // Made while on, turned off before it is placed: it shows once placed, never as a window.
        auto *early = new MsgCloseTips(QStringLiteral("您未开启消息提醒，无法及时收到客户提交选片的提醒！"));
        f.setMp(0);
        QVERIFY(!early->isVisible());
        column->addWidget(early);
        AppFixture::settle();
        QVERIFY(early->isVisible());
        // The tips hidden since their placement also follow the change to 0.
        QVERIFY(late->isVisible());

        f.setMp(0);
        saveScreenshot(f.page, QStringLiteral("msg-close-tips"));
        click(tips->findChild<QAbstractButton *>(QStringLiteral("msgCloseTipsLink")));
        auto *settings = f.topDialogAs<MsgSettingDialog>();
        QVERIFY(settings);
        QTRY_VERIFY(settings->mp()); // its load has landed
    }
};

// Supplies main(). The .moc include below is needed because the Q_OBJECT class is defined in a
// .cpp and not in a header.
QTEST_MAIN(TestMsgSettingDialog)
#include "tst_msg_setting_dialog.moc"
