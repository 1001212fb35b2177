/*
 * Drives the sign-in page end to end: each test but mobileRule builds its own LoginFixture, which
 * starts a fake service, shows the window and starts the app, then works the page with typed text
 * and clicks. The results are read from several sides: the requests the service received, the info
 * bars and button texts on the page, the route on the navigator, and what the key-value store
 * holds. Replies can be held and released, and time moves by advancing the fixture's clock, so
 * states such as sending, counting, shaking and saving can be looked at while they last. The
 * store, token protector, session, controller registry and URL handler are reached through
 * process-wide access points, so a test that redirects the key file or the URL handler sets it
 * back at its end.
 */
#include "controller/controller_registry.h"
#include "controller/login_controller.h"
#include "fake_service.h"
#include "global_pool_held.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "page/login_page.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/login/login_form.h"
#include "page/widget/login/login_left.h"
#include "page/widget/login/not_pre_dialog.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "platform/url_opener.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "service/session.h"
#include "ui_app_fixture.h"
#include "ui_screenshot.h"
#include "ui_user.h"
#include "utils/common_util.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The sign-in path below is a prefix of this one, so prepared replies and request counts have to
// be told apart by the whole path.
const QString kCodePath = QStringLiteral("/login/code/get");
const QString kLoginPath = QStringLiteral("/login/code");
// Eleven digits with a 3 in second place, so it passes the number rule; tests use it where the
// number must not be what stops a request.
const QString kMobile = QStringLiteral("13800138000");

// A dusk landscape standing in for the CDN's sign-in picture.
QByteArray landscapeJpeg()
{
    // Twice the 640x720 that the picture gets on the page, so scaling keeps the proportions and
    // cuts nothing. QImage leaves new pixels uninitialised; the sky fill below covers them all.
    // Nothing here is random, so layoutAndScreenshot can call this twice, once for the reply and
    // once for the expected colours.
    QImage img(1280, 1440, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, img.height());
    sky.setColorAt(0, QColor(0x1B, 0x26, 0x4F));
    sky.setColorAt(0.45, QColor(0x8A, 0x4F, 0x7D));
    sky.setColorAt(0.7, QColor(0xF2, 0x9E, 0x6B));
    sky.setColorAt(1, QColor(0xF7, 0xC5, 0x8B));
    p.fillRect(img.rect(), sky);
    // The last colour stop is fully transparent and a gradient's end colour carries on past its
    // radius, so filling the whole image with it changes nothing beyond 260 pixels from the
    // centre.
    QRadialGradient sun(QPointF(820, 900), 260);
    sun.setColorAt(0, QColor(0xFF, 0xF1, 0xC9));
    sun.setColorAt(0.25, QColor(0xFF, 0xD5, 0x8F, 200));
    sun.setColorAt(1, QColor(0xFF, 0xD5, 0x8F, 0));
    p.fillRect(img.rect(), sun);
    const QColor hills[] = {QColor(0x5A, 0x3D, 0x5C), QColor(0x35, 0x26, 0x40), QColor(0x1A, 0x14, 0x24)};
    // Layers go from far to near, each base 140 lower (980, 1120, 1260) and each painted over the
    // one before, so the darkest hill ends up in front.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath path;
        const int base = 980 + layer * 140;
        path.moveTo(0, img.height());
        // 1280 is a multiple of 20, so the last point falls exactly on the right edge and the
        // closing line to the bottom corner is vertical. Another width would need that edge point
        // added.
        for (int x = 0; x <= img.width(); x += 20) {
            // The two waves move the ridge at most 90 + 40 = 130 pixels from its base, so the
            // first layer stays between 850 and 1110. The layer number changes both the wavelength
            // and the phase, which keeps the ridges from running parallel.
            const double y =
                base - 90 * std::sin(x / (170.0 + 60 * layer) + layer * 1.7) - 40 * std::sin(x / 57.0 + layer);
            path.lineTo(x, y);
        }
        path.lineTo(img.width(), img.height());
        p.fillPath(path, hills[layer]);
    }
    // The painter has to let go of the image before it is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 85);
    return bytes;
}

// The started window on the sign-in page, over a fake service.
struct LoginFixture
{
    // Declared before the service, so it is built first and destroyed last: the window and app
    // outlive the fake service when a test ends.
    AppFixture f;
    FakeService service;

    LoginFixture()
    {
        // The service must be listening before useService points the environment at it, and both
        // must come before the app starts, since the first page already asks for its picture.
        // Without a service no test means anything, so qFatal ends the whole run.
        if (!service.start())
            qFatal("fake service did not start");
        f.env.useService(service);
        f.window->show();
        f.app->start();
    }

    // Looks the page up afresh on each call, so it stays right after a navigation or a rebuilt
    // window. It is null when another page is current; form() passes that on, but controller() and
    // the helpers below dereference the form and may only be used on the sign-in page.
    [[nodiscard]] LoginPage *page() const { return qobject_cast<LoginPage *>(f.nav().currentPage()); }
    [[nodiscard]] LoginForm *form() const { return page() ? page()->form() : nullptr; }
    [[nodiscard]] LoginController *controller() const { return form()->controller(); }

