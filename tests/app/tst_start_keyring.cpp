#include "dev_server_process.h"
#include "fake_keyring.h"
#include "fake_service.h"
#include "page/login_page.h"
#include "page/starting_page.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/login/login_form.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "sample_json.h"
#include "service/base_service.h"
#include "service/session.h"
#include "ui_app_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"
#include "utils/common_util.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

// The start opens the stored sign-in with the key the desktop's keyring
// holds, asked off the UI thread: the window shows its ring at once and goes
// on when the keyring answers. A keyring that does not answer within the
// start's wait, none, one left locked or one without the key leaves the
// sign-in page with a line that says why, and the sealed sign-in in the store
// for a later start; the line goes once a new sign-in replaces it.
namespace {

const QByteArray kKey(KeyKeeper::kKeySize, 'k');
const QString kTroubleTitle = QStringLiteral("未能打开上次的登录");
const QString kTooSlow =
    QStringLiteral("系统钥匙串没有及时应答（可能尚未解锁），登录信息仍保留，钥匙串可用时重新启动青柚册即可打开");
const QString kNoKeyring = QStringLiteral("无法连接系统钥匙串，登录信息仍保留，钥匙串可用时重新启动青柚册即可打开");
const QString kLocked = QStringLiteral("系统钥匙串没有解锁，登录信息仍保留，解锁钥匙串后重新启动青柚册即可打开");
const QString kKeyMissing = QStringLiteral("系统钥匙串中没有打开上次登录所需的密钥，请重新登录");
const QString kUnlockingTitle = QStringLiteral("正在等待系统钥匙串解锁");
const QString kUnlocking = QStringLiteral("请在系统弹出的窗口中输入钥匙串密码，解锁后将自动打开上次的登录");

// The window over a store an earlier start sealed under the key that the
// keyring now holds (the key file has gone to it).
struct KeyringStart
{
    AppFixture f;
    FakeService service;
    std::shared_ptr<FakeKeyring> keyring;
    QJsonValue sealed; // the stored sign-in as the earlier start left it

    explicit KeyringStart(FakeKeyring::Mode mode, bool keyringHoldsTheKey = true)
        : keyring(std::make_shared<FakeKeyring>(mode))
    {
        if (!service.start())
            qFatal("fake service did not start");
        f.env.useService(service);
        service.setHandler([](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == QLatin1String("/photog/info") || r.path == QLatin1String("/login/code"))
                return FakeService::ok(SampleJson::photog());
            return FakeService::ok();
        });
        const QString keyFile = f.env.path(QStringLiteral("secret.key"));
        QFile file(keyFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(kKey) != kKey.size())
            qFatal("cannot write the key file");
        file.close();
        TokenProtector::instance().setKeyFile(keyFile);
        const auto photog = Photog::fromJson(SampleJson::photog());
        if (!photog || !CommonUtil::storeLocalPhotog(*photog) || !KvStore::instance().flush())
            qFatal("cannot store the sign-in");
        sealed = KvStore::instance().value(CommonUtil::kPhotogKey);
        QFile::remove(keyFile);
        if (keyringHoldsTheKey)
            keyring->hold(kKey);
        TokenProtector::instance().setKeyFile(keyFile, keyring);
        Session::instance().load(); // nobody yet: the start opens it
    }

    void start()
    {
        f.window->resize(MainWindow::kWidth, MainWindow::kHeight);
        f.window->show();
        f.app->start();
    }

    [[nodiscard]] QList<std::pair<QString, QString>> bars() const
    {
        QList<std::pair<QString, QString>> shown;
        for (InfoBar *bar : f.window->findChildren<InfoBar *>()) {
            if (bar->isVisible())
                shown.append({bar->title(), bar->content()});
        }
        return shown;
    }
    [[nodiscard]] StartingPage *ringPage() const { return qobject_cast<StartingPage *>(f.nav().currentPage()); }
    [[nodiscard]] QJsonValue storedOnDisk() const
    {
        QFile store(f.env.path(QStringLiteral("store.json")));
        if (!store.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(store.readAll()).object().value(CommonUtil::kPhotogKey);
    }
};

} // namespace

