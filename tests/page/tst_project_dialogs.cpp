/*
 * Tests the dialogs around a project and the controllers behind them: tag input, packages, the
 * preset settings, sharing, the two codes and the log. Dialogs are opened through their static
 * open() and found again as the top dialog, while some controllers are put straight into the
 * registry without a dialog. Input is set on widgets or controllers, and the outcome is read from
 * returned values, notices and the requests the fake service recorded. Since the registry is
 * shared by the process, cleanup() empties it between tests.
 */
#include "controller/controller_registry.h"
#include "controller/project/global_project_setting_controller.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_qrcode_controller.h"
#include "fake_cloud_store.h"
#include "image_fixtures.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/project/package_dialog.h"
#include "page/widget/project/project_log_dialog.h"
#include "page/widget/project/project_qrcode_dialog.h"
#include "page/widget/project/project_setting_dialog.h"
#include "page/widget/project/setting/setting_form.h"
#include "page/widget/project/tag_input.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "ui_project_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The fixture, the controllers and the registry tag must share one id: the sharing controller
// finds the open project under that tag.
constexpr qint64 kId = 7;

ProjectDetailController *openDetail(ProjectFixture &f)
{
    // Only the id is filled in; the rest of the record has to come from the service, as it does
    // for a page opened by id.
    Project p;
    p.id = f.projectId;
    // The registry owns the controller. The returned pointer is borrowed and ends with the
    // registry entry, at the latest in cleanup().
    auto *c = ControllerRegistry::instance().put(
        std::make_unique<ProjectDetailController>(f.app.nav().currentPage(), p), idTag(f.projectId));
    waitForQuiet(); // the record, the plan and the pickers are in
    return c;
}

QJsonArray logPage(int first, int count)
{
    // Entries are numbered upwards from first, so logPage(51, 3) continues logPage(1, 50) with 51,
    // 52 and 53.
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(SampleJson::projectLog(first + i));
    return out;
}

} // namespace

class TestProjectDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one.
    // Without it a controller registered by one row would still be there under the same tag for
    // the next.
    void cleanup() { ControllerRegistry::instance().clear(); }

    void tagsAreCutToFourCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tag");
        // Trimming comes before cutting. The other way round, the two leading blanks would use up
        // two of the four places and leave just two characters.
        QTest::newRow("blanks trimmed, cut to four") << "  瘦脸美白一点 "
                                                     << "瘦脸美白";
        QTest::newRow("short stays") << "美白"
                                     << "美白";
        // Four code points are eight UTF-16 units here: no half pair is left.
        QTest::newRow("surrogate pairs") << QString::fromUtf8("😀😁😂🤣😃")
                                         << QString::fromUtf8("😀😁😂🤣");
        // The emoji is the fourth code point but takes up the fourth and fifth UTF-16 units.
        // Cutting after four units would split it, so the count goes by code points.
        QTest::newRow("pair across the fourth place") << QString::fromUtf8("abc😀d") << QString::fromUtf8("abc😀");
        QTest::newRow("blank") << "   "
                               << "";
    }
    void tagsAreCutToFourCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tag);
        QCOMPARE(TagInput::cut(typed), tag);
    }

    void tagInputHandsOverOrIgnores()
    {
        ProjectFixture f;
        // Collects what the dialog hands over, so both the number of calls and the text can be
        // checked.
        QStringList got;
        TagInput::open([&got](const QString &t) { got << t; });
        auto *input = topDialog(f.app.nav())->findChild<TagInput *>();
        QVERIFY(input);
        // Blank input neither calls back nor closes the dialog.
        input->edit()->setText(QStringLiteral("   "));
        input->confirm();
        QVERIFY(got.isEmpty());
        QVERIFY(topDialog(f.app.nav())); // still open
        // Five characters go in and four come out: the callback receives the cut tag, not the
        // typed text. The dialog closes through the event loop, hence the settle before looking
        // for it.
        input->edit()->setText(QStringLiteral("修图建议多"));
        input->confirm();
        AppFixture::settle();
        QCOMPARE(got, QStringList{QStringLiteral("修图建议")});
        QVERIFY(!topDialog(f.app.nav()));
    }

    void packageDialog_data()
    {
        // Prices are typed in yuan and kept in whole fen. 19.99 and 0.29 are chosen because as
        // doubles, times 100, they fall just short of 1999 and 29, so truncating would lose a fen.
        // A price of 0 is refused like unreadable text, which leaves 0 free to mark refusal in the
        // fen column.
        QTest::addColumn<QString>("price");
        QTest::addColumn<qint64>("fen"); // 0: refused
        QTest::newRow("19.99") << "19.99" << qint64(1999);
        QTest::newRow("0.29") << "0.29" << qint64(29);
        QTest::newRow("0") << "0" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not a number") << "1.2.3" << qint64(0);
    }
    void packageDialog()
    {
        QFETCH(QString, price);
        QFETCH(qint64, fen);
        ProjectFixture f;
        // The cast gives the null pointer a type and so picks the constructor. No controller is
        // needed, because accept() returns the package directly.
        PackageDialog dialog(static_cast<ProjectSettingController *>(nullptr));
        dialog.findChild<QLineEdit *>(QStringLiteral("buyEdit"))->setText(QStringLiteral("10"));
        dialog.findChild<QLineEdit *>(QStringLiteral("giftEdit"))->setText(QStringLiteral("x"));
        dialog.findChild<QLineEdit *>(QStringLiteral("priceEdit"))->setText(price);
        const std::optional<ServicePackage> p = dialog.accept();
        // A refusal is an empty optional, and there is no package left to compare.
        if (fen == 0) {
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        QCOMPARE(*p, (ServicePackage{10, 1, fen})); // an unreadable count is 1
    }

    // The preset's version returns the package to its opener.
    void presetPackage()
    {
        ProjectFixture f;
        // open() finishes when the dialog is answered, so it is launched and not awaited. The
        // result has two layers: the outer optional fills when the coroutine ends, the inner one
        // tells whether a package was chosen.
        const auto picked = launch(PackageDialog::open());
        auto *dialog = topDialog(f.app.nav())->findChild<PackageDialog *>();
        QVERIFY(dialog);
        // One step up takes the bought count from 1 to 2, while the untouched gift count stays 1,
        // hence {2, 1, 1999}.
        dialog->findChild<MyNumTextBox *>(QStringLiteral("buyBox"))->up();
        dialog->findChild<QLineEdit *>(QStringLiteral("priceEdit"))->setText(QStringLiteral("19.99"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QVERIFY(spinUntil([&] { return picked->has_value(); }));
        QCOMPARE(picked->value(), std::optional<ServicePackage>(ServicePackage{2, 1, 1999}));
    }

    void presetDialogSaves()
    {
        ProjectFixture f;
        f.service.on("GET", QStringLiteral("/project/global/setting"), FakeService::ok(SampleJson::projectSetting()));
        f.service.on("POST", QStringLiteral("/project/global/setting/save/v2"),
                     FakeService::ok(SampleJson::projectSetting()));
        ProjectSettingDialog::open();
        auto *dialog = topDialog(f.app.nav())->findChild<ProjectSettingDialog *>();
        QVERIFY(dialog);
        // The form has to be filled from the service first, otherwise the arriving setting could
        // overwrite the edit below.
        QVERIFY(spinUntil([&] { return dialog->controller()->setting().has_value(); }));
        // A QPointer becomes null when its object is deleted, which lets the last check prove that
        // the controller is gone without touching freed memory.
        QPointer<GlobalProjectSettingController> c = dialog->controller();
        // An empty count is stopped by validation: a notice appears, nothing is posted and the
        // dialog stays open for the second attempt.
        c->setBasicNum(QString());
        await(dialog->save());
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("请填写可选张数")));
        QCOMPARE(f.service.count(QStringLiteral("/project/global/setting/save/v2")), 0);
        c->setBasicNum(QStringLiteral("20"));
        await(dialog->save());
        AppFixture::settle();
        QCOMPARE(f.service.count(QStringLiteral("/project/global/setting/save/v2")), 1);
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("已保存")));
        QVERIFY(!topDialog(f.app.nav()));
        QVERIFY(!ControllerRegistry::instance().isRegistered<GlobalProjectSettingController>()); // went with the dialog
        QVERIFY(!c);
    }

    void shareControllerStartsFromTheProject_data()
    {
        // A project at status 1 starts with the password switched on but still empty. At status 2
        // a missing password is taken as a choice, so the switch is off. A stored password or
        // limit switches its own box on.
        QTest::addColumn<QJsonObject>("project");
        QTest::addColumn<bool>("pwdCheck");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<bool>("limitCheck");
        QTest::newRow("new project: password on, empty") << QJsonObject{{"status", 1}} << true << "" << false;
        QTest::newRow("shared without password: off") << QJsonObject{{"status", 2}} << false << "" << false;
        QTest::newRow("password and limit kept")
            << QJsonObject{{"status", 3}, {"password", "8421"}, {"limit", 2}} << true << "8421" << true;
    }
    void shareControllerStartsFromTheProject()
    {
        QFETCH(QJsonObject, project);
        QFETCH(bool, pwdCheck);
        QFETCH(QString, pwd);
        QFETCH(bool, limitCheck);
        ProjectFixture f(kId, project);
        // The detail controller must be registered and loaded first, since the sharing controller
        // reads the project from it when it becomes ready.
        openDetail(f);
        auto *c =
            ControllerRegistry::instance().put(std::make_unique<ProjectQrcodeController>(nullptr, kId), idTag(kId));
        AppFixture::settle(); // onReady reads the project
        QCOMPARE(c->pwdCheck(), pwdCheck);
        QCOMPARE(c->pwdController(), pwd);
        QCOMPARE(c->limitCheck(), limitCheck);
    }

    void shareChecksThePassword()
    {
        ProjectFixture f(kId, QJsonObject{{"status", 1}});
        openDetail(f);
        auto *c = ControllerRegistry::instance().put(
            std::make_unique<ProjectQrcodeController>(f.app.nav().currentPage(), kId), idTag(kId));
        AppFixture::settle(); // onReady reads the project
        // The standing reply would accept whatever is sent, so a refusal below can only come from
        // the controller's own check.
        f.service.on("POST", QStringLiteral("/project/qr/code"),
                     FakeService::ok(QJsonObject{{"mini", "data:image/png;base64,"}, {"mp", "https://h5.test/p"}}));
        // Four characters with the blanks but two without them: the length is checked on the
        // trimmed text.
        c->setPwdText(QStringLiteral(" 12 "));
        QVERIFY(!await(c->submit()));
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("密码不能少于4个字符")));
        c->setPwdText(QStringLiteral(" 1234 "));
        QVERIFY(await(c->submit()));
        // The password is sent as typed, blanks included, although the check trims it. That the
        // first recorded request already holds this one also shows that the short password was
        // never posted.
        QCOMPARE(f.service.requests(QStringLiteral("/project/qr/code")).first().json().value(QStringLiteral("pwd")),
                 QJsonValue(QStringLiteral(" 1234 ")));
        // A generated password is exactly four digits, leading zeros allowed, and must reach both
        // the text field and the value that is submitted.
        c->genPwd();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}$")).match(c->pwdController()).hasMatch());
        QCOMPARE(c->pwd(), std::optional<QString>(c->pwdController()));
    }

    // The money text of the format utilities, the one every list shows.
    void packageRowsShowPrices_data()
    {
        // Trailing zeros of the fraction are dropped: 8800 fen reads 88, 990 reads 9.9 and 1235
        // reads 12.35. Below one yuan the leading zero stays, so 7 reads 0.07.
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole yuan") << qint64(8800) << QStringLiteral("￥88");
        QTest::newRow("fen") << qint64(1235) << QStringLiteral("￥12.35");
        QTest::newRow("ten fen") << qint64(990) << QStringLiteral("￥9.9");
        QTest::newRow("under a yuan") << qint64(7) << QStringLiteral("￥0.07");
    }
    void packageRowsShowPrices()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, shown);
        // The list widget is built by itself, as it needs neither the service nor a controller to
        // show a row.
        SettingForm::PackageList list;
        list.setPackages({{10, 2, fen}}, true);
        auto *price = list.findChild<QLabel *>(QStringLiteral("packagePrice"));
        QVERIFY(price);
        QCOMPARE(price->text(), shown);
    }

    // The note under the two codes is shown whole, every line of it.
    void qrNoteIsShownWhole()
    {
        ProjectFixture f(kId);
        QrDialog::open(QStringLiteral("王大锤・校园写真"),
                       QJsonObject{{"mini", "data:image/png;base64,"}, {"mp", "https://h5.test/p"}},
                       QStringLiteral("8848"));
        AppFixture::settle();
        auto *frame = qobject_cast<CommonDialog *>(topDialog(f.app.nav()));
        QVERIFY(frame);
        auto *note = frame->findChild<QLabel *>(QStringLiteral("qrNote"));
        QVERIFY(note && note->isVisible());
        // heightForWidth() tells how tall the wrapped text is at the label's actual width. A label
        // lower than that would cut off its last lines.
        QVERIFY2(note->height() >= note->heightForWidth(note->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(note->height()).arg(note->heightForWidth(note->width()))));
        // The label's position is relative to its own parent, so it is mapped into the frame
        // before testing that it lies inside. Being tall enough would not help if the dialog
        // clipped it.
        QVERIFY(frame->rect().contains(QRect(note->mapTo(frame, QPoint(0, 0)), note->size())));
    }

    void presetReadsAndSaves()
    {
        ProjectFixture f;
        QJsonObject preset = SampleJson::projectSetting();
        // addServicePrice packs two things into one string: the price of a single photo in fen,
        // then packages as bought-given-fen. "990.0,10-2-990" is therefore 9.90 yuan and one
        // package of 10 plus 2 for 990 fen. The null basicServiceNum has to show as an empty
        // field, not as 0.
        preset.insert(QStringLiteral("addServiceType"), 3);
        preset.insert(QStringLiteral("addServicePrice"), QStringLiteral("990.0,10-2-990"));
        preset.insert(QStringLiteral("basicServiceNum"), QJsonValue());
        f.service.on("GET", QStringLiteral("/project/global/setting"), FakeService::ok(preset));
        auto *c = ControllerRegistry::instance().put(
            std::make_unique<GlobalProjectSettingController>(f.app.nav().currentPage()));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/music/list"), 1)); // after the preset
        QVERIFY(waitForQuiet());
        QVERIFY(c->setting());
        QVERIFY(c->form().basicNumController.isEmpty());
        // validate() returns the text of the first objection, or an empty optional when the form
        // can be saved.
        QCOMPARE(c->validate().value_or(QString()), QStringLiteral("请填写可选张数"));
        QVERIFY(c->form().addSettingOpen);
        // The edit field keeps two decimals, 9.90, unlike the package rows, which show 9.9.
        QCOMPARE(c->form().priceController, QStringLiteral("9.90"));
        QCOMPARE(c->form().packages.size(), 1);

        // A typed 0 is a valid count, while an empty field is not.
        c->setBasicNum(QStringLiteral("0"));
        c->setPrice(QStringLiteral("19.99"));
        QVERIFY(!c->validate());
        const QJsonObject map = c->saveMap();
        // Only the single price changes, from 990.0 to 1999.0; the package part is written back as
        // it was read.
        QCOMPARE(map.value(QStringLiteral("addServicePrice")).toString(), QStringLiteral("1999.0,10-2-990"));
        QCOMPARE(map.value(QStringLiteral("basicServiceNum")).toInteger(), qint64(0));
        // The key has to be present and hold a null. A missing key would read as undefined, which
        // does not equal null.
        QCOMPARE(map.value(QStringLiteral("tags")), QJsonValue(QJsonValue::Null));

        // When the service refuses, save() yields false and the notice carries the service's own
        // message.
        f.service.on("POST", QStringLiteral("/project/global/setting/save/v2"),
                     FakeService::envelope(QStringLiteral("0201"), QStringLiteral("预设保存失败")));
        QVERIFY(!await(c->save()));
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("预设保存失败")));
    }

    // The preset's notes show while their switches are on, as a project's do.
    void presetNotesFollowTheirSwitches()
    {
        ProjectFixture f;
        QJsonObject preset = SampleJson::projectSetting();
        // Both switches are off in the loaded preset, so the notes start hidden and the later
        // change can only come from the setters.
        preset.insert(QStringLiteral("statusCapture"), 0);
        preset.insert(QStringLiteral("statusRemark"), 0);
        f.service.on("GET", QStringLiteral("/project/global/setting"), FakeService::ok(preset));
        ProjectSettingDialog::open();
        auto *dialog = topDialog(f.app.nav())->findChild<ProjectSettingDialog *>();
        QVERIFY(dialog);
        QVERIFY(spinUntil([&] { return dialog->controller()->setting().has_value(); }));
        auto *capture = dialog->findChild<QLabel *>(QStringLiteral("captureNote"));
        auto *remark = dialog->findChild<QLabel *>(QStringLiteral("remarkNote"));
        QVERIFY(capture && remark);
        // isHidden() looks at the label's own state, so the check holds even where a surrounding
        // widget keeps it off screen.
        QVERIFY(capture->isHidden() && remark->isHidden());
        dialog->controller()->setCaptureCheck(true);
        dialog->controller()->setRemarkCheck(true);
        QVERIFY(!capture->isHidden() && !remark->isHidden());
    }

    // Many tags flow onto new lines inside the section, the add button after them.
    void tagChipsWrap()
    {
        QWidget host;
        host.setFixedWidth(300);
        auto *column = new QVBoxLayout(&host);
        auto *chips = new SettingForm::TagChips;
        column->addWidget(chips);
        QStringList tags;
        // Twelve chips are too many for one row of a host 300 wide, which forces the wrapping.
        for (int i = 0; i < 12; ++i)
            tags << QStringLiteral("标签%1").arg(i);
        chips->setTags(tags, true);
        host.show();
        AppFixture::settle();
        host.resize(300, host.heightForWidth(300)); // as the section's scroll area gives it
        AppFixture::settle();
        // Chips on one row share the same y, so the number of distinct values is the number of
        // rows.
        QSet<int> rows;
        for (QWidget *chip : chips->findChildren<QWidget *>(QStringLiteral("tagChip"))) {
            QVERIFY(chips->rect().contains(chip->geometry()));
            rows.insert(chip->y());
        }
        QVERIFY(rows.size() > 1);
        QWidget *add = chips->findChild<QWidget *>(QStringLiteral("addTag"));
        QVERIFY(chips->rect().contains(add->geometry()));
    }

    // The preset belongs to no project: its pictures are keyed by the
    // photographer and a fresh UUID, so no two uploads share a key.
    void presetWatermarkKeys()
    {
        ProjectFixture f;
        // Uploads go to this local store, and its record of them is what the keys are read from.
        // It must be installed before the first upload.
        FakeCloudStore store;
        QVERIFY(store.start());
        store.install();
        f.service.on("GET", QStringLiteral("/project/global/setting"), FakeService::ok(SampleJson::projectSetting()));
        f.service.on("GET", QStringLiteral("/qiniu/token"), FakeService::ok(QStringLiteral("tok")));
        auto *c = ControllerRegistry::instance().put(
            std::make_unique<GlobalProjectSettingController>(f.app.nav().currentPage()));
        QVERIFY(waitForQuiet());
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // The name is in capitals to show that the extension enters the key unchanged, as ".PNG".
        const QString file = f.app.env.path(QStringLiteral("LOGO.PNG"));
        QVERIFY(ImageFixtures::writeFile(file, ImageFixtures::png(image)));
        await(c->uploadWatermark(file));
        await(c->uploadWatermark(file));
        QCOMPARE(store.uploadCount(), 2);
        // The pattern asks for the id 1, a UUID, the time in milliseconds and the picture size,
        // 40x20. The fixture's clock stands still, so both uploads carry the same time and only
        // the captured UUID can tell them apart.
        const QRegularExpression shape(
            QStringLiteral(
                "^image/watermark/1-([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})-%1-40x20-\\.PNG$")
                .arg(f.app.clock.nowMs()));
        const auto first = shape.match(store.uploads().at(0).key);
        const auto second = shape.match(store.uploads().at(1).key);
        QVERIFY2(first.hasMatch(), qPrintable(store.uploads().at(0).key));
        QVERIFY2(second.hasMatch(), qPrintable(store.uploads().at(1).key));
        QVERIFY(first.captured(1) != second.captured(1));
        // A second upload replaces the first in the form, which keeps the cloud key and the local
        // file side by side.
        QCOMPARE(c->form().watermark.value_or(QString()), store.uploads().at(1).key);
        QCOMPARE(c->form().watermarkFile, file);
    }

    void logDialogPagesOneAtATime()
    {
        ProjectFixture f;
        // The first request gets the full page of 50 entries from the one-time reply. Later ones
        // fall to the standing reply, which is held back until release(), so the loading state can
        // be examined at leisure.
        f.service.once("GET", QStringLiteral("/project/logs"), FakeService::ok(logPage(1, 50)));
        f.service.on("GET", QStringLiteral("/project/logs"), FakeService::held(FakeService::ok(logPage(51, 3))));
        ProjectLogDialog::open(kId);
        auto *dialog = topDialog(f.app.nav())->findChild<ProjectLogDialog *>();
        QVERIFY(dialog);
        QVERIFY(spinUntil([&] { return dialog->logs().size() == 50; }));
        QScrollBar *bar = dialog->scrollArea()->verticalScrollBar();
        // The scroll range grows only once the rows are laid out. Before that the maximum is 0,
        // and setting it would not move the bar.
        QVERIFY(spinUntil([&] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        QVERIFY(f.service.waitForRequests(QStringLiteral("/project/logs"), 2));
        QCOMPARE(f.service.requests(QStringLiteral("/project/logs")).last().queryValue(QStringLiteral("offset")),
                 QStringLiteral("50"));
        // While that page is on its way, more scrolling asks nothing: a request
        // would be open the moment the scroll handler returned.
        const int open = HttpClient::openExchanges();
        // Setting a scroll bar to the value it already has signals nothing, so it is moved off the
        // end by one and back to trigger the handler again.
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
        QCOMPARE(HttpClient::openExchanges(), open);
        QVERIFY(dialog->isLoadingMore());
        QVERIFY(f.service.release());
        // The 3 entries of the second page are added to the first 50, not put in their place.
        QVERIFY(spinUntil([&] { return dialog->logs().size() == 53; }));
        QVERIFY(!dialog->isLoadingMore());
    }

    void emptyLog()
    {
        ProjectFixture f;
        ProjectLogDialog::open(kId);
        auto *dialog = topDialog(f.app.nav())->findChild<ProjectLogDialog *>();
        // The note about an empty log can only be judged once loading is over, as before that no
        // entries are there either.
        QVERIFY(spinUntil([&] { return !dialog->isLoading(); }));
        auto *empty = dialog->findChild<QLabel *>(QStringLiteral("emptyLogs"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("暂无日志"));
    }
};

QTEST_MAIN(TestProjectDialogs)
#include "tst_project_dialogs.moc"
