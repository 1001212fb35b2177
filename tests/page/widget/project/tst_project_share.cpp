// Sharing a project: the share dialog's values and what is sent, and the two
// code cards with their saved pictures.
#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_qrcode_controller.h"
#include "event_log.h"
#include "global_pool_held.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/project/project_qrcode_dialog.h"
#include "page/widget/project/project_share_card.h"
#include "pool_threads.h"
#include "sample_json.h"
#include "ui_file_dialogs.h"
#include "ui_project_support.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The one project id of these tests: it names the fixture's project and, through idTag, the
// registry entry of its controllers.
constexpr qint64 kId = 7;

// Puts a detail controller for the fixture's project into the registry, which takes ownership. The
// record carries an id and nothing more, so the rest has to come from the service; waiting for
// quiet lets that load end before a test goes on. Call it before openShare, which looks the
// controller up under the same tag.
void openDetail(ProjectFixture &f)
{
    Project p;
    p.id = f.projectId;
    ControllerRegistry::instance().put(std::make_unique<ProjectDetailController>(f.app.nav().currentPage(), p),
                                       idTag(f.projectId));
    waitForQuiet();
}

// Opens the share dialog on the registered detail controller and returns its content, or null when
// no dialog is up or the topmost one is something else. Tests check the result before using it,
// and ask again after closing the dialog instead of keeping the old pointer.
ProjectQrcodeDialog *openShare(ProjectFixture &f)
{
    ProjectQrcodeDialog::open(f.projectId,
                              ControllerRegistry::instance().find<ProjectDetailController>(idTag(f.projectId)));
    AppFixture::settle(); // the controller has read the project
    QWidget *top = topDialog(f.app.nav());
    return top ? top->findChild<ProjectQrcodeDialog *>() : nullptr;
}

// The service's answer to a share request. "mini" is a finished picture that has to be decoded,
// while "mp" is a plain link whose QR code the card draws itself. That difference is what
// theMiniCodeLandsLater relies on.
QJsonObject codes()
{
    // A real picture in a data address, as the service sends the mini-program code.
    QImage code(72, 72, QImage::Format_RGB32);
    code.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    code.save(&buffer, "PNG");
    return QJsonObject{{"mini", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())},
                       {"mp", "https://h5.test/pick?pid=7"}};
}

} // namespace

