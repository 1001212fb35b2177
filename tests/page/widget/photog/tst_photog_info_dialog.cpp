/*
 * Exercises the photographer profile dialog through its form and controller, with service replies
 * and uploads answered by fakes in a fixture that each dialog test builds for itself. A test first
 * shapes the profile, the replies and the scripted file choices, then opens the dialog, acts on
 * the form and reads back what the fakes recorded. Pictures travel in two steps: picking one
 * uploads it and leaves its object key in the controller, and a later save sends only that key.
 * Key building is checked on its own, without a dialog. The `_data` slots supply rows, and their
 * partner slot runs once for each row.
 */
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/photog/photog_info_controller.h"
#include "controller/photog/photog_upload.h"
#include "image_fixtures.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/photog/photog_info_dialog.h"
#include "page/widget/photog/photog_info_form.h"
#include "ui_file_dialogs.h"
#include "ui_showcase_fixture.h"
#include "ui_type_text.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes a file of an exact size without writing content: resize() extends the empty file, and the
// destructor closes it on return. The result is no real picture, so it only suits uploads that are
// not decoded. The file goes when `dir` does, so `dir` must outlive every use of the path.
QString fileOf(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.resize(size);
    return path;
}

} // namespace

// The profile dialog: its checks, the uploads as pictures are chosen, and
// the update that carries only what the photographer set.
class TestPhotogInfoDialog : public QObject
{
    Q_OBJECT