    // Sets both boxes at once, so leaving out the code also empties the code box. This goes
    // through setText and not through key presses; tests about typing send keys instead.
    void fill(const QString &mobile, const QString &code = {}) const
    {
        form()->mobileEdit()->setText(mobile);
        form()->codeEdit()->setText(code);
    }
    void pressCode() const { QTest::mouseClick(form()->codeButton(), Qt::LeftButton); }
    void pressLogin() const { QTest::mouseClick(form()->loginButton(), Qt::LeftButton); }

    [[nodiscard]] QStringList bars() const
    {
        QStringList titles;
        // Only visible bars count, so a bar that is hidden but not yet deleted does not appear in
        // the list. Tests compare the whole list, which also catches a second, unexpected bar.
        for (InfoBar *bar : f.window->findChildren<InfoBar *>()) {
            if (bar->isVisible())
                titles << bar->title();
        }
        return titles;
    }
    [[nodiscard]] NotPreDialog *notice() const
    {
        // Searches only the topmost route, so a notice lying under another route is not found.
        // Null means no notice is on top.
        Route *top = f.nav().top();
        return top && top->widget() ? top->widget()->findChild<NotPreDialog *>() : nullptr;
    }
    [[nodiscard]] QString codeButtonText() const { return form()->codeButton()->text(); }
};

