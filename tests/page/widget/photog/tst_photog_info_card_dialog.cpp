#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/photog/photog_info_card_controller.h"
#include "global_pool_held.h"
#include "image_fixtures.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/photog/business_card.h"
#include "page/widget/photog/photog_info_card_dialog.h"
#include "pool_threads.h"
#include "ui_file_dialogs.h"
#include "ui_showcase_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The business card: its switches and background, the save that sends
// them, and the card saved as a picture.
class TestPhotogInfoCardDialog : public QObject
{
    Q_OBJECT

    static PhotogInfoCardDialog *openDialog(ShowcaseFixture &f)
    {
        PhotogInfoCardDialog::open(f.home);
        auto *d = f.topDialogAs<PhotogInfoCardDialog>();
        // onReady has taken the switches from the saved profile.
        AppFixture::settle();
        return d;
    }

    static void click(ToggleSwitch *toggle)
    {
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(20, toggle->height() / 2));
    }

private slots:
    // The controller goes the moment the dialog is closed, not once it is
    // deleted; opened again, it starts afresh from the saved profile.
    void closingLetsItsControllerGo()
    {
        ShowcaseFixture f;
        QVERIFY(f.load());
        PhotogInfoCardDialog *d = openDialog(f);
        QVERIFY(d);
        const QPointer<PhotogInfoCardController> first = d->controller();
        QCOMPARE(ControllerRegistry::instance().find<PhotogInfoCardController>(), first.data());
        click(d->qrSwitch()); // a change not saved
        QVERIFY(first->settingChanged());
        const QPointer<PhotogInfoCardDialog> closed(d);
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QVERIFY(closed); // not deleted yet
        QVERIFY(!ControllerRegistry::instance().isRegistered<PhotogInfoCardController>());
        PhotogInfoCardDialog *again = openDialog(f);
        QVERIFY(again && again != closed);
        QVERIFY(again->controller() && again->controller() != first);
        QVERIFY(!again->controller()->settingChanged());
        QCOMPARE(f.openDialogs(), 1);
    }

    // Toggled and toggled back is still a change; "取消" takes the saved values again.
    void switches()
    {
        ShowcaseFixture f;
        f.photogJson.insert(QStringLiteral("showContactNum"), 0);
        QVERIFY(f.load());
        PhotogInfoCardDialog *d = openDialog(f);
        QVERIFY(d);
        PhotogInfoCardController *c = d->controller();
        QVERIFY(!c->showContactNum());
        QVERIFY(c->showWxQrCode());
        QVERIFY(d->settingButtons()->isHidden());
        click(d->qrSwitch());
        click(d->qrSwitch());
        QVERIFY(c->showWxQrCode());
        QVERIFY(c->settingChanged());
        QVERIFY(!d->settingButtons()->isHidden());
        click(d->contactSwitch());
        QVERIFY(c->showContactNum());
        c->initSetting();
        QVERIFY(!c->showContactNum());
        QVERIFY(!c->settingChanged());
        QVERIFY(d->settingButtons()->isHidden());
    }

    // The save sends the switches, and the background key only once one was
    // uploaded; within the open dialog the key goes again with the next save.
    void saveBody()
    {
        ShowcaseFixture f;
        f.service.on("POST", QStringLiteral("/photog/info/update"), FakeService::ok(true));
        PhotogInfoCardDialog *d = openDialog(f);
        QVERIFY(d);
        PhotogInfoCardController *c = d->controller();
        c->setShowContactNum(false);
        QVERIFY(await(c->save()));
        QVERIFY(!c->settingChanged());
        QCOMPARE(f.openDialogs(), 1); // it stays open

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("background.PNG"));
        ImageFixtures::writeFile(file, ImageFixtures::png(ImageFixtures::photoLike(QSize(300, 200))));
        await(c->uploadCover(file));
        QVERIFY(c->settingChanged());
        const QString key = QStringLiteral("image/card/10086-%1.jpg").arg(f.app.clock.nowMs());
        QCOMPARE(f.store.uploads().first().key, key);
        QVERIFY(QImage::fromData(f.store.uploads().first().bytes, "JPEG").size() == QSize(300, 200));
        QCOMPARE(c->coverFile(), std::optional<QString>(file));
        QVERIFY(await(c->save()));
        c->setShowWxQrCode(false);
        QVERIFY(await(c->save()));
        const auto sent = f.service.requests(QStringLiteral("/photog/info/update"));
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].json(),
                 (QJsonObject{{QStringLiteral("showContactNum"), 0}, {QStringLiteral("showWxQrCode"), 1}}));
        QCOMPARE(sent[1].json().value(QStringLiteral("infoCover")).toString(), key);
        QCOMPARE(sent[2].json(), (QJsonObject{{QStringLiteral("showContactNum"), 0},
                                              {QStringLiteral("showWxQrCode"), 0},
                                              {QStringLiteral("infoCover"), key}}));
    }

    // A refused save keeps the buttons and says so.
    void refusedSave()
    {
        ShowcaseFixture f;
        f.service.on("POST", QStringLiteral("/photog/info/update"), FakeService::ok(false));
        PhotogInfoCardDialog *d = openDialog(f);
        QVERIFY(d);
        d->controller()->setShowContactNum(false);
        QVERIFY(!await(d->controller()->save()));
        QVERIFY(d->controller()->settingChanged());
        QVERIFY(f.barTitles().contains(PhotogInfoCardController::kSaveFailed));
    }

    // The card follows the saved profile: a number it may not show, and a
    // row with nothing in it, are left out.
    void cardRows_data()
    {
        QTest::addColumn<QJsonValue>("city");
        QTest::addColumn<int>("showContact");
        QTest::addColumn<bool>("contactShown");
        QTest::addColumn<bool>("cityShown");
        QTest::newRow("both") << QJsonValue(QStringLiteral("杭州")) << 1 << true << true;
        QTest::newRow("number hidden") << QJsonValue(QStringLiteral("杭州")) << 0 << false << true;
        QTest::newRow("neither") << QJsonValue() << 0 << false << false;
    }
    void cardRows()
    {
        QFETCH(QJsonValue, city);
        QFETCH(int, showContact);
        QFETCH(bool, contactShown);
        QFETCH(bool, cityShown);
        ShowcaseFixture f;
        f.photogJson.insert(QStringLiteral("contactNum"), QStringLiteral("13800138000"));
        f.photogJson.insert(QStringLiteral("showContactNum"), showContact);
        f.photogJson.insert(QStringLiteral("city"), city);
        QVERIFY(f.load());
        PhotogInfoCardDialog *d = openDialog(f);
        QVERIFY(d);
        QCOMPARE(d->card()->showsContact(), contactShown);
        QCOMPARE(d->card()->showsCity(), cityShown);
        // A switch toggled but not saved leaves the card as saved.
        d->controller()->setShowContactNum(!showContact);
        QCOMPARE(d->card()->showsContact(), contactShown);
    }

    // Saved pictures are rendered at the screen's ratio, but at least 3.
    void captureRatio_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0 << 3.0;
        QTest::newRow("1.5") << 1.5 << 3.0;
        QTest::newRow("2") << 2.0 << 3.0;
        QTest::newRow("3.5") << 3.5 << 3.5;
    }
    void captureRatio()
    {
        QFETCH(qreal, dpr);
        QFETCH(qreal, ratio);
        QCOMPARE(PictureSaver::ratioFor(dpr), ratio);
    }

    // "下载名片": the card alone at ratio 3 (1065 x 1620 on a screen of ratio
    // 1) as a PNG under the suggested name; a cancelled location writes nothing.
    void download()
    {
        ShowcaseFixture f;
        PhotogInfoCardDialog *d = openDialog(f);
        QVERIFY(d);
        QTemporaryDir dir;
        ScriptedFileDialogs dialogs;
        const QString target = dir.filePath(QStringLiteral("card.png"));
        dialogs.answer(target);
        await(d->download());
        QCOMPARE(dialogs.requests().size(), 1);
        const QString name = dialogs.requests().first().suggestedName;
        QVERIFY2(QRegularExpression(QStringLiteral("^青柚册名片_\\d{17}\\.png$")).match(name).hasMatch(),
                 qPrintable(name));
        QCOMPARE(name, PhotogInfoCardDialog::suggestedName(f.app.clock.nowMs()));
        QVERIFY(spinUntil([&] { return f.barTitles().contains(PhotogInfoCardDialog::kSaved); }));
        QImage saved(target, "PNG");
        QCOMPARE(saved.size(), QSize(1065, 1620));

        QFile::remove(target);
        await(d->download()); // cancelled: no answer left
        AppFixture::settle();
        QVERIFY(!QFile::exists(target));
    }

    // The mini-program code comes as a data address, decoded on the imaging
    // pool: the dialog opens while the pool is busy, and the card shows the
    // code once it lands.
    void miniCodeLandsLater()
    {
        ShowcaseFixture f;
        QImage code(40, 40, QImage::Format_RGB32);
        code.fill(Qt::black);
        f.service.on("POST", QStringLiteral("/photog/mini/code"),
                     FakeService::ok(QStringLiteral("data:image/png;base64,") +
                                     QString::fromLatin1(ImageFixtures::png(code).toBase64())));
        PhotogInfoCardDialog *d = nullptr;
        {
            GlobalPoolHeld held(&imagingPool());
            d = openDialog(f);
            QVERIFY(d);
            QVERIFY(spinUntil([&] { return d->controller()->miniCode().has_value(); }));
            AppFixture::settle();
            QVERIFY(!d->card()->hasMiniCode());
        }
        QVERIFY(spinUntil([&] { return d->card()->hasMiniCode(); }));
    }

    void suggestedName()
    {
        const qint64 at = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)).toMSecsSinceEpoch();
        QCOMPARE(PhotogInfoCardDialog::suggestedName(at), QStringLiteral("青柚册名片_20240305090703045.png"));
    }
};

QTEST_MAIN(TestPhotogInfoCardDialog)
#include "tst_photog_info_card_dialog.moc"