class TestStartKeyring : public QObject
{
    Q_OBJECT
private slots:
    void theWindowDoesNotWaitOnTheKeyring_data()
    {
        QTest::addColumn<FakeKeyring::Mode>("mode");
        QTest::addColumn<bool>("holdsKey");
        QTest::addColumn<bool>("heldBack");   // the look-up waits until the test answers it
        QTest::addColumn<int>("waitedMs");    // the program's clock moved this far before it answers
        QTest::addColumn<bool>("answered");   // the held look-up is answered
        QTest::addColumn<QString>("trouble"); // the line's content; empty: no line
        QTest::addColumn<bool>("signedIn");

        using M = FakeKeyring::Mode;
        QTest::newRow("answers") << M::Answers << true << false << 0 << true << QString() << true;
        QTest::newRow("answers slowly, within the wait")
            << M::Answers << true << true << 2900 << true << QString() << true;
        QTest::newRow("answers past the wait") << M::Answers << true << true << 3000 << true << kTooSlow << false;
        QTest::newRow("never answers") << M::Answers << true << true << 3000 << false << kTooSlow << false;
        QTest::newRow("no keyring") << M::Silent << true << false << 0 << true << kNoKeyring << false;
        QTest::newRow("left locked") << M::Locked << true << false << 0 << true << kLocked << false;
        QTest::newRow("the keyring holds no key") << M::Answers << false << false << 0 << true << kKeyMissing << false;
    }
    void theWindowDoesNotWaitOnTheKeyring()
    {
        QFETCH(FakeKeyring::Mode, mode);
        QFETCH(bool, holdsKey);
        QFETCH(bool, heldBack);
        QFETCH(int, waitedMs);
        QFETCH(bool, answered);
        QFETCH(QString, trouble);
        QFETCH(bool, signedIn);

        KeyringStart t(mode, holdsKey);
        if (heldBack)
            t.keyring->holdFinds();
        QSignalSpy opened(&Session::instance(), &Session::opened);
        t.start();
        // A keyring that answers at once may have answered before the start
        // looked: the window then goes on without showing the ring.
        QVERIFY(t.ringPage() || (!heldBack && opened.count() == 1));
        if (heldBack) {
            // The first frame: the ring, before the program's clock has moved at all.
            QVERIFY(QTest::qWaitForWindowExposed(t.f.window.get()));
            QVERIFY(t.ringPage());
            QVERIFY(User::isOnScreen(t.ringPage()->ring()));
            t.keyring->waitForFind();
            t.f.clock.advance(std::chrono::milliseconds(waitedMs));
            if (answered)
                t.keyring->answerFinds();
        }
        QVERIFY(opened.count() == 1 || opened.wait(kWaitLimitMs));
        AppFixture::settle();
        QCOMPARE(opened.count(), 1);

        QCOMPARE(t.f.nav().currentLocation(), signedIn ? QStringLiteral("/") : QStringLiteral("/login"));
        QCOMPARE(Session::instance().isSignedIn(), signedIn);
        using Bars = QList<std::pair<QString, QString>>;
        const Bars expected = trouble.isEmpty() ? Bars() : Bars{{kTroubleTitle, trouble}};
        QCOMPARE(t.bars(), expected);
        if (!trouble.isEmpty())
            QVERIFY(User::isOnScreen(t.f.window->findChild<InfoBar *>()));
        // The sealed sign-in stays, also on disk; the keyring keeps its key
        // and was asked once.
        QCOMPARE(KvStore::instance().value(CommonUtil::kPhotogKey), t.sealed);
        QVERIFY(KvStore::instance().flush());
        QCOMPARE(t.storedOnDisk(), t.sealed);
        QCOMPARE(t.keyring->finds(), 1);
        QCOMPARE(t.keyring->keeps(), 0);
        QCOMPARE(t.keyring->held(), holdsKey ? std::optional(kKey) : std::nullopt);
        QVERIFY(!QFile::exists(t.f.env.path(QStringLiteral("secret.key"))));
        // A late answer changes nothing.
        t.keyring->answerFinds();
        AppFixture::settle();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(Session::instance().isSignedIn(), signedIn);
        if (!signedIn) {
            // A "0001" reply on the sign-in page signs nobody out: the sealed
            // sign-in stays for a later start.
            BaseService::logout();
            AppFixture::settle();
            QCOMPARE(KvStore::instance().value(CommonUtil::kPhotogKey), t.sealed);
        }
    }