// The tests go from the inside out: submit drives the controller without a dialog, the next ones
// drive the share dialog, and the last ones open the code cards directly with made-up codes.
class TestProjectShare : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test and every data row, when the row's fixture is already gone. The rows
    // reuse one id, so a controller left in the registry would still be there under the same tag
    // for the next row.
    void cleanup() { ControllerRegistry::instance().clear(); }

    // What "立即分享" refuses, and what it sends: a switch that is off sends no key.
    void submit_data()
    {
        QTest::addColumn<bool>("pwdOn");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<bool>("limitOn");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QJsonValue>("sentPwd"); // undefined: no key
        QTest::addColumn<QJsonValue>("sentLimit");
        // Reading a missing key from a QJsonObject gives Undefined, so comparing with this value
        // proves that the key was not sent. A null would mean something else: the key sent with no
        // value.
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("password blank") << true << "   " << false << ""
                                        << "请填写密码" << none << none;
        QTest::newRow("three digits") << true << "123" << false << ""
                                      << "密码不能少于4个字符" << none << none;
        // Blanks alone count as no password, yet blanks around a password are kept: " 1234 " goes
        // out with all six characters.
        QTest::newRow("spaces around four: sent as typed") << true << " 1234 " << false << ""
                                                           << "" << QJsonValue(" 1234 ") << none;
        QTest::newRow("limit without a number") << false << "" << true << ""
                                                << "请填写选片人数限制" << none << none;
        QTest::newRow("both off: neither key") << false << "" << false << ""
                                               << "" << none << none;
        QTest::newRow("both on") << true << "8848" << true << "3"
                                 << "" << QJsonValue("8848") << QJsonValue(3);
    }
    void submit()
    {
        QFETCH(bool, pwdOn);
        QFETCH(QString, pwd);
        QFETCH(bool, limitOn);
        QFETCH(QString, limit);
        QFETCH(QString, warning);
        QFETCH(QJsonValue, sentPwd);
        QFETCH(QJsonValue, sentLimit);
        ProjectFixture f(kId, QJsonObject{{"status", 1}});
        f.service.on("POST", QStringLiteral("/project/qr/code"), FakeService::ok(codes()));
        openDetail(f);
        auto *c = ControllerRegistry::instance().put(
            std::make_unique<ProjectQrcodeController>(f.app.nav().currentPage(), kId), idTag(kId));
        // The controller has read the project by now, so the values set below are not overwritten
        // by what it loads.
        AppFixture::settle();
        c->changePwdCheck(pwdOn);
        c->changeLimitCheck(limitOn);
        // A text is set only for a switch that is on. With a switch off, whatever the controller
        // holds by itself stays in place and must still not be sent.
        if (pwdOn)
            c->setPwdText(pwd);
        if (limitOn)
            c->setLimitText(limit);
        // Starts listening just before the submit, so events from opening the project are not
        // counted.
        EventLog settings(Events::projectSettingUpdated);
        const std::optional<QJsonObject> data = await(c->submit());
        // A refused row has to stop before the network: no data comes back, the warning is on
        // screen, and the service has seen no request.
        if (!warning.isEmpty()) {
            QVERIFY(!data);
            QVERIFY(infoBarTitles(f.app.window.get()).contains(warning));
            QCOMPARE(f.service.count(QStringLiteral("/project/qr/code")), 0);
            return;
        }
        QVERIFY(data);
        QCOMPARE(data->value(QStringLiteral("mp")).toString(), QStringLiteral("https://h5.test/pick?pid=7"));
        // The body as it reached the service. The limit was given as the text "3" but must arrive
        // as the number 3, while the password stays a string, so that leading zeros or blanks
        // survive.
        const QJsonObject sent = f.service.requests(QStringLiteral("/project/qr/code")).first().json();
        QCOMPARE(sent.value(QStringLiteral("id")).toInteger(), kId);
        QCOMPARE(sent.value(QStringLiteral("width")).toInteger(), 720);
        QCOMPARE(sent.value(QStringLiteral("pwd")), sentPwd);
        QCOMPARE(sent.value(QStringLiteral("limit")), sentLimit);
        QCOMPARE(settings.args.size(), 1);
    }

    // When the service answers with an error code, the user reads the general busy text and not
    // the service's own message, and the dialog stays open for another try.
    void aRefusedShareSaysBusy()
    {
        ProjectFixture f(kId, QJsonObject{{"status", 1}});
        f.service.on("POST", QStringLiteral("/project/qr/code"),
                     FakeService::envelope(QStringLiteral("0301"), QStringLiteral("内部错误")));
        ProjectQrcodeDialog *dialog = nullptr;
        openDetail(f);
        dialog = openShare(f);
        QVERIFY(dialog);
        // With the password switch off, no password rule can stop the share early, so the refusal
        // tested here is the service's.
        dialog->controller()->changePwdCheck(false);
        await(dialog->shareNow());
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("系统繁忙，请稍后再试")));
        QVERIFY(!infoBarTitles(f.app.window.get()).contains(QStringLiteral("内部错误")));
        QCOMPARE(topDialog(f.app.nav())->findChild<ProjectQrcodeDialog *>(), dialog); // still open
    }

    void limitBoxKeepsTheLeadingCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Typed key by key: a key the filter refuses leaves the box as it was.
        QTest::newRow("a number") << QStringLiteral("12") << QStringLiteral("12");
        QTest::newRow("a zero alone") << QStringLiteral("0") << QString();
        // Traced: "0" is refused while the box is empty, then "5" is taken, which leaves "5". In
        // "100" the zeros follow a digit and are taken.
        QTest::newRow("a leading zero is not taken") << QStringLiteral("05") << QStringLiteral("5");
        QTest::newRow("zeros after a digit are") << QStringLiteral("100") << QStringLiteral("100");
        QTest::newRow("letters after") << QStringLiteral("12ab") << QStringLiteral("12");
        QTest::newRow("a sign") << QStringLiteral("-3") << QStringLiteral("3");
    }
    void limitBoxKeepsTheLeadingCount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ProjectFixture f(kId, QJsonObject{{"status", 1}});
        openDetail(f);
        ProjectQrcodeDialog *dialog = openShare(f);
        QVERIFY(dialog);
        // The number box appears with its switch, and it has to be visible before it is typed
        // into.
        dialog->controller()->changeLimitCheck(true);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("limitEdit"));
        QVERIFY(edit && edit->isVisible());
        // One key event for each character, so every step on the way is judged. Setting the whole
        // text at once would not test that.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
        // An empty box has to mean no limit at all, not a limit of 0.
        QCOMPARE(dialog->controller()->limit(),
                 kept.isEmpty() ? std::optional<qint64>() : std::optional<qint64>(kept.toLongLong()));
    }

    // The password is shown in clear, generated ones too, and what was set
    // stays for the next opening on the same page.
    void passwordShownAndKept()
    {
        ProjectFixture f(kId, QJsonObject{{"status", 1}});
        openDetail(f);
        ProjectQrcodeDialog *dialog = openShare(f);
        QVERIFY(dialog);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("pwdEdit"));
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        // Generating writes the new password into the same box, where it is read back as exactly
        // four digits.
        dialog->findChild<QAbstractButton *>(QStringLiteral("generateButton"))->click();
        const QString generated = edit->text();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(generated).hasMatch());
        // The limit is switched on without a number, to see that the switch itself is remembered
        // too and that the box comes back empty, not with a made-up value.
        dialog->controller()->changeLimitCheck(true);
        f.app.nav().pop();
        AppFixture::settle();
        // This is a new dialog on the detail controller that stayed registered, so every widget is
        // looked up again.
        dialog = openShare(f);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("pwdEdit"))->text(), generated);
        QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("limitEdit"))->isVisible());
        QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("limitEdit"))->text().isEmpty());
    }

    // Once the client has submitted the picks, nothing can change but the
    // codes can still be fetched.
    void pickedProjectsShareAsTheyAre()
    {
        // Status 3 stands for submitted picks here, and the null password means the project has
        // none.
        ProjectFixture f(kId, QJsonObject{{"status", 3}, {"password", QJsonValue()}});
        f.service.on("POST", QStringLiteral("/project/qr/code"), FakeService::ok(codes()));
        openDetail(f);
        ProjectQrcodeDialog *dialog = openShare(f);
        QVERIFY(dialog);
        for (const QString &name : {QStringLiteral("pwdSwitch"), QStringLiteral("limitSwitch")})
            QVERIFY(!dialog->findChild<QWidget *>(name)->isEnabled());
        QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("pwdEdit"))->isVisible());
        // Goes through although both switches are disabled and no password is set.
        await(dialog->shareNow());
        QrDialog *qr = nullptr;
        // The code dialog takes the share dialog's place. For a moment there may be no dialog on
        // top, so the lookup checks for null on each turn.
        QVERIFY(spinUntil([&] {
            qr = topDialog(f.app.nav()) ? topDialog(f.app.nav())->findChild<QrDialog *>() : nullptr;
            return qr != nullptr;
        }));
        // Without a password the label is not made at all, rather than left empty or hidden.
        QVERIFY(!qr->findChild<QLabel *>(QStringLiteral("cardPassword"))); // no password line
        auto *frame = qobject_cast<CommonDialog *>(topDialog(f.app.nav()));
        QVERIFY(frame);
        QVERIFY(frame->options().title.startsWith(QStringLiteral("分享选片：")));
    }

    // A card is saved alone, at three times its size on an ordinary screen,
    // under a name that stays in the chosen folder; the band is not in it.
    void savedCards_data()
    {
        QTest::addColumn<bool>("mini");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("mini-program") << true << "王大锤・校园写真"
                                      << "选片小程序-王大锤・校园写真.png";
        QTest::newRow("H5, a slash in the title") << false << "春/夏"
                                                  << "选片二维码-春_夏.png";
    }
    void savedCards()
    {
        QFETCH(bool, mini);
        QFETCH(QString, title);
        QFETCH(QString, suggested);
        ProjectFixture f(kId);
        QrDialog::open(title, codes(), QStringLiteral("8848"));
        AppFixture::settle();
        auto *qr = topDialog(f.app.nav())->findChild<QrDialog *>();
        QVERIFY(qr);
        ShareCodeCard *card = mini ? qr->miniCard() : qr->h5Card();
        // The mini-program picture is decoded on another thread, so the card may be up before it
        // has its code. Saving before that would miss it.
        QVERIFY(spinUntil([card] { return card->hasCode(); }));
        QCOMPARE(card->width(), ShareCodeCard::kWidth);
        const QString path = f.app.env.path(QStringLiteral("card.png"));
        ScriptedFileDialogs dialogs;
        // The answer is laid down before saveCard asks for a file name. The path lies in the
        // fixture's own folder.
        dialogs.answer(path);
        QVERIFY(await(qr->saveCard(card)));
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().first().suggestedName, suggested);
        QImageReader reader(path);
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), card->size() * 3);
        // Where the band crosses the top-right corner the card shows its own ground.
        const QColor corner = saved.pixelColor(saved.width() - 30 * 3, 14 * 3);
        QVERIFY2(corner.green() < 0x80, qPrintable(corner.name()));
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("已保存")));
        if (!mini) {
            // The QR code is drawn at the picture's own ratio: sharp modules, not a scaled-up blur.
            auto *code = card->findChild<QWidget *>(QStringLiteral("h5Code"));
            // The code's place inside the card, scaled by the same 3 as the saved picture, so that
            // only the code's own pixels are scanned.
            const QRect area(code->mapTo(card, QPoint(0, 0)) * 3, code->size() * 3);
            int grey = 0;
            // QRect's bottom and right are the last row and column inside the area, so the loops
            // include them.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const int v = qGray(saved.pixel(x, y));
                    // Counts pixels that are neither near black nor near white, 41 to 214. A
                    // scaled-up code would have many of them along the edges of its modules.
                    grey += v > 40 && v < 215;
                }
            // Less than one pixel in a hundred may be grey: an area of 300 x 300 passes with 899
            // and fails with 900.
            QVERIFY2(grey * 100 < area.width() * area.height(), qPrintable(QString::number(grey)));
        }
    }

    // The mini-program code is a data address decoded on the imaging pool:
    // the dialog opens while the pool is busy, its save button waits, and
    // both come once the code lands.
    void theMiniCodeLandsLater()
    {
        ProjectFixture f(kId);
        QrDialog *qr = nullptr;
        QAbstractButton *save = nullptr;
        {
            // Holds the imaging pool until the block ends, so the decoding cannot finish inside
            // it. That makes the checks for a missing code certain rather than a matter of timing.
            GlobalPoolHeld held(&imagingPool());
            QrDialog::open(QStringLiteral("t"), codes(), QString());
            AppFixture::settle();
            qr = topDialog(f.app.nav())->findChild<QrDialog *>();
            QVERIFY(qr);
            save = qr->findChild<QAbstractButton *>(QStringLiteral("saveMiniButton"));
            QVERIFY(!qr->miniCard()->hasCode());
            QVERIFY(!save->isEnabled());
            QVERIFY(qr->h5Card()->hasCode()); // the link's code is drawn here, at once
        }
        QVERIFY(spinUntil([&] { return qr->miniCard()->hasCode(); }));
        // Checked without another wait: the button has to be enabled by the time the card has its
        // code.
        QVERIFY(save->isEnabled());
    }

    void codesThatCannotBeShown()
    {
        ProjectFixture f(kId);
        // The data address breaks off before its comma and so has no picture data, and the link is
        // missing altogether. The dialog must still open, with both cards empty.
        QrDialog::open(QStringLiteral("t"), QJsonObject{{"mini", "data:image/png;base64"}}, QString());
        AppFixture::settle();
        // The order matters. The first settle opens the dialog, this wait lets a decode that was
        // started finish, and the second settle delivers its result. Without them the checks could
        // pass just because nothing had landed yet.
        imagingPool().waitForDone();
        AppFixture::settle();
        auto *qr = topDialog(f.app.nav())->findChild<QrDialog *>();
        QVERIFY(qr);
        QVERIFY(!qr->miniCard()->hasCode());
        QVERIFY(!qr->h5Card()->hasCode());
        QVERIFY(!qr->findChild<QAbstractButton *>(QStringLiteral("saveMiniButton"))->isEnabled());
        QVERIFY(!qr->findChild<QAbstractButton *>(QStringLiteral("saveH5Button"))->isEnabled());
    }
};

// Supplies main with an application object for the widgets.
QTEST_MAIN(TestProjectShare)
#include "tst_project_share.moc"