    static PhotogInfoDialog *openDialog(ShowcaseFixture &f)
    {
        // The wanted widget is searched for among the children of the top dialog, not taken as the
        // top dialog itself. With no dialog open, or none of this type inside it, the result is
        // null, so callers check it before going on.
        PhotogInfoDialog::open(f.home);
        return qobject_cast<PhotogInfoDialog *>(f.topDialog() ? f.topDialog()->findChild<PhotogInfoDialog *>()
                                                              : nullptr);
    }

private slots:
    // Keys: the prefix, the photographer, the time, and an extension of the
    // name alone, lower-cased and only jpg, jpeg or png; ".jpg" when re-encoded.
    void objectKeys_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("reencoded");
        QTest::addColumn<QString>("key");
        QTest::newRow("upper-case") << "/photos/me.JPG" << false << "image/avatar/10086-1700000000123.jpg";
        QTest::newRow("jpeg") << "/photos/me.jpeg" << false << "image/avatar/10086-1700000000123.jpeg";
        QTest::newRow("png re-encoded") << "/photos/qr.png" << true << "image/avatar/10086-1700000000123.jpg";
        // The last dot of the whole path sits in "v1.2", so an extension cut from the path would
        // be "2/avatar". The name "avatar" has none, and no key is made.
        QTest::newRow("a dot in the folder only") << "/photos/v1.2/avatar" << false << "";
        QTest::newRow("another type") << "/photos/me.gif" << false << "";
        // The file name here is just "x". Taking everything after the first ".png" or after a dot
        // in the path would let slashes into the key.
        QTest::newRow("a path in the extension") << "/photos/me.png/../../x" << false << "";
    }
    void objectKeys()
    {
        QFETCH(QString, file);
        QFETCH(bool, reencoded);
        QFETCH(QString, key);
        const auto made =
            PhotogUpload::objectKey(PhotogUpload::kAvatarPrefix, 10086, 1'700'000'000'123, file, reencoded);
        // A refused file gives no value, which value_or turns into the empty string that the
        // refusal rows expect.
        QCOMPARE(made.value_or(QString()), key);
    }

    // The update carries the nickname always and the rest only when set here.
    void updateBody_data()
    {
        QTest::addColumn<bool>("hasType");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("no edits") << true << "" << QStringList{"nickname", "type"};
        QTest::newRow("no edits, no identity") << false << "" << QStringList{"nickname"};
        // Emptying a box counts as setting it: the key must be sent with an empty string, not left
        // out.
        QTest::newRow("city emptied") << true << "city" << QStringList{"nickname", "type", "city"};
        QTest::newRow("identity chosen") << false << "type" << QStringList{"nickname", "type"};
        QTest::newRow("intro") << true << "intro" << QStringList{"nickname", "type", "intro"};
    }
    void updateBody()
    {
        QFETCH(bool, hasType);
        QFETCH(QString, edit);
        QFETCH(QStringList, keys);
        ShowcaseFixture f;
        // The saved profile has a city in every row, so the rows that do not edit it also show
        // that an untouched city stays out of the update.
        f.photogJson.insert(QStringLiteral("city"), QStringLiteral("杭州"));
        if (hasType)
            f.photogJson.insert(QStringLiteral("type"), 1);
        else
            f.photogJson.remove(QStringLiteral("type"));
        QVERIFY(f.load());
        f.service.on("POST", QStringLiteral("/photog/info/update"), FakeService::ok(true));
        PhotogInfoDialog *d = openDialog(f);
        QVERIFY(d);
        PhotogInfoForm *form = d->form();
        if (edit == QLatin1String("city")) {
            form->cityBox()->selectAll();
            QTest::keyClick(form->cityBox(), Qt::Key_Backspace);
        } else if (edit == QLatin1String("type")) {
            form->identityBox()->setCurrentIndex(3);
        } else if (edit == QLatin1String("intro")) {
            typeText(form->introBox(), QStringLiteral("你好"));
        }
        // Counted before the save, so that the reload afterwards can be told from requests made
        // while loading and opening.
        const int reloads = f.service.count(QStringLiteral("/photog/info"));
        await(form->save());
        const auto sent = f.service.requests(QStringLiteral("/photog/info/update"));
        QCOMPARE(sent.size(), 1);
        QStringList got = sent.first().json().keys();
        // Both lists are sorted because only the set of keys matters, not the order in which a row
        // lists them.
        got.sort();
        keys.sort();
        QCOMPARE(got, keys);
        QCOMPARE(sent.first().json().value(QStringLiteral("nickname")).toString(), QStringLiteral("小青摄影"));
        // A missing key would also read as an empty string here; the comparison of keys above is
        // what proves that the city was sent.
        if (edit == QLatin1String("city"))
            QCOMPARE(sent.first().json().value(QStringLiteral("city")).toString(), QString());
        if (edit == QLatin1String("type"))
            QCOMPARE(sent.first().json().value(QStringLiteral("type")).toInt(), 3);
        // Accepted: the dialog closes and the photographer is loaded again.
        QVERIFY(spinUntil([&] { return f.openDialogs() == 0; }));
        QVERIFY(f.service.waitForRequests(QStringLiteral("/photog/info"), reloads + 1));
    }

    // Checks that fail show under their box and send nothing.
    void checks_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<int>("introLength");
        QTest::addColumn<QString>("nicknameError");
        QTest::addColumn<QString>("introError");
        // U+3000 is the full-width space. With the plain space after it the box is not empty, yet
        // it must count as blank.
        QTest::newRow("blank nickname") << QStringLiteral("\u3000 ") << 0 << "昵称不能为空"
                                        << "";
        // This row and the next hold the limit from both sides: 301 is refused, 300 is accepted
        // and sent.
        QTest::newRow("301 characters") << QStringLiteral("小青") << 301 << ""
                                        << "字数不能超过300";
        QTest::newRow("300 characters") << QStringLiteral("小青") << 300 << ""
                                        << "";
    }
    void checks()
    {
        QFETCH(QString, nickname);
        QFETCH(int, introLength);
        QFETCH(QString, nicknameError);
        QFETCH(QString, introError);
        ShowcaseFixture f;
        f.service.on("POST", QStringLiteral("/photog/info/update"), FakeService::ok(true));
        PhotogInfoDialog *d = openDialog(f);
        QVERIFY(d);
        PhotogInfoForm *form = d->form();
        form->nicknameBox()->clear();
        typeText(form->nicknameBox(), nickname);
        // The filler is one UTF-16 unit but three bytes in UTF-8, so 300 of them make 900 bytes
        // and still pass: the limit counts characters, not bytes. A length of 0 leaves the box as
        // the dialog filled it.
        if (introLength > 0)
            form->introBox()->setPlainText(QString(introLength, QChar(0x5B57)));
        await(form->save());
        QCOMPARE(form->nicknameError(), nicknameError);
        QCOMPARE(form->introError(), introError);
        const bool valid = nicknameError.isEmpty() && introError.isEmpty();
        QCOMPARE(f.service.count(QStringLiteral("/photog/info/update")), valid ? 1 : 0);
    }

    // A refused update keeps the dialog and its input and says so.
    void refusedUpdate()
    {
        ShowcaseFixture f;
        f.service.on("POST", QStringLiteral("/photog/info/update"),
                     FakeService::envelope(QStringLiteral("5000"), QStringLiteral("失败")));
        PhotogInfoDialog *d = openDialog(f);
        QVERIFY(d);
        typeText(d->form()->cityBox(), QStringLiteral("区"));
        await(d->form()->save());
        QCOMPARE(f.openDialogs(), 1);
        QVERIFY(f.barTitles().contains(PhotogInfoController::kSaveFailed));
        QVERIFY(d->form()->cityBox()->text().endsWith(QStringLiteral("区")));
    }

    // The avatar goes up as it is below 1,024,000 bytes; at that size it is refused.
    void avatarSize_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("uploaded");
        // The casts are needed because QTest requires a row's value to have exactly the type of
        // its column.
        QTest::newRow("1,023,999") << qint64(1'023'999) << true;
        QTest::newRow("1,024,000") << qint64(1'024'000) << false;
    }
    void avatarSize()
    {
        QFETCH(qint64, size);
        QFETCH(bool, uploaded);
        ShowcaseFixture f;
        f.service.on("POST", QStringLiteral("/photog/info/update"), FakeService::ok(true));
        QTemporaryDir dir;
        const QString file = fileOf(dir, QStringLiteral("me.JPG"), size);
        ScriptedFileDialogs dialogs;
        dialogs.answer(file);
        PhotogInfoDialog *d = openDialog(f);
        QVERIFY(d);
        await(d->form()->pickAvatar());
        // Waits until no upload is running, so the counts below are final for both the accepted
        // and the refused row.
        QVERIFY(spinUntil([&] { return !d->controller()->isUploading(); }));
        QCOMPARE(dialogs.requests().first().filter.extensions,
                 (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")}));
        if (!uploaded) {
            QVERIFY(f.barTitles().contains(PhotogInfoController::kAvatarTooLarge));
            QCOMPARE(f.store.uploadCount(), 0);
            // The refusal comes before an upload token is even asked for.
            QCOMPARE(f.service.count(QStringLiteral("/qiniu/token")), 0);
            return;
        }
        QCOMPARE(f.store.uploadCount(), 1);
        const FakeCloudStore::Upload sent = f.store.uploads().first();
        QCOMPARE(sent.bytes.size(), size); // unchanged
        QCOMPARE(sent.token, QStringLiteral("upload-token"));
        // Matches only while the fixture's clock stands still between the upload and this line;
        // the upper-case "JPG" of the chosen file comes out lower-cased.
        QCOMPARE(sent.key, QStringLiteral("image/avatar/10086-%1.jpg").arg(f.app.clock.nowMs()));
        QCOMPARE(d->controller()->avatar(), std::optional<QString>(sent.key));
        // The circle shows the chosen file before anything is saved.
        QVERIFY(d->form()->avatarPicture()->source().startsWith(QStringLiteral("file:") + file));
        await(d->form()->save());
        QCOMPARE(
            f.service.requests(QStringLiteral("/photog/info/update")).first().json().value(QStringLiteral("avatar")),
            QJsonValue(sent.key));
    }

    // The QR picture goes up re-encoded within 2 MP under a .jpg key; a
    // failed upload leaves the key and the shown picture as they were.
    void qrCode()
    {
        ShowcaseFixture f;
        f.photogJson.remove(QStringLiteral("wxQrCode"));
        QVERIFY(f.load());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qr.png"));
        // 2000 x 1001 is 2,002,000 pixels, just above the limit of 2,000,000, so sending the
        // picture at its own size would fail the check below.
        ImageFixtures::writeFile(file, ImageFixtures::png(ImageFixtures::photoLike(QSize(2000, 1001))));
        ScriptedFileDialogs dialogs;
        // One answer for each of the two picks; the second is used by the upload that fails.
        dialogs.answer(file);
        dialogs.answer(file);
        PhotogInfoDialog *d = openDialog(f);
        QVERIFY(d);
        QVERIFY(d->form()->showsQrPlaceholder());
        await(d->form()->pickQrCode());
        QVERIFY(spinUntil([&] { return d->controller()->wxQrCode().has_value(); }));
        const FakeCloudStore::Upload sent = f.store.uploads().first();
        QCOMPARE(sent.key, QStringLiteral("image/wxqr/10086-%1.jpg").arg(f.app.clock.nowMs()));
        const QImage image = QImage::fromData(sent.bytes, "JPEG");
        QVERIFY(!image.isNull());
        // Widened before multiplying, so the product cannot overflow an int.
        QVERIFY(qint64(image.width()) * image.height() <= 2'000'000);
        QVERIFY(!d->form()->showsQrPlaceholder());

        f.store.setMode(FakeCloudStore::Mode::Fail);
        // Keys contain the time. Without this step a second key would equal the first, and the
        // comparison below would pass even if the failed upload had replaced it.
        f.app.clock.advance(std::chrono::milliseconds(5));
        const QString before = *d->controller()->wxQrCode();
        await(d->form()->pickQrCode());
        QVERIFY(spinUntil([&] { return !d->controller()->isUploading(); }));
        QCOMPARE(*d->controller()->wxQrCode(), before);
        QVERIFY(f.barTitles().contains(QStringLiteral("图片上传失败")));
    }

    // The controller lives while the dialog is open; cancelling sends nothing.
    void controllerLifetime()
    {
        ShowcaseFixture f;
        PhotogInfoDialog *d = openDialog(f);
        QVERIFY(d);
        QVERIFY(ControllerRegistry::instance().isRegistered<PhotogInfoController>());
        // The button is found by its object name, so renaming it in the form breaks this test.
        d->form()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        AppFixture::settle();
        QCOMPARE(f.openDialogs(), 0);
        QVERIFY(!ControllerRegistry::instance().isRegistered<PhotogInfoController>());
        QCOMPARE(f.service.count(QStringLiteral("/photog/info/update")), 0);
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPhotogInfoDialog)
#include "tst_photog_info_dialog.moc"