    // Without the keyring's key, the photographer signs in again on the
    // sign-in page while the line says why: the new sign-in is sealed under a
    // key of its own, in the file, the keyring's key is left as it was, and
    // the line, no longer true, does not stay over the home page.
    void aSignInMeanwhileLeavesTheKeyringsKey_data()
    {
        QTest::addColumn<FakeKeyring::Mode>("mode");
        QTest::addColumn<QString>("trouble");
        QTest::newRow("never answers") << FakeKeyring::Mode::Answers << kTooSlow;
        QTest::newRow("no keyring") << FakeKeyring::Mode::Silent << kNoKeyring;
        QTest::newRow("left locked") << FakeKeyring::Mode::Locked << kLocked;
    }
    void aSignInMeanwhileLeavesTheKeyringsKey()
    {
        QFETCH(FakeKeyring::Mode, mode);
        QFETCH(QString, trouble);
        KeyringStart t(mode);
        const bool held = mode == FakeKeyring::Mode::Answers;
        if (held)
            t.keyring->holdFinds();
        QSignalSpy opened(&Session::instance(), &Session::opened);
        t.start();
        if (held) {
            t.keyring->waitForFind();
            t.f.clock.advance(Session::kKeyringWait);
        }
        QVERIFY(opened.count() == 1 || opened.wait(kWaitLimitMs));
        AppFixture::settle();
        auto *page = qobject_cast<LoginPage *>(t.f.nav().currentPage());
        QVERIFY(page);
        using Bars = QList<std::pair<QString, QString>>;
        QCOMPARE(t.bars(), (Bars{{kTroubleTitle, trouble}}));
        User::typeInto(page->form()->mobileEdit(), QStringLiteral("13800138000"));
        User::typeInto(page->form()->codeEdit(), QStringLiteral("012345"));
        QVERIFY(User::click(page->form()->agreeBox()));
        QVERIFY(User::click(page->form()->loginButton()));
        QVERIFY(spinUntil([&] { return t.f.nav().currentLocation() == QLatin1String("/"); }));
        AppFixture::settle();
        // Well within the line's own time on screen: the program's clock has not moved.
        const auto shown = t.bars();
        QVERIFY(std::none_of(shown.cbegin(), shown.cend(), [](const auto &bar) { return bar.first == kTroubleTitle; }));
        QCOMPARE(t.service.count(QStringLiteral("/login/code")), 1);
        QVERIFY(KvStore::instance().value(CommonUtil::kPhotogKey) != t.sealed);
        QVERIFY(TokenProtector::instance().keeper().move().isFinished());
        QVERIFY(QFile::exists(t.f.env.path(QStringLiteral("secret.key"))));
        QCOMPARE(t.keyring->keeps(), 0);
        QCOMPARE(t.keyring->finds(), 1);
        QCOMPARE(t.keyring->held(), std::optional(kKey));
    }

