/*
 * Drives the photographer pane against a fake service and checks what it shows, what it sends and
 * when it reloads. A test edits the JSON records held by the fixture, which the service then
 * answers with, and compares the pane's widgets with them once they are loaded. Replies land
 * asynchronously, so checks that depend on one first wait for a request count, for the traffic to
 * go quiet and for the event loop to settle. The mapping from numbers to display names is tested
 * on its own, without a window.
 */
#include "controller/home_controller.h"
#include "event_bus.h"
#include "global_pool_held.h"
#include "page/pane/photog/photog_info_box.h"
#include "page/pane/photog/photog_pane.h"
#include "page/pane/photog/representative_works_view.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "pool_threads.h"
#include "service/http_client.h"
#include "ui_showcase_fixture.h"

#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

namespace {

// Presses 20 pixels from the left edge at half height. Without a point QTest would press the
// widget's centre, which moves with its width.
void click(ToggleSwitch *toggle)
{
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(20, toggle->height() / 2));
}

// The full sentences reservableText() must give for each position. reservationSwitch() compares
// them both before the click and after the save.
const QString kOn = QStringLiteral("已开启，主页将显示“在线预约”按钮");
const QString kOff = QStringLiteral("已关闭，主页将隐藏“在线预约”按钮");

} // namespace

// QTest pairs a slot ending in _data with the slot of the same name and runs the latter once per
// row.
class TestPhotogPane : public QObject
{
    Q_OBJECT

    static PhotogPane *showPane(ShowcaseFixture &f)
    {
        // previewCode() calls this twice on one fixture, so two panes may share a page and the
        // request log then holds the requests of both.
        auto *pane = new PhotogPane(f.home, f.page);
        pane->resize(f.page->size());
        pane->show();
        return pane;
    }

private slots:
    // Three lookups share a row: the identity for an optional type, and the home layout and works
    // layout for the same plain number. Their ranges differ, so one may have a name where another
    // falls back.
    void names_data()
    {
        QTest::addColumn<std::optional<qint64>>("type");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("works");
        QTest::newRow("0") << std::optional<qint64>(0) << "不展示" << qint64(0) << ""
                           << "";
        QTest::newRow("1") << std::optional<qint64>(1) << "独立摄影师" << qint64(1) << "默认1"
                           << "单列";
        QTest::newRow("2") << std::optional<qint64>(2) << "摄影工作室" << qint64(2) << "默认2"
                           << "双列";
        QTest::newRow("3") << std::optional<qint64>(3) << "大型影楼" << qint64(3) << "默认3"
                           << "瀑布流";
        // From here on the identity falls back to the text of 0 and the works layout is empty,
        // while 4 and 6 still name a home layout.
        QTest::newRow("4") << std::optional<qint64>(4) << "不展示" << qint64(4) << "默认4"
                           << "";
        QTest::newRow("6") << std::optional<qint64>(6) << "不展示" << qint64(6) << "默认6"
                           << "";
        // An absent type must read like 0, and 7 is a number without a home layout name.
        // showsTheRecords() relies on the latter.
        QTest::newRow("7, or none") << std::optional<qint64>() << "不展示" << qint64(7) << ""
                                    << "";
    }
    void names()
    {
        QFETCH(std::optional<qint64>, type);
        QFETCH(QString, typeText);
        QFETCH(qint64, value);
        QFETCH(QString, home);
        QFETCH(QString, works);
        QCOMPARE(PhotogInfoBox::typeText(type), typeText);
        QCOMPARE(PhotogPane::templateName(value), home);
        QCOMPARE(PhotogPane::templatePortfolioName(value), works);
    }