// Kept at file scope because the handler is a plain function with no object to write into; a test
// clears the list before it installs the handler.
QList<QUrl> g_opened;
bool recordOpen(const QUrl &url)
{
    g_opened << url;
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. Because the fixture is a local of the test
// body, each row gets a new window and service.
class TestLoginPage : public QObject
{
    Q_OBJECT
private slots:
    void mobileRule_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("valid");
        // Builds one row for each allowed second digit, 3 to 9: "1", the digit and nine more make
        // eleven. For 3 that gives 13800138000. The rows after the loop each break one part of the
        // rule: second digit, length, first digit, or digits only.
        for (int second = 3; second <= 9; ++second)
            QTest::addRow("1%d…", second)
                << QStringLiteral("1") + QString::number(second) + QStringLiteral("800138000") << true;
        QTest::newRow("12…") << QStringLiteral("12800138000") << false;
        QTest::newRow("10…") << QStringLiteral("10800138000") << false;
        QTest::newRow("ten digits") << QStringLiteral("1380013800") << false;
        QTest::newRow("twelve digits") << QStringLiteral("138001380001") << false;
        QTest::newRow("not a 1 first") << QStringLiteral("23800138000") << false;
        // Eleven characters long with the spaces but only nine digits, so a check on length alone
        // would let it through.
        QTest::newRow("spaces") << QStringLiteral("138 0013 800") << false;
    }
    void mobileRule()
    {
        QFETCH(QString, mobile);
        QFETCH(bool, valid);
        QCOMPARE(LoginController::isValidMobile(mobile), valid);
    }

    void boxesTakeDigitsOnly()
    {
        LoginFixture t;
        QLineEdit *mobile = t.form()->mobileEdit();
        mobile->setFocus();
        QTest::keyClicks(mobile, QStringLiteral("13a8b0013"));
        // keyClicks turns each character into Latin-1, which has no full-width digits, so this one
        // is sent as a hand-made event with the digit as its text. Unicode counts it as a digit,
        // so a filter built on QChar::isDigit would wrongly accept it.
        QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("８")); // a full-width digit
        QCoreApplication::sendEvent(mobile, &wide);
        // The earlier keys left 1380013, seven digits. The first four here complete the eleven,
        // and the three nines must bounce off the full box.
        QTest::keyClicks(mobile, QStringLiteral("8000999"));
        QCOMPARE(mobile->text(), QStringLiteral("13800138000")); // letters refused, the 12th digit too
        QCOMPARE(t.controller()->mobileText(), mobile->text());
        // A pasted text with anything but digits is refused whole.
        mobile->clear();
        // insert() adds text at the cursor and validates the result as a paste does. The box is
        // cleared first, because a full one would refuse the text for its length and prove nothing
        // about the spaces.
        mobile->insert(QStringLiteral("138 0013 8000"));
        QCOMPARE(mobile->text(), QString());
        mobile->insert(QStringLiteral("13800138000"));
        QCOMPARE(mobile->text(), QStringLiteral("13800138000"));
        QLineEdit *code = t.form()->codeEdit();
        code->setFocus();
        // Without the x there are seven digits; the box stops at six, so the last 7 is dropped.
        QTest::keyClicks(code, QStringLiteral("12x34567"));
        QCOMPARE(code->text(), QStringLiteral("123456"));
    }

    void codeRequestChecksTheNumberFirst_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("message");
        // An empty box gets its own message, different from that for a malformed number, so the
        // empty check has to come before the pattern check.
        QTest::newRow("empty") << QString() << QStringLiteral("请填写手机号码");
        QTest::newRow("starts with 12") << QStringLiteral("12800138000") << QStringLiteral("无效的手机号码");
        QTest::newRow("ten digits") << QStringLiteral("1380013800") << QStringLiteral("无效的手机号码");
    }
    void codeRequestChecksTheNumberFirst()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, message);
        LoginFixture t;
        t.fill(mobile);
        t.pressCode();
        AppFixture::settle();
        QCOMPARE(t.bars(), QStringList{message});
        QCOMPARE(t.service.count(kCodePath), 0);
        // A refused number must not be remembered either: the last number is stored only once it
        // has passed the check.
        QVERIFY(!KvStore::instance().contains(LoginController::kLastMobileKey));
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));
    }

    void countdownRunsSixtyToZero()
    {
        LoginFixture t;
        // Holding the reply keeps the controller in its sending state long enough to read the
        // button. It is set for one request only, so the second request at the end of the test is
        // not held by it.
        t.service.once("POST", kCodePath, FakeService::held(FakeService::ok()));
        t.fill(kMobile);
        t.pressCode();
        QVERIFY(t.service.waitForRequests(kCodePath, 1));
        QCOMPARE(t.codeButtonText(), QStringLiteral("发送中"));
        QCOMPARE(t.service.requests(kCodePath).first().json().value(QStringLiteral("mobileNum")).toString(), kMobile);
        QVERIFY(t.service.release(kCodePath));
        // The countdown starts with the successful answer and not with the press, so the test
        // waits for it before moving the clock.
        QVERIFY(spinUntil([&] { return t.controller()->isCounting(); }));
        QCOMPARE(t.codeButtonText(), QStringLiteral("60秒后获取"));

        t.f.clock.advance(1s);
        QCOMPARE(t.codeButtonText(), QStringLiteral("59秒后获取"));
        // Steps add up from the moment counting began: 1 s shows 59, 1 + 29 = 30 s shows 30, 60 s
        // shows 0, and only the 61st second brings the plain text back. Zero is thus shown for a
        // full second.
        t.f.clock.advance(29s);
        QCOMPARE(t.codeButtonText(), QStringLiteral("30秒后获取"));
        // Pressing while it counts only stores the (new) number.
        const QString other = QStringLiteral("19912345678");
        t.fill(other);
        t.pressCode();
        AppFixture::settle();
        // Still one request: the press took the path that stores the number but sends nothing, and
        // it left the remaining seconds as they were.
        QCOMPARE(t.service.count(kCodePath), 1);
        QCOMPARE(KvStore::instance().text(LoginController::kLastMobileKey), other);
        QCOMPARE(t.codeButtonText(), QStringLiteral("30秒后获取"));

        t.f.clock.advance(30s);
        QCOMPARE(t.codeButtonText(), QStringLiteral("0秒后获取"));
        t.f.clock.advance(1s); // 61 s after the code was sent
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));
        QVERIFY(!t.controller()->isCounting());
        // The counter is reset when it ends and does not stay at zero, so the next countdown
        // starts from the full value. The further 5 s show that no tick is left running.
        QCOMPARE(t.controller()->seconds(), LoginController::kCountdownSeconds);
        t.f.clock.advance(5s);
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));

        // A new request is possible again.
        t.pressCode();
        QVERIFY(t.service.waitForRequests(kCodePath, 2));
    }

    void codeRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QString>("bar");
        // The service sends the same message text in both rows. For 0007 the dialog takes the
        // place of the bar, so that text must not show; the other code puts the text in a bar and
        // opens no dialog.
        QTest::newRow("0007 closed test") << QStringLiteral("0007") << true << QString();
        QTest::newRow("other refusal") << QStringLiteral("0002") << false << QStringLiteral("手机号码格式不正确");
    }
    void codeRefusals()
    {
        QFETCH(QString, code);
        QFETCH(bool, notice);
        QFETCH(QString, bar);
        LoginFixture t;
        t.service.on("POST", kCodePath, FakeService::envelope(code, QStringLiteral("手机号码格式不正确")));
        t.fill(QStringLiteral("17012345678"));
        t.pressCode();
        QVERIFY(spinUntil([&] { return !t.controller()->isSending(); }));
        AppFixture::settle();
        QCOMPARE(t.notice() != nullptr, notice);
        QCOMPARE(t.bars(), bar.isEmpty() ? QStringList() : QStringList{bar});
        QVERIFY(!t.controller()->isCounting());
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));
        // Had the refusal started a countdown by mistake, two seconds would show up in the
        // button's text.
        t.f.clock.advance(2s);
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));
        // The number is stored although the service refused it: remembering it depends on the
        // local check and not on the reply.
        QCOMPARE(KvStore::instance().text(LoginController::kLastMobileKey), QStringLiteral("17012345678"));
    }

    // A code request that gets no answer (the connection dropped, or nothing
    // at all) is said on the page, and the button offers a new code; the
    // request is not sent again behind the photographer's back.
    void aCodeRequestWithoutAnswerIsSaid_data()
    {
        QTest::addColumn<bool>("dropped"); // else no reply at all
        QTest::newRow("connection dropped") << true;
        QTest::newRow("no reply") << false;
    }
    void aCodeRequestWithoutAnswerIsSaid()
    {
        QFETCH(bool, dropped);
        LoginFixture t;
        // Set with on() and not once(), so a repeated request would meet the same failure and show
        // up in the count at the end.
        t.service.on("POST", kCodePath, dropped ? FakeService::hangUp() : FakeService::silence());
        User::typeInto(t.form()->mobileEdit(), kMobile);
        QVERIFY(User::click(t.form()->codeButton()));
        QVERIFY(t.service.waitForRequests(kCodePath, 1));
        if (!dropped) {
            // Waits until at most the unanswered code request is open, so that other traffic, such
            // as the page's picture, is finished before the clock jumps by a whole time-out and
            // cannot fail along with it.
            QVERIFY(spinUntil([] { return HttpClient::openExchanges() <= 1; }));
            // Nothing moves for the idle time-out; the bar the failure brings
            // then stands its own two seconds, not cut short by a longer step.
            t.f.clock.advance(HttpClient::kTimeout);
        }
        QVERIFY(spinUntil([&] { return !t.bars().isEmpty(); }));
        AppFixture::settle();
        QCOMPARE(t.bars(), QStringList{QStringLiteral("网络不佳")});
        QVERIFY(!t.controller()->isSending() && !t.controller()->isCounting());
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));
        // Still one request after the failure, which proves that neither the client nor the
        // controller tried again.
        QCOMPARE(t.service.count(kCodePath), 1);
    }

    void closedTestNotice()
    {
        LoginFixture t;
        // Opened directly, without a code request; codeRefusals covers the way there from a 0007
        // reply.
        NotPreDialog::open();
        NotPreDialog *dialog = t.notice();
        QVERIFY(dialog);
        AppFixture::settle();
        QVERIFY(dialog->width() <= NotPreDialog::kMaxWidth);
        QStringList texts;
        for (QLabel *l : dialog->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("青柚册目前尚在内测阶段，仅预约成功的用户可以登录。")));
        QVERIFY(texts.contains(QStringLiteral("没有来得及预约的摄影狮们，敬请期待公测呀~")));
        // A page-mode bar: only the close button, beside a strip that drags the window.
        QVERIFY(dialog->findChild<MyMoveWindow *>());
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("minimizeButton")));
        saveScreenshot(t.f.window.get(), QStringLiteral("login_not_pre"));

        auto *close = dialog->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        AppFixture::settle();
        // Depth 1 means only the sign-in page is left on the navigator, so the notice was a route
        // of its own and closing it removed just that route.
        QCOMPARE(t.f.nav().depth(), 1);
        QVERIFY(t.f.window->isVisible()); // the bar closed the notice, not the window

        // The first notice is gone, so a second is opened to try the other way out; both buttons
        // must lead back to the same state.
        NotPreDialog::open();
        auto *ok = t.notice()->findChild<FilledButton *>(QStringLiteral("notPreOkButton"));
        QCOMPARE(ok->text(), QStringLiteral("好吧，那我再等等"));
        QTest::mouseClick(ok, Qt::LeftButton);
        AppFixture::settle();
        QCOMPARE(t.f.nav().depth(), 1);
    }

    void signInChecksBeforeSending_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << QString() << QStringLiteral("123456") << QStringLiteral("请填写手机号码");
        QTest::newRow("bad number") << QStringLiteral("10800138000") << QStringLiteral("123456")
                                    << QStringLiteral("无效的手机号码");
        QTest::newRow("no code") << kMobile << QString() << QStringLiteral("请填写验证码");
    }
    void signInChecksBeforeSending()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, code);
        QFETCH(QString, message);
        LoginFixture t;
        // The agreement is ticked in each row so that only the number or the code can stop the
        // sign-in; otherwise the shake for a missing tick could be the cause.
        t.form()->agreeBox()->click();
        t.fill(mobile, code);
        t.pressLogin();
        AppFixture::settle();
        QCOMPARE(t.bars(), QStringList{message});
        QCOMPARE(t.service.count(kLoginPath), 0);
        QVERIFY(!t.controller()->isShaking());
    }

    void signInWithoutTickShakes()
    {
        LoginFixture t;
        t.fill(kMobile, QStringLiteral("123456"));
        QVERIFY(!t.form()->agreeBox()->isChecked());
        QWidget *row = t.form()->agreementRow();
        QWidget *slot = t.form()->agreementSlot();
        // The row moves inside its slot, and the distance between their x positions is the shake's
        // offset. Measuring against the slot keeps the test free of where the form happens to sit.
        QCOMPARE(row->x(), slot->x());
        t.pressLogin();
        AppFixture::settle();
        QVERIFY(t.controller()->isShaking());
        // 32 ms being t = 0.064 makes the whole shake 500 ms long, with four full swings. At this
        // point 8πt is about 1.61 and the sine 0.999, which gives the full 10 pixels to the right.
        t.f.clock.advance(32ms); // t = 0.064: sin(8πt) ≈ 1
        QCOMPARE(row->x() - slot->x(), 10);
        // Now 96 ms in: 8πt is about 4.83 and the sine -0.994, so about -9.94, which reads as -10
        // once rounded to whole pixels.
        t.f.clock.advance(64ms); // t = 0.192: the swing to the other side
        QCOMPARE(row->x() - slot->x(), -10);
        // Brings the total to 596 ms, past the end. The row must land exactly on its slot, or each
        // shake would leave it a little off.
        t.f.clock.advance(500ms);
        QVERIFY(!t.controller()->isShaking());
        QCOMPARE(t.controller()->shakeValue(), 0.0);
        QCOMPARE(row->x(), slot->x());
        QCOMPARE(t.bars(), QStringList()); // no message
        QCOMPARE(t.service.count(kLoginPath), 0);
        QCOMPARE(t.f.nav().currentLocation(), QStringLiteral("/login"));
    }

    void signInStoresThePhotographer()
    {
        LoginFixture t;
        QJsonObject photog = SampleJson::photog();
        // The reply carries a password on purpose, so the checks on the store below can prove that
        // it is dropped before saving.
        photog.insert(QStringLiteral("password"), QStringLiteral("secret-pw"));
        // The reply is held so that the busy state can be seen and a second press tried while the
        // first request is still out.
        t.service.once("POST", kLoginPath, FakeService::held(FakeService::ok(photog)));
        t.service.on("GET", QStringLiteral("/photog/info"),
                     FakeService::ok(SampleJson::photog())); // the home page's load
        t.fill(kMobile, QStringLiteral("012345"));
        t.form()->agreeBox()->click();
        QVERIFY(t.controller()->isAgreed());
        t.pressLogin();
        QVERIFY(t.service.waitForRequests(kLoginPath, 1));
        const QJsonObject body = t.service.requests(kLoginPath).first().json();
        QCOMPARE(body.value(QStringLiteral("mobileNum")).toString(), kMobile);
        // The leading zero matters: the code has to travel as a JSON string. As a number it would
        // lose the zero, and toString() on a JSON number gives an empty string.
        QCOMPARE(body.value(QStringLiteral("code")).toString(), QStringLiteral("012345"));
        // Busy: the ring shows and a second press sends nothing.
        QVERIFY(t.form()->loginRing()->isVisible());
        t.pressLogin();
        AppFixture::settle();
        QCOMPARE(t.service.count(kLoginPath), 1);

        QVERIFY(t.service.release(kLoginPath));
        QVERIFY(spinUntil([&] { return t.f.nav().currentLocation() == QStringLiteral("/"); }));
        // Depth 1 on the home page: sign-in replaced the login page, so there is no going back to
        // it.
        QCOMPARE(t.f.nav().depth(), 1);
        const auto stored = CommonUtil::getLocalPhotog();
        QVERIFY(stored);
        QCOMPARE(stored->id, 10086);
        // Read through getLocalPhotog the token is the plain "tok", while the raw store entry
        // below must hold something else. Together the two checks show that it is protected on the
        // way in and restored on the way out.
        QCOMPARE(stored->sessionToken.value_or(QString()), QStringLiteral("tok"));
        const QJsonObject raw = KvStore::instance().value(CommonUtil::kPhotogKey).toObject();
        QVERIFY(!raw.contains(QStringLiteral("password")));
        QVERIFY(raw.value(QStringLiteral("sessionToken")).toString() != QStringLiteral("tok"));
        // Searches the whole serialised record, so the password is also found if it hides under
        // another key or inside a nested object.
        QVERIFY(!QString::fromUtf8(QJsonDocument(raw).toJson()).contains(QStringLiteral("secret-pw")));
        AppFixture::settle();
        QVERIFY(!ControllerRegistry::instance().isRegistered<LoginController>()); // went with the form
    }

    void signInFailures_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("brokenStore");
        QTest::addColumn<QString>("message");
        // Undefined and not null: it stands for a reply without any record, the first of two ways
        // in which a 0000 reply can still fail; the second is a record whose id is text.
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("refused") << QStringLiteral("0003") << none << false << QStringLiteral("验证码错误");
        QTest::newRow("0000 without a record")
            << QStringLiteral("0000") << none << false << QStringLiteral("登录失败，请重试");
        QTest::newRow("0000 with an unreadable record")
            << QStringLiteral("0000") << QJsonValue(QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}) << false
            << QStringLiteral("登录失败，请重试");
        QTest::newRow("store cannot save") << QStringLiteral("0000") << QJsonValue(SampleJson::photog()) << true
                                           << QStringLiteral("登录信息保存失败，请重试");
    }
    void signInFailures()
    {
        QFETCH(QString, code);
        QFETCH(QJsonValue, data);
        QFETCH(bool, brokenStore);
        QFETCH(QString, message);
        LoginFixture t;
        // The key file is set to a folder, and a folder cannot be opened as a file, so protecting
        // the token fails even where permissions would not stop it.
        if (brokenStore) // a key file that cannot be read or written: nothing can be protected
            TokenProtector::instance().setKeyFile(t.f.env.configDir());
        // The same message goes out in all rows but may show only for 0003. With 0000 the service
        // reports success, so the page has to use its own text for a missing record or a failed
        // save.
        t.service.on("POST", kLoginPath, FakeService::envelope(code, QStringLiteral("验证码错误"), data));
        t.fill(kMobile, QStringLiteral("012345"));
        t.form()->agreeBox()->click();
        t.pressLogin();
        QVERIFY(t.service.waitForRequests(kLoginPath, 1));
        QVERIFY(spinUntil([&] { return !t.controller()->isLoggingIn(); }));
        AppFixture::settle();
        QCOMPARE(t.bars(), QStringList{message});
        // However the sign-in failed, no record may stay behind, or the next start could take the
        // user for signed in.
        QVERIFY(!KvStore::instance().contains(CommonUtil::kPhotogKey));
        QCOMPARE(t.f.nav().currentLocation(), QStringLiteral("/login"));
        QVERIFY(!t.form()->loginRing()->isVisible());
        // The protector is shared by the whole process, so its key file is put back for the tests
        // that follow.
        TokenProtector::instance().setKeyFile(t.f.env.path(QStringLiteral("secret.key")));
    }

    // A configuration folder the program cannot write (here: made read-only
    // after an earlier start left its key there): the service signs in, the
    // sign-in cannot be kept, and the page says so, naming the folder,
    // instead of doing nothing.
    void aSignInThatCannotBeKeptNamesTheFolder()
    {
        LoginFixture t;
        t.service.on("POST", kLoginPath, FakeService::ok(SampleJson::photog()));
        // The key has to exist before the folder is locked. Otherwise the sign-in would fail at
        // making the key, as in signInFailures, and not at writing the store.
        QVERIFY(TokenProtector::instance().protect("an earlier start made the key"));
        // Flushes what is still waiting to be written, so the first write to meet the locked
        // folder is the sign-in itself.
        QVERIFY(savedToDisk());
        HostileFolders::ReadOnlyFolder locked(t.f.env.configDir());
        // A process with enough rights, such as root, can write despite the read-only mode; the
        // failure cannot be brought about there, so the test is skipped.
        if (!locked.ok())
            QSKIP("this file system lets everyone write into a read-only folder");
        User::typeInto(t.form()->mobileEdit(), kMobile);
        User::typeInto(t.form()->codeEdit(), QStringLiteral("012345"));
        QVERIFY(User::click(t.form()->agreeBox()));
        QVERIFY(User::click(t.form()->loginButton()));
        QVERIFY(t.service.waitForRequests(kLoginPath, 1));
        QVERIFY(spinUntil([&] { return !t.bars().isEmpty(); }));
        AppFixture::settle();
        QCOMPARE(t.bars(), QStringList{QStringLiteral("登录信息保存失败，请重试")});
        InfoBar *bar = t.f.window->findChild<InfoBar *>();
        QVERIFY(bar && User::isOnScreen(bar));
        // The folder is looked for in the bar's content; the title stays the general message
        // compared above.
        QVERIFY2(bar->content().contains(t.f.env.configDir()), qPrintable(bar->content()));
        QCOMPARE(t.f.nav().currentLocation(), QStringLiteral("/login"));
        QVERIFY(!t.form()->loginRing()->isVisible());
        // The record is also gone from the store in memory, so a save that failed on disk does not
        // leave a session that lasts until the program ends.
        QVERIFY(!KvStore::instance().contains(CommonUtil::kPhotogKey));
        QCOMPARE(t.service.count(kLoginPath), 1);
    }

    // A disk slow to take the sign-in (another writer holds the store's
    // lock): the window does not wait on it. The form stays busy while the
    // sign-in is saved, and the home page comes once it is on disk, nothing
    // refused meanwhile, not by a late word that an earlier session ended.
    void aSlowDiskHoldsTheSignInNotTheWindow()
    {
        LoginFixture t;
        t.service.on("POST", kLoginPath, FakeService::ok(SampleJson::photog()));
        t.service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(SampleJson::photog()));
        // Earlier writes must be finished before the lock is taken, or they would queue behind it
        // and the test would not know which write it is holding up.
        QVERIFY(savedToDisk());
        const QString path = KvStore::instance().path();
        // flock ties a lock to the open file description, so this separate open() shuts out the
        // store's own writer although both live in one process.
        const int lock = ::open(QFile::encodeName(KvStore::lockPath(path)).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        User::typeInto(t.form()->mobileEdit(), kMobile);
        User::typeInto(t.form()->codeEdit(), QStringLiteral("012345"));
        QVERIFY(User::click(t.form()->agreeBox()));
        QVERIFY(User::click(t.form()->loginButton()));
        QVERIFY(t.service.waitForRequests(kLoginPath, 1));
        // The service's answer is in: the sign-in is kept and on its way to the disk.
        QVERIFY(spinUntil([] { return KvStore::instance().contains(CommonUtil::kPhotogKey); }));
        AppFixture::settle();
        // Waiting for the disk, and saying nothing went wrong.
        QVERIFY(t.controller()->isLoggingIn());
        QVERIFY(t.form()->loginRing()->isVisible());
        QCOMPARE(t.bars(), QStringList());
        QCOMPARE(t.f.nav().currentLocation(), QStringLiteral("/login"));
        // A late reply of an earlier session says it has ended: not this one.
        Session::instance().signOut();
        QCOMPARE(::flock(lock, LOCK_UN), 0);
        ::close(lock);
        QVERIFY(spinUntil([&] { return t.f.nav().currentLocation() == QStringLiteral("/"); }));
        QCOMPARE(t.bars(), QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the file itself and not the store, because the store already held the record
        // before the lock was released.
        QVERIFY(QJsonDocument::fromJson(file.readAll()).object().contains(CommonUtil::kPhotogKey));
    }

    void lateRepliesChangeNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");
        QTest::newRow("code sent") << kCodePath << QStringLiteral("0000");
        QTest::newRow("closed test") << kCodePath << QStringLiteral("0007");
        QTest::newRow("signed in") << kLoginPath << QStringLiteral("0000");
    }
    void lateRepliesChangeNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, code);
        LoginFixture t;
        // Only a successful sign-in carries a record; the code replies go out without data. If the
        // late reply were handled after all, the record would be stored and the check on the key
        // would fail.
        const bool signsIn = path == kLoginPath && code == QStringLiteral("0000");
        const QJsonValue data = signsIn ? QJsonValue(SampleJson::photog()) : QJsonValue(QJsonValue::Undefined);
        t.service.once("POST", path, FakeService::held(FakeService::envelope(code, QStringLiteral("x"), data)));
        t.fill(kMobile, QStringLiteral("012345"));
        t.form()->agreeBox()->click();
        if (path == kCodePath)
            t.pressCode();
        else
            t.pressLogin();
        QVERIFY(t.service.waitForRequests(path, 1));
        // QPointer turns null when the form is deleted, which proves that the old form is really
        // gone before its reply is let through. A form that was merely hidden would make the test
        // worthless.
        QPointer<LoginForm> old = t.form();
        t.f.nav().go(QStringLiteral("/login")); // the page is replaced while the reply is out
        AppFixture::settle();
        QVERIFY(!old);
        QVERIFY(t.service.release(path));
        QVERIFY(waitForQuiet(&t.service)); // the reply landed on nothing

        QVERIFY(!KvStore::instance().contains(CommonUtil::kPhotogKey));
        QCOMPARE(t.f.nav().currentLocation(), QStringLiteral("/login"));
        QCOMPARE(t.f.nav().depth(), 1); // no notice
        QCOMPARE(t.bars(), QStringList());
        // The new form has a controller of its own, at rest.
        LoginController *fresh = t.controller();
        QVERIFY(fresh);
        QCOMPARE(fresh->context(), t.form());
        // The registry must hand out the new form's controller; the old one leaving late must not
        // take the new registration with it.
        QCOMPARE(ControllerRegistry::instance().find<LoginController>(), fresh);
        QVERIFY(!fresh->isCounting() && !fresh->isSending() && !fresh->isLoggingIn());
        t.f.clock.advance(2s);
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));
    }

    void lastNumberSurvivesARestart()
    {
        LoginFixture t;
        t.service.on("POST", kCodePath, FakeService::ok());
        t.fill(kMobile);
        t.pressCode();
        QVERIFY(spinUntil([&] { return t.controller()->isCounting(); }));
        // Restart: a new window and frame over the store read back from disk.
        t.f.app.reset();
        t.f.window.reset();
        AppFixture::settle();
        // Opening the store again at its own path makes it load the file, so the number checked
        // below comes from disk and not from memory.
        QVERIFY(KvStore::instance().open(KvStore::instance().path()));
        t.f.window = std::make_unique<MainWindow>();
        t.f.app = std::make_unique<MyApp>(t.f.window.get());
        t.f.window->show();
        t.f.app->start();
        QVERIFY(t.form());
        QCOMPARE(t.form()->mobileEdit()->text(), kMobile);
        QCOMPARE(t.controller()->mobileText(), kMobile);
        // Only the number survives; the code box starts empty and the countdown that was running
        // does not carry on.
        QVERIFY(t.form()->codeEdit()->text().isEmpty());
        QCOMPARE(t.codeButtonText(), QStringLiteral("获取验证码"));
    }

    void agreementOpensTheWebsite()
    {
        LoginFixture t;
        // This is a copy: the change takes effect only through setSettings, which has to come
        // before the click. The expected address is this site plus "/agreement".
        AppSettings s = AppSettings::instance();
        s.websiteUrl = QUrl(QStringLiteral("https://www.qingyouce.test"));
        t.f.env.setSettings(s);
        g_opened.clear();
        // With the handler in place the click is recorded and no browser opens. It is taken out
        // again right after the click, before the comparison, so a failing check cannot leave it
        // installed.
        UrlOpener::setHandlerForTests(&recordOpen);
        QTest::mouseClick(t.form()->agreementLink(), Qt::LeftButton);
        UrlOpener::setHandlerForTests(nullptr);
        QCOMPARE(g_opened, QList<QUrl>{QUrl(QStringLiteral("https://www.qingyouce.test/agreement"))});
    }

    void narrowWindowShowsNothing()
    {
        LoginFixture t;
        LoginPage *page = t.page();
        // One pixel below the limit hides the content and 1000 shows it, which pins the boundary
        // exactly. The page is resized directly, without going through the window.
        page->resize(999, 720);
        QVERIFY(!page->content()->isVisible());
        const QImage shot = page->grab().toImage();
        // Every seventh pixel in both directions is enough to meet any remaining part of the form,
        // at a fraction of the cost of a full scan.
        for (int y = 0; y < shot.height(); y += 7) {
            for (int x = 0; x < shot.width(); x += 7)
                QCOMPARE(QColor(shot.pixel(x, y)), Theme::windowBg);
        }
        page->resize(1000, 720);
        QVERIFY(page->content()->isVisible());
        QVERIFY(page->left()->width() >= LoginLeft::kMinWidth);
    }

    void firstPaintLeavesTheGlobalPoolAlone()
    {
        // The window's first frame: the picture is not there yet. Qt splits a
        // large blend across its global pool, whose threads are only started
        // once the window shows; this frame must need none of them.
        LoginFixture t;
        LoginPage *page = t.page();
        QVERIFY(!page->left()->picture()->hasImage());
        QImage shot;
        {
            // The pool is held only inside this block and is free again before the pixels are
            // read. The grab must therefore complete on this thread alone.
            GlobalPoolHeld held;
            QVERIFY(held.finishesHere([&] { shot = page->grab().toImage(); }));
        }
        // The placeholder under its wash: black.
        const QPoint left = page->left()->mapTo(page, QPoint());
        for (const QPoint at : {QPoint(20, 20), QPoint(320, 600), QPoint(620, 100)})
            QCOMPARE(QColor(shot.pixel(left + at)), QColor(Qt::black));
    }

    void layoutAndScreenshot()
    {
        // The first page finds no picture (black); the page built once the CDN has it shows it.
        LoginFixture t;
        QSignalSpy loaded(t.page()->left()->picture(), &NetworkImage::loaded);
        QVERIFY(t.service.waitForRequests(LoginLeft::kPicturePath, 1));
        QTRY_COMPARE(loaded.count(), 1);
        // The signal's argument tells whether the load worked: false here, since no picture has
        // been prepared on the service yet.
        QCOMPARE(loaded.first().first().toBool(), false);
        QVERIFY(!t.page()->left()->picture()->hasImage());
        t.service.on("GET", LoginLeft::kPicturePath,
                     FakeService::Reply{.body = landscapeJpeg(), .contentType = "image/jpeg"});
        // Going to the same route builds a new page, and that page asks for the picture again; the
        // failed load on the first page is not repeated by itself.
        t.f.nav().go(QStringLiteral("/login"));
        AppFixture::settle();
        LoginPage *page = t.page();
        QVERIFY(spinUntil([&] { return page->left()->picture()->hasImage(); }));
        QCOMPARE(page->left()->picture()->source(), t.service.origin() + LoginLeft::kPicturePath);
        // The picture covers the half (1280x1440 shown at 640x720: nothing cut),
        // under black at 30 %.
        const QImage source =
            QImage::fromData(landscapeJpeg()).scaled(640, 720, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage shown = page->left()->picture()->grab().toImage();
        for (const QPoint at : {QPoint(100, 100), QPoint(320, 500), QPoint(600, 700)}) {
            // An alpha of 77 out of 255 is the 30 % wash. Scaling and JPEG decoding shift colours
            // a little, so the comparison allows a distance below 24 and does not ask for equal
            // values.
            const QColor want = Theme::over(QColor(source.pixel(at)), QColor(0, 0, 0, 77));
            const QColor got(shown.pixel(at));
            QVERIFY2(ImageFixtures::colourDistance(want, got) < 24,
                     qPrintable(want.name() + QStringLiteral(" vs ") + got.name()));
        }
        const QSize size = t.f.window->size();
        QCOMPARE(page->left()->width(), size.width() / 2);
        // The form is 320 wide and centred in the right half.
        const QRect form = t.form()->mobileEdit()->geometry().translated(t.form()->mapTo(page, QPoint()));
        QCOMPARE(form.width(), LoginForm::kWidth);
        // The right half's centre lies at three quarters of the width, 960 for a 1280 window. An
        // even width has no middle pixel: a box from 800 to 1119 reports 959, hence the tolerance
        // of 1.
        QVERIFY(qAbs(form.center().x() - (size.width() * 3 / 4)) <= 1);
        t.fill(kMobile);
        AppFixture::settle();
        saveScreenshot(t.f.window.get(), QStringLiteral("login"));
    }
};

// Supplies main() with a QApplication and runs the slots above. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