    // The sign-in page as a start whose keyring did not answer, or was left
    // locked, leaves it, against the stand-in service (its sign-in picture arrived).
    void screenshotOverTheDevServer_data()
    {
        QTest::addColumn<FakeKeyring::Mode>("mode");
        QTest::addColumn<bool>("unlocking"); // its unlock question still up past the start's wait
        QTest::addColumn<QString>("name");
        QTest::newRow("no keyring") << FakeKeyring::Mode::Silent << false
                                    << QStringLiteral("sign-in-keyring-unanswered");
        QTest::newRow("left locked") << FakeKeyring::Mode::Locked << false << QStringLiteral("sign-in-keyring-locked");
        QTest::newRow("waiting to be unlocked")
            << FakeKeyring::Mode::Answers << true << QStringLiteral("sign-in-keyring-unlocking");
    }
    void screenshotOverTheDevServer()
    {
        QFETCH(FakeKeyring::Mode, mode);
        QFETCH(bool, unlocking);
        QFETCH(QString, name);
        KeyringStart t(mode);
        DevServerProcess dev;
        QVERIFY(dev.start());
        AppSettings::setInstance(dev.settings());
        if (unlocking) {
            t.keyring->holdFinds();
            t.keyring->promptWhileHeld();
        }
        QSignalSpy opened(&Session::instance(), &Session::opened);
        t.start();
        if (unlocking) {
            t.keyring->waitForFind();
            t.f.clock.advance(Session::kKeyringWait);
        }
        QVERIFY(opened.count() == 1 || opened.wait(kWaitLimitMs));
        auto *page = qobject_cast<LoginPage *>(t.f.nav().currentPage());
        QVERIFY(page);
        QVERIFY(spinUntil([&] { return Journey::picturesLoadedIn(page); }, 20000));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(t.f.window.get(), name).isEmpty());
        if (unlocking) {
            QSignalSpy settled(&Session::instance(), &Session::keyringSettled);
            t.keyring->answerFinds(); // the person unlocks it
            QVERIFY(settled.wait(kWaitLimitMs));
        }
    }

    // A person still answering the keyring's unlock question when the
    // start's wait passes is not cut off: the start goes on to the sign-in
    // page, which says the keyring waits to be unlocked, the look-up is not
    // cancelled, and its answer counts whenever it comes: the key opens the
    // stored sign-in (the home page), a dismissed question says so; a
    // sign-in made meanwhile stays, and the late key opens nothing.
    void aPersonAtTheUnlockQuestionIsNotCutOff_data()
    {
        QTest::addColumn<FakeKeyring::Mode>("mode");
        QTest::addColumn<bool>("signInMeanwhile");
        QTest::addColumn<QString>("trouble"); // the line once answered; empty: none
        QTest::newRow("unlocked past the wait") << FakeKeyring::Mode::Answers << false << QString();
        QTest::newRow("dismissed past the wait") << FakeKeyring::Mode::Locked << false << kLocked;
        QTest::newRow("a sign-in meanwhile") << FakeKeyring::Mode::Answers << true << QString();
    }
    void aPersonAtTheUnlockQuestionIsNotCutOff()
    {
        QFETCH(FakeKeyring::Mode, mode);
        QFETCH(bool, signInMeanwhile);
        QFETCH(QString, trouble);
        KeyringStart t(mode);
        t.keyring->holdFinds();
        t.keyring->promptWhileHeld();
        QSignalSpy opened(&Session::instance(), &Session::opened);
        t.start();
        t.keyring->waitForFind();
        // Far past the start's wait: a person reads the question, looks for the password.
        t.f.clock.advance(Session::kKeyringWait * 5);
        QVERIFY(opened.count() == 1 || opened.wait(kWaitLimitMs));
        AppFixture::settle();
        using Bars = QList<std::pair<QString, QString>>;
        QCOMPARE(t.f.nav().currentLocation(), QStringLiteral("/login"));
        QCOMPARE(t.bars(), (Bars{{kUnlockingTitle, kUnlocking}}));
        QCOMPARE(t.keyring->cancels(), 0); // the question stays up
        if (signInMeanwhile) {
            auto *page = qobject_cast<LoginPage *>(t.f.nav().currentPage());
            QVERIFY(page);
            User::typeInto(page->form()->mobileEdit(), QStringLiteral("13800138000"));
            User::typeInto(page->form()->codeEdit(), QStringLiteral("012345"));
            QVERIFY(User::click(page->form()->agreeBox()));
            QVERIFY(User::click(page->form()->loginButton()));
            QVERIFY(spinUntil([&] { return t.f.nav().currentLocation() == QLatin1String("/"); }));
        }
        const QJsonValue storedBefore = KvStore::instance().value(CommonUtil::kPhotogKey);

        QSignalSpy settled(&Session::instance(), &Session::keyringSettled);
        t.keyring->answerFinds();
        // Settled by the answer's arrival (told by the signal), or, after a
        // sign-in meanwhile, by nothing: the keeper's look-up ends either way.
        QVERIFY(signInMeanwhile ? spinUntil([&] { return !TokenProtector::instance().keeper().isPrompting(); })
                                : settled.wait(kWaitLimitMs));
        AppFixture::settle();
        QCOMPARE(settled.count(), signInMeanwhile ? 0 : 1);
        const bool signedIn = signInMeanwhile || trouble.isEmpty();
        QCOMPARE(Session::instance().isSignedIn(), signedIn);
        QCOMPARE(t.f.nav().currentLocation(), signedIn ? QStringLiteral("/") : QStringLiteral("/login"));
        const Bars expected = trouble.isEmpty() ? Bars() : Bars{{kTroubleTitle, trouble}};
        QCOMPARE(t.bars(), expected);
        QCOMPARE(t.keyring->finds(), 1);
        QCOMPARE(t.keyring->keeps(), 0);
        if (signInMeanwhile)
            QCOMPARE(KvStore::instance().value(CommonUtil::kPhotogKey), storedBefore); // the new sign-in's
        else
            QCOMPARE(KvStore::instance().value(CommonUtil::kPhotogKey), t.sealed);
    }

    // Closing while the ring turns closes the window: nothing is under way
    // that a question would guard.
    void closingWhileTheRingTurns()
    {
        KeyringStart t(FakeKeyring::Mode::Answers);
        t.keyring->holdFinds();
        t.start();
        QVERIFY(QTest::qWaitForWindowExposed(t.f.window.get()));
        QVERIFY(t.ringPage());
        t.f.window->close();
        AppFixture::settle();
        QVERIFY(!t.f.window->isVisible());
        t.keyring->answerFinds();
    }
};

QTEST_MAIN(TestStartKeyring)
#include "tst_start_keyring.moc"