    // The pane shows the records it reads: masked account, identity, layout
    // names; no QR picture without one.
    void showsTheRecords()
    {
        ShowcaseFixture f;
        // The records are edited before load(). By the rows of names_data(), type 2 reads 摄影工作室,
        // template 7 has no name and templatePortfolio 3 reads 瀑布流.
        f.photogJson.insert(QStringLiteral("type"), 2);
        f.photogJson.remove(QStringLiteral("wxQrCode"));
        f.homeJson.insert(QStringLiteral("template"), 7);
        f.homeJson.insert(QStringLiteral("templatePortfolio"), 3);
        QVERIFY(f.load());
        PhotogPane *pane = showPane(f);
        QCOMPARE(pane->infoBox()->valueOf(QStringLiteral("当前账号：")), QStringLiteral("138****8000"));
        QCOMPARE(pane->infoBox()->valueOf(QStringLiteral("我的身份：")), QStringLiteral("摄影工作室"));
        // The contact phone is a value of its own: its row stays empty even though the account
        // number is shown above.
        QCOMPARE(pane->infoBox()->valueOf(QStringLiteral("联系电话：")), QString());
        QVERIFY(pane->infoBox()->qrThumb()->isHidden());
        QCOMPARE(pane->templateLink()->text(), QString());
        QCOMPARE(pane->templatePortfolioLink()->text(), QStringLiteral("瀑布流"));
        // The nickname a client typed is shown as text, never as markup.
        f.photogJson.insert(QStringLiteral("nickname"), QStringLiteral("<b>小青</b>"));
        QVERIFY(f.load());
        QCOMPARE(pane->infoBox()->valueOf(QStringLiteral("昵称：")), QStringLiteral("<b>小青</b>"));
        // The tags in the text alone would not prove this: a QLabel left at its default AutoText
        // format holds the same string but draws it as bold.
        QCOMPARE(pane->findChild<QLabel *>(QStringLiteral("infoNickname"))->textFormat(), Qt::PlainText);
    }

    // The switch follows the record at once, sends the flipped value, and
    // ends showing what the service holds after the save.
    void reservationSwitch_data()
    {
        QTest::addColumn<int>("reservable");
        QTest::addColumn<bool>("shownOn");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("finallyOn");
        // The first three rows show how a record maps to the switch: 0 and -1 read as off, 2 reads
        // as on. What is sent is 1 or 0, not the negated record, so -1 becomes 1 and 2 becomes 0.
        QTest::newRow("0 on") << 0 << false << 1 << false << true;
        QTest::newRow("-1 on") << -1 << false << 1 << false << true;
        QTest::newRow("2 off") << 2 << true << 0 << false << false;
        // The service keeps 0 when it refuses, so the switch goes off, on at the click, and off
        // again.
        QTest::newRow("refused: back off") << 0 << false << 1 << true << false;
    }
    // Follows one click through its three stages: the state from the record, the flipped state
    // before a reply, and the state after the save and the reload.
    void reservationSwitch()
    {
        QFETCH(int, reservable);
        QFETCH(bool, shownOn);
        QFETCH(int, sent);
        QFETCH(bool, saveFails);
        QFETCH(bool, finallyOn);
        ShowcaseFixture f;
        f.homeJson.insert(QStringLiteral("reservable"), reservable);
        QVERIFY(f.load());
        PhotogPane *pane = showPane(f);
        QCOMPARE(pane->reservableSwitch()->isChecked(), shownOn);
        QCOMPARE(pane->reservableText(), shownOn ? kOn : kOff);
        // Set only after the load, so that just the save is refused.
        if (saveFails)
            f.saveReply = FakeService::envelope(QStringLiteral("5000"), QStringLiteral("保存失败"));
        // Drops the requests of the load. The wait below for one home request would otherwise be
        // met before the click has caused any.
        f.service.clearRequests();

        click(pane->reservableSwitch());
        QCOMPARE(pane->reservableSwitch()->isChecked(), !shownOn); // before any reply
        // The home record is read again after a refused save as well, which is what brings the old
        // value back.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/home/info"), 1));
        QVERIFY(ShowcaseFixture::quiet());
        AppFixture::settle();
        // The whole list is compared, so a second save or any further field in the body fails the
        // test.
        const QList<QJsonObject> expected{QJsonObject{{QStringLiteral("reservable"), sent}}};
        QCOMPARE(f.saves(), expected);
        QCOMPARE(pane->reservableSwitch()->isChecked(), finallyOn);
        QCOMPARE(pane->reservableText(), finallyOn ? kOn : kOff);
    }

    // Two quick toggles: a reload that started before the second save and
    // lands after it does not put the switch back to the older value.
    void quickTogglesEndOnTheLatest()
    {
        ShowcaseFixture f;
        f.homeJson.insert(QStringLiteral("reservable"), 1);
        QVERIFY(f.load());
        PhotogPane *pane = showPane(f);
        // Lets the requests of opening the pane finish first, so that the counts taken from here
        // on move only with the clicks.
        QVERIFY(ShowcaseFixture::quiet());
        const int loads = f.service.count(QStringLiteral("/photog/home/info"));
        f.holdHomeInfo = 1;
        click(pane->reservableSwitch()); // off: saved, its reload held with 0
        // The second click must wait until the first reload has been asked for. Otherwise the held
        // reply might not be the one carrying 0.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/home/info"), loads + 1));
        click(pane->reservableSwitch()); // on again: saved, its reload lands with 1
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/home/info"), loads + 2));
        // The argument allows for the one reply that is still held back.
        QVERIFY(ShowcaseFixture::quiet(1));
        AppFixture::settle();
        QVERIFY(pane->reservableSwitch()->isChecked());
        // The stale reply with 0 lands last, after the one with 1. Both the switch and the
        // controller's record must stay at 1.
        QVERIFY(f.service.release(QStringLiteral("/photog/home/info")));
        QVERIFY(ShowcaseFixture::quiet());
        AppFixture::settle();
        QVERIFY(pane->reservableSwitch()->isChecked());
        QCOMPARE(f.home->photogHome()->reservable, 1);
    }

    // "刷新" reloads both records behind the loading dialog, then the works copy the new list.
    void refreshReloadsAndTellsTheWorks()
    {
        ShowcaseFixture f;
        PhotogPane *pane = showPane(f);
        QCOMPARE(pane->worksView()->works().size(), 1);
        // toArray() gives a copy, so the longer array has to be inserted back before the service
        // can answer with it.
        QJsonArray works = f.homeJson.value(QStringLiteral("portfolios")).toArray();
        works.append(QJsonObject{{QStringLiteral("id"), 2002},
                                 {QStringLiteral("cover"), QStringLiteral("https://cdn.test/p3.jpg")},
                                 {QStringLiteral("title"), QStringLiteral("西湖婚纱")}});
        f.homeJson.insert(QStringLiteral("portfolios"), works);
        f.photogJson.insert(QStringLiteral("nickname"), QStringLiteral("青柚工作室"));
        // The pane asks for its preview code by itself when shown. Clearing before that request is
        // out would let it be counted against the refresh at the end.
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/mini/code"), 1));
        f.service.clearRequests();
        // The dialog is counted before the event loop turns again, so refresh() has to open it
        // before it first waits for a reply.
        auto done = launch(pane->refresh());
        QCOMPARE(f.openDialogs(), 1); // the loading dialog
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        AppFixture::settle();
        QCOMPARE(f.openDialogs(), 0);
        QCOMPARE(f.service.count(QStringLiteral("/photog/info")), 1);
        QCOMPARE(pane->infoBox()->valueOf(QStringLiteral("昵称：")), QStringLiteral("青柚工作室"));
        QCOMPARE(pane->worksView()->works().size(), 2);
        // The preview code is not fetched again.
        QCOMPARE(f.service.count(QStringLiteral("/photog/mini/code")), 0);
    }

    // The preview square holds the code once it arrives and stays empty without one.
    void previewCode()
    {
        ShowcaseFixture f;
        // A real picture is encoded here, since the pane has to decode the data URL before
        // codePicture() is filled.
        QImage code(40, 40, QImage::Format_RGB32);
        code.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        code.save(&buffer, "PNG");
        f.service.once("POST", QStringLiteral("/photog/mini/code"),
                       FakeService::ok(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())));
        PhotogPane *withCode = nullptr;
        {
            // Decoded on the imaging pool, never on the window's thread: while
            // the pool is busy the code has come and the pane still waits.
            GlobalPoolHeld held(&imagingPool());
            // The pane is made while the pool is held, so the reply can arrive but its decoding
            // cannot run yet.
            withCode = showPane(f);
            QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/mini/code"), 1));
            QVERIFY(ShowcaseFixture::quiet());
            AppFixture::settle();
            QVERIFY(withCode->codePicture().isNull());
        }
        // Leaving the block frees the pool, and only now may the picture appear.
        QVERIFY(spinUntil([&] { return !withCode->codePicture().isNull(); }));
        QCOMPARE(f.service.requests(QStringLiteral("/photog/mini/code")).first().json(),
                 (QJsonObject{{QStringLiteral("width"), 375}}));
        // Registered after the first pane has its code, so the failure meets the second pane only.
        // The log was not cleared, hence the wait for two requests.
        f.service.once("POST", QStringLiteral("/photog/mini/code"), FakeService::status(500));
        PhotogPane *without = showPane(f);
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/mini/code"), 2));
        QVERIFY(ShowcaseFixture::quiet());
        AppFixture::settle();
        QVERIFY(without->codePicture().isNull());
    }
};

// QTEST_MAIN supplies the application object and main(). The class with Q_OBJECT is declared in a
// source file, so its moc output is included at the end.
QTEST_MAIN(TestPhotogPane)
#include "tst_photog_pane.moc"
