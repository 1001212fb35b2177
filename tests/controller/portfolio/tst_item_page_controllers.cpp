// The controllers behind a portfolio's and a package's page: the slider
// position, the title editor, the portfolio settings and their save map, the
// package form (price in fen, required boxes, save map, events, unsaved edits
// kept), the global presets, and the watermark upload's size rule and key.

#include "business_samples.h"
#include "controller/catalog/global_watermark_controller.h"
#include "controller/combo/combo_detail_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "controller/watermark/watermark_upload.h"
#include "event_log.h"
#include "fake_clock.h"
#include "fake_cloud_store.h"
#include "fake_service.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "platform/kv_store.h"
#include "recording_shell.h"
#include "service/combo_service.h"
#include "service/session.h"
#include "test_env.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Surroundings for one test. Members are built top to bottom and destroyed in reverse, so the
// event log goes first and env last. A test declares its fixture before any controller on the
// stack, so such a controller is gone before the view and the service it uses.
struct Fixture
{
    TestEnv env;
    FakeService service;
    FakeClock clock;
    RecordingShell shell;
    QObject view;
    // A column change tells its position.
    EventsHeard events{{Events::portfolioUpdated, Events::comboUpdated, Events::catChanged, Events::catComboChanged,
                        Events::portColumnNumChanged},
                       [](const QVariant &v) {
                           // A map payload is reduced to its "position" entry and other payloads
                           // go through toString, so a slider event reads
                           // "portColumnNumChanged:12" and a save reads "portfolioUpdated:11".
                           return v.typeId() == QMetaType::QVariantMap ? v.toMap().value("position").toString()
                                                                       : v.toString();
                       }};
    // Bound to the log inside events, so it has to stay declared after it. Clearing heard empties
    // the log itself, which tests do just before the step whose events they compare.
    QStringList &heard = events.heard;

    Fixture()
    {
        // Time is set to a known value because the watermark keys contain the clock's
        // milliseconds, and watermarkUploads compares them with this clock.
        clock.install();
        clock.setNow(1'700'000'000'000);
        service.start();
        env.useService(service);
        env.writeVersionKeys();
    }
    ~Fixture()
    {
        // The registry is a singleton that outlives the test, while the controllers put into it
        // point at view. It is emptied here, while every member of the fixture still exists.
        ControllerRegistry::instance().clear();
        waitForQuiet(&service); // replies on their way land before the service goes
    }
    // Hands the controller to the registry under the tag of its id and returns a plain pointer, to
    // be used only until the destructor clears the registry. Tests that go through here see the
    // first load start by itself and bus events answered; a controller built on the stack has
    // onReady or initSetting called by hand where the test needs it.
    template <class T> T *put(std::unique_ptr<T> c, qint64 id)
    {
        return ControllerRegistry::instance().put(std::move(c), idTag(id));
    }
};

// The record must be one that fromJson accepts, since the result is dereferenced at once. The same
// holds for comboOf.
Portfolio portfolioOf(const QJsonObject &json)
{
    return *Portfolio::fromJson(json);
}

Combo comboOf(const QJsonObject &json)
{
    return *Combo::fromJson(json);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once per row
// of that table. Tests that touch the service, the shell or the bus build their own Fixture, so no
// row depends on the requests or events of the one before.
class TestItemPageControllers : public QObject
{
    Q_OBJECT
private slots:
    // The stored value as store.json may hold it (a damaged file included):
    // whatever number JSON can hold comes out within the slider's range.
    void storedSliderPosition_data()
    {
        QTest::addColumn<QByteArray>("stored"); // JSON text; empty: no key
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("events");
        // A missing key gives the middle, 50, and sends no event. A stored 0 in the next row is a
        // real position and is announced, so absence and zero must not be confused.
        QTest::newRow("none") << QByteArray() << 50 << QStringList{};
        QTest::newRow("0") << QByteArray("0") << 0 << QStringList{"portColumnNumChanged:0"};
        QTest::newRow("100") << QByteArray("100") << 100 << QStringList{"portColumnNumChanged:100"};
        // The fraction is cut off, not rounded: 12.7 becomes 12, and the event carries the whole
        // number too.
        QTest::newRow("fraction") << QByteArray("12.7") << 12 << QStringList{"portColumnNumChanged:12"};
        // Values like this must be limited while they are still doubles, because converting a
        // double outside the range of int is undefined in C++. Limited first, 1e300 becomes 100
        // and -1e300 becomes 0.
        QTest::newRow("1e300") << QByteArray("1e300") << 100 << QStringList{"portColumnNumChanged:100"};
        QTest::newRow("-1e300") << QByteArray("-1e300") << 0 << QStringList{"portColumnNumChanged:0"};
        QTest::newRow("largest double") << QByteArray("1.7976931348623157e308") << 100
                                        << QStringList{"portColumnNumChanged:100"};
        // One more than the largest 32-bit int. Were it to wrap round to a negative number, the
        // limit would give 0 instead of 100.
        QTest::newRow("past int") << QByteArray("2147483648") << 100 << QStringList{"portColumnNumChanged:100"};
    }
    void storedSliderPosition()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, position);
        QFETCH(QStringList, events);
        Fixture f;
        if (!stored.isEmpty()) {
            // The text is wrapped in an object because a JSON document in Qt has to be an object
            // or an array; a bare number would not parse.
            const QJsonValue value = QJsonDocument::fromJson("{\"v\":" + stored + "}").object().value("v");
            // Stops a row whose text does not parse as a number, which would otherwise store an
            // undefined value and test something else.
            QVERIFY(value.isDouble());
            KvStore::instance().setValue(PortfolioDetailController::kSliderKey, value);
        }
        PortfolioDetailController c(&f.view, portfolioOf(Samples::portfolio()));
        c.onReady();
        QCOMPARE(c.sliderPosition(), position);
        // Compared before the slider is moved below, so the log holds only what reading the stored
        // value caused.
        QCOMPARE(f.heard, events);
        c.changeSliderPosition(30);
        // The -1 is the fallback for a missing key, so a position that was never written shows up
        // as -1 and not as a believable value.
        QCOMPARE(KvStore::instance().number(PortfolioDetailController::kSliderKey, -1), 30.0);
    }

    void titleEditor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        // Only spaces counts as no title: nothing is sent and the shell asks for one. Spaces
        // around real text are no reason to refuse.
        QTest::newRow("blank") << QStringLiteral("   ") << false;
        QTest::newRow("spaces around") << QStringLiteral(" 春日 ") << true;
    }
    void titleEditor()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        Fixture f;
        f.service.on("POST", "/portfolio/update", FakeService::ok(Samples::portfolio()));
        f.service.on("GET", "/portfolio/info/v2", FakeService::ok(Samples::portfolio()));
        // The tag 11 is the id of the sample portfolio, the same id that the update event below
        // carries.
        auto *c = f.put(std::make_unique<PortfolioDetailController>(&f.view, portfolioOf(Samples::portfolio())), 11);
        QVERIFY(f.service.waitForRequests("/portfolio/info/v2", 1));
        QVERIFY(waitForQuiet(&f.service)); // the first load has landed before the edit
        c->setTitleText(typed);
        // An empty description does not stop the save; only the title is required here.
        c->setDescText(QString());
        QCOMPARE(await(c->updatePortfolio()), sent);
        QCOMPARE(f.service.count("/portfolio/update"), sent ? 1 : 0);
        if (sent) {
            const QJsonObject body = f.service.requests("/portfolio/update").first().json();
            QCOMPARE(body.value("title").toString(), typed); // as typed, not trimmed
            QCOMPARE(body.value("desc").toString(), QString());
            // Checked before the reload is waited for, since the reply prepared for that reload
            // carries the sample's own title and not the typed one.
            QCOMPARE(c->portfolio().title, typed);
            QVERIFY(f.heard.contains("portfolioUpdated:11"));
            QVERIFY(f.service.waitForRequests("/portfolio/info/v2", 2)); // its own event reloads it
        } else {
            QCOMPARE(f.shell.titles(), QStringList{"请输入作品名称"});
        }
    }

    void updatedEventOfAnotherPortfolioIsIgnored()
    {
        Fixture f;
        f.service.on("GET", "/portfolio/info/v2", FakeService::ok(Samples::portfolio()));
        f.put(std::make_unique<PortfolioDetailController>(&f.view, portfolioOf(Samples::portfolio())), 11);
        QVERIFY(f.service.waitForRequests("/portfolio/info/v2", 1));
        // The foreign id goes first. Had it caused a load, the total at the end would be 3: the
        // first load, this one and the one for id 11.
        bus().emit(Events::portfolioUpdated, 12);
        // The page must also recognise its id when it arrives through Events::valueArg and not as
        // a bare number.
        bus().emit(Events::portfolioUpdated, Events::valueArg(11));
        QVERIFY(f.service.waitForRequests("/portfolio/info/v2", 2));
        // Waiting for two requests alone would not show that a third is missing. The count is
        // taken only once the service has gone quiet.
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(f.service.count("/portfolio/info/v2"), 2);
    }

    void portfolioSaveMap_data()
    {
        // A row holds a stored record, the edits made on it and the exact map to be saved. The
        // maps are compared whole, so a key too many fails just as a missing one does.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<std::function<void(PortfolioSettingController &)>>("edit");
        QTest::addColumn<QJsonObject>("body");
        using Edit = std::function<void(PortfolioSettingController &)>;
        // Setting a key to Undefined leaves it out of the record, so this portfolio has neither
        // watermark nor category.
        const QJsonObject plain = Samples::with(Samples::with(Samples::portfolio(), "watermark", QJsonValue::Undefined),
                                                "category", QJsonValue::Undefined);
        // With nothing stored, switching the mark on starts from type 1 and opacity 30. There is
        // no categoryId in the map because the record has no category.
        QTest::newRow("no watermark, switched on")
            << plain << Edit([](PortfolioSettingController &s) { s.changeMarkCheck(true); })
            << QJsonObject{{"id", 11},        {"watermarkCheck", 1}, {"captureCheck", 1},  {"publicCheck", 1},
                           {"downEnable", 1}, {"displayMode", 2},    {"watermarkType", 1}, {"watermarkOpacity", 30}};
        // An edit elsewhere must carry the stored type 2 and opacity 40 along untouched.
        QTest::newRow("stored watermark, unchanged")
            << Samples::portfolio() << Edit([](PortfolioSettingController &s) { s.changePublic(false); })
            << QJsonObject{{"id", 11},         {"watermarkCheck", 1}, {"captureCheck", 1},
                           {"publicCheck", 0}, {"downEnable", 1},     {"displayMode", 2},
                           {"categoryId", 3},  {"watermarkType", 2},  {"watermarkOpacity", 40}};
        // With the mark off, type and opacity are left out of the map altogether, not sent as zero
        // or null.
        QTest::newRow("switched off") << Samples::portfolio() << Edit([](PortfolioSettingController &s) {
            s.changeMarkCheck(false);
        }) << QJsonObject{{"id", 11},        {"watermarkCheck", 0}, {"captureCheck", 1}, {"publicCheck", 1},
                          {"downEnable", 1}, {"displayMode", 2},    {"categoryId", 3}};
        // Switching off drops the stored 2 and 40 within the controller as well, so switching on
        // again does not bring them back.
        QTest::newRow("off and on again starts from 1 and 30")
            << Samples::portfolio() << Edit([](PortfolioSettingController &s) {
                   s.changeMarkCheck(false);
                   s.changeMarkCheck(true);
                   s.changeDisplayMode(0); // no value counts as single column
               })
            << QJsonObject{{"id", 11},         {"watermarkCheck", 1}, {"captureCheck", 1},
                           {"publicCheck", 1}, {"downEnable", 1},     {"displayMode", 1},
                           {"categoryId", 3},  {"watermarkType", 1},  {"watermarkOpacity", 30}};
    }
    void portfolioSaveMap()
    {
        QFETCH(QJsonObject, record);
        QFETCH(std::function<void(PortfolioSettingController &)>, edit);
        QFETCH(QJsonObject, body);
        Fixture f;
        PortfolioSettingController s(portfolioOf(record), &f.view);
        // The controller is not in the registry here, so its values are set up from the record by
        // hand before the edit.
        s.initSetting();
        edit(s);
        QCOMPARE(s.saveBody(), body);
        QVERIFY(s.isSettingChanged());
    }

    void portfolioSaveEventsAndFlag_data()
    {
        QTest::addColumn<bool>("changeCategory");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("same category") << false << "0000" << QStringList{"portfolioUpdated:11"};
        // The stored category is 3 and this row saves 4, so the category lists have to hear of it
        // too. The portfolio's own event comes first.
        QTest::newRow("new category") << true << "0000" << QStringList{"portfolioUpdated:11", "catChanged"};
        // A refused save announces nothing, even though the category was changed in the form.
        QTest::newRow("refused") << true << "5000" << QStringList{};
    }
    void portfolioSaveEventsAndFlag()
    {
        QFETCH(bool, changeCategory);
        QFETCH(QString, code);
        QFETCH(QStringList, events);
        Fixture f;
        f.service.on("GET", "/portfolio/info/v2", FakeService::ok(Samples::portfolio()));
        f.service.on("GET", "/portfolio/category/list", FakeService::ok(QJsonArray{Samples::portfolioCategory(3)}));
        f.service.on("POST", "/portfolio/setting/save", FakeService::envelope(code, "失败", Samples::portfolio()));
        auto *detail =
            f.put(std::make_unique<PortfolioDetailController>(&f.view, portfolioOf(Samples::portfolio())), 11);
        // Both controllers are registered under the same id. That is what lets the settings mark
        // the page as changed and lets a successful save clear that mark.
        auto *s = f.put(std::make_unique<PortfolioSettingController>(detail->portfolio(), &f.view), 11);
        // Choosing category 3 again, the one already stored, still counts as a change; the check
        // below holds for both cases.
        s->changeCategory(changeCategory ? 4 : 3);
        QVERIFY(detail->isSettingChanged()); // mirrored into the page
        // Drops what loading and editing may have logged, so that the comparison covers the save
        // alone.
        f.heard.clear();
        const bool ok = await(s->saveSetting());
        QCOMPARE(ok, code == "0000");
        QCOMPARE(f.heard, events);
        // Success clears the unsaved mark on the page. After a refusal it must stay, or the edits
        // would look saved.
        QCOMPARE(detail->isSettingChanged(), !ok);
        QCOMPARE(f.shell.titles(), ok ? QStringList{"已保存"} : QStringList{});
        // The loading sign has to be closed on both ways out, after success and after refusal.
        QCOMPARE(f.shell.loadingsOpen(), 0);
        if (ok && changeCategory) { // a second save compares with the new category
            f.heard.clear();
            await(s->saveSetting());
            QCOMPARE(f.heard, QStringList{"portfolioUpdated:11"});
        }
    }

    void watermarkSizeRule_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("refused");
        // The limit itself is already too large: 199,999 bytes pass and 200,000 do not.
        QTest::newRow("199,999") << qint64(199'999) << false;
        QTest::newRow("200,000") << qint64(200'000) << true;
    }
    void watermarkSizeRule()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, refused);
        QCOMPARE(WatermarkUpload::tooLarge(bytes), refused);
    }

    void watermarkExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("keepCase");
        QTest::addColumn<QString>("extension");
        // The extension comes back in lower case unless keepCase asks for it as written, as in the
        // next row.
        QTest::newRow("png") << "/a/mark.PNG" << false << "png";
        QTest::newRow("png as written (project keys)") << "/a/mark.PNG" << true << "PNG";
        // The dot in the directory name b.c must not be taken for the start of the extension.
        QTest::newRow("jpeg") << "/a/b.c/mark.Jpeg" << false << "jpeg";
        QTest::newRow("gif") << "/a/mark.gif" << true << "";
        // Only the last part of the path counts. Here that is "x", which has no extension, however
        // much the middle looks like a PNG.
        QTest::newRow("path tricks") << "/a/mark.png/../x" << false << "";
        // A name that is nothing but ".png" has no name before the dot and is refused.
        QTest::newRow("hidden") << "/a/.png" << false << "";
    }
    void watermarkExtension()
    {
        QFETCH(QString, file);
        QFETCH(bool, keepCase);
        QFETCH(QString, extension);
        // A refusal comes back as an empty optional and is folded to an empty string, which is why
        // the refused rows expect "".
        QCOMPARE(WatermarkUpload::extensionOf(file, keepCase).value_or(QString()), extension);
    }

    void watermarkUploads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pattern");
        // In these patterns %1 is filled with the fixture's clock and 40x20 is the size of the
        // picture. The key of a package carries its id 21, while the other two carry the signed-in
        // photographer's id 10086 and 16 hex digits.
        QTest::newRow("portfolio") << "portfolio"
                                   << "^image/watermark/10086-[0-9a-f]{16}-%1-40x20-\\.png$";
        QTest::newRow("package") << "combo"
                                 << "^image/watermark/combo-21-%1-40x20-\\.png$";
        QTest::newRow("package preset") << "comboPreset"
                                        << "^image/watermark/combo-10086-[0-9a-f]{16}-%1-40x20-\\.png$";
    }
    void watermarkUploads()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pattern);
        Fixture f;
        Photog me;
        me.id = 10086;
        me.sessionToken = QStringLiteral("t");
        // Has to happen before the upload, because the portfolio and preset keys contain this id.
        QVERIFY(await(Session::instance().signIn(me)));
        FakeCloudStore store;
        QVERIFY(store.start());
        store.install();
        f.service.on("GET", "/qiniu/token", FakeService::ok(QStringLiteral("tok")));
        // Width and height differ, so a key that swapped them would read 20x40 and fail the
        // pattern.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The file has a capital extension while every pattern ends in .png, so the key must use
        // the lower-case form.
        const QString file = f.env.path(QStringLiteral("mark.PNG"));
        QVERIFY(ImageFixtures::writeFile(file, ImageFixtures::png(image)));
        bool ok = false;
        if (kind == "portfolio") {
            PortfolioSettingController s(portfolioOf(Samples::portfolio()), &f.view);
            ok = await(s.uploadWatermark(file));
            // The portfolio settings take over the key of the uploaded object, while the package
            // form in the next branch remembers the local file.
            QCOMPARE(s.watermark().value_or(QString()), store.uploads().value(0).key);
            QVERIFY(s.isSettingChanged());
        } else if (kind == "combo") {
            ComboDetailController c(&f.view, comboOf(Samples::combo()));
            ok = await(c.uploadWatermark(file));
            QCOMPARE(c.form().watermarkFile, file);
            QVERIFY(c.isSettingChanged());
        } else {
            GlobalComboSettingController c(&f.view);
            ok = await(c.uploadWatermark(file));
        }
        QVERIFY(ok);
        QCOMPARE(store.uploadCount(), 1);
        const QString key = store.uploads().first().key;
        QVERIFY2(QRegularExpression(pattern.arg(f.clock.nowMs())).match(key).hasMatch(), qPrintable(key));
        QCOMPARE(f.shell.loadingsOpen(), 0);
        // The session is a singleton, so the user is signed out again and does not stay signed in
        // for the tests that follow.
        Session::instance().signOut();
    }

    // A mark picture that is no picture file is refused before anything is
    // sent: a FIFO in its place (opening it would wait for a writer, holding
    // a worker for ever) and a PNG whose chunk claims 687 MB in 116 bytes.
    void watermarkUploadRefusesWhatIsNoPictureFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a FIFO") << true;
        QTest::newRow("a chunk of 687,868,256 bytes") << false;
    }
    void watermarkUploadRefusesWhatIsNoPictureFile()
    {
        QFETCH(bool, fifo);
        Fixture f;
        FakeCloudStore store;
        QVERIFY(store.start());
        store.install();
        f.service.on("GET", "/qiniu/token", FakeService::ok(QStringLiteral("tok")));
        // Named .png in both cases, so the extension rule lets it through and the refusal has to
        // come from looking at the file. The PNG is only 116 bytes long, so the size rule does not
        // stop it either.
        const QString file = f.env.path(QStringLiteral("mark.png"));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        else
            QVERIFY(ImageFixtures::writeFile(file, HostilePictures::pngWithLongChunk(687'868'256)));
        // Should the open wait for a writer after all, one comes after a long
        // while so the test ends, and says so.
        std::promise<void> finished;
        // Written by the watchdog's thread and read here after the join; it tells a real refusal
        // from an open that had to be released.
        std::atomic<bool> letGo = false;
        // From here to the join nothing may leave the function: destroying a thread that is still
        // joinable ends the program. The result is therefore kept in ok and all checks come after
        // the join.
        std::thread watchdog([&file, &letGo, done = finished.get_future()] {
            // Returns as soon as the promise is fulfilled, so a normal run does not take the 30
            // seconds.
            if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
                // A write-only open of a FIFO releases a reader waiting in its own open. With
                // O_NONBLOCK the call fails at once if there is no reader, so the watchdog cannot
                // get stuck itself.
                letGo = true;
                ::close(::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK));
            }
        });
        PortfolioSettingController s(portfolioOf(Samples::portfolio()), &f.view);
        const bool ok = await(s.uploadWatermark(file));
        // Must come before the join, which would otherwise last until the watchdog's time is up.
        finished.set_value();
        watchdog.join();
        QVERIFY(!letGo);
        QVERIFY(!ok);
        QCOMPARE(store.uploadCount(), 0);
        QVERIFY(!s.watermark());
        QCOMPARE(f.shell.loadingsOpen(), 0);
    }

    void watermarkUploadFailureKeepsNothing()
    {
        Fixture f;
        FakeCloudStore store;
        QVERIFY(store.start());
        store.install();
        // The first file is small and a real picture, so its upload fails only because the store
        // answers 500.
        store.failWith(500, "{}");
        f.service.on("GET", "/qiniu/token", FakeService::ok(QStringLiteral("tok")));
        const QString file = f.env.path(QStringLiteral("mark.png"));
        QVERIFY(ImageFixtures::writeFile(file, ImageFixtures::png(ImageFixtures::filled(QSize(10, 10)))));
        const QString big = f.env.path(QStringLiteral("big.png"));
        // Exactly at the limit, and therefore already refused.
        QVERIFY(ImageFixtures::writeFile(big, QByteArray(200'000, 'x')));
        PortfolioSettingController s(portfolioOf(Samples::portfolio()), &f.view);
        QVERIFY(!await(s.uploadWatermark(file)));
        QVERIFY(!await(s.uploadWatermark(big))); // the size rule holds whoever calls
        QVERIFY(s.watermarkFile().isEmpty());
        QVERIFY(!s.watermark());
        QVERIFY(!s.isSettingChanged());
        QCOMPARE(f.shell.loadingsOpen(), 0);
        // Both failures show the same title. Only the text tells them apart, and the last one
        // names the 200K limit.
        QCOMPARE(f.shell.titles(), (QStringList{"水印上传失败", "水印上传失败"}));
        QVERIFY(f.shell.texts().last().contains("200K"));
    }

    void presetBody_data()
    {
        QTest::addColumn<QJsonObject>("preset");
        QTest::addColumn<std::function<void(GlobalWatermarkController &)>>("edit");
        QTest::addColumn<QJsonObject>("body");
        using Edit = std::function<void(GlobalWatermarkController &)>;
        // A preset without a picture sends type and opacity as explicit nulls when switched on,
        // unlike a portfolio's own settings, which begin at 1 and 30.
        QTest::newRow("no picture, switched on")
            << Samples::comboSetting() << Edit([](GlobalWatermarkController &c) { c.changeMarkCheck(true); })
            << QJsonObject{{"watermarkCheck", 1},
                           {"captureCheck", 0},
                           {"watermarkType", QJsonValue::Null},
                           {"watermarkOpacity", QJsonValue::Null}};
        QTest::newRow("with picture, unchanged")
            << Samples::portfolioSetting() << Edit([](GlobalWatermarkController &) {})
            << QJsonObject{{"watermarkCheck", 1}, {"captureCheck", 1}, {"watermarkType", 1}, {"watermarkOpacity", 30}};
        // The opacity of 70 is set first and must vanish from the map once the mark is off,
        // leaving just the two switches.
        QTest::newRow("switched off keeps only the switches")
            << Samples::portfolioSetting() << Edit([](GlobalWatermarkController &c) {
                   c.changeWatermarkOpacity(70);
                   c.changeMarkCheck(false);
               })
            << QJsonObject{{"watermarkCheck", 0}, {"captureCheck", 1}};
        QTest::newRow("edited") << Samples::portfolioSetting() << Edit([](GlobalWatermarkController &c) {
            c.changeWatermarkType(2);
            c.changeWatermarkOpacity(55);
        }) << QJsonObject{{"watermarkCheck", 1}, {"captureCheck", 1}, {"watermarkType", 2}, {"watermarkOpacity", 55}};
    }
    void presetBody()
    {
        QFETCH(QJsonObject, preset);
        QFETCH(std::function<void(GlobalWatermarkController &)>, edit);
        QFETCH(QJsonObject, body);
        Fixture f;
        f.service.on("GET", "/portfolio/global/setting", FakeService::ok(preset));
        // The save is refused on purpose: the service still records the body, so one run checks
        // both the map and the silence after a refusal.
        f.service.on("POST", "/portfolio/global/setting/save", FakeService::envelope("5000", "no"));
        GlobalPortSettingController c(&f.view);
        await(c.initSetting());
        QVERIFY(c.setting());
        // The switch starts on exactly when the loaded preset has a watermark entry.
        QCOMPARE(c.watermarkCheck(), preset.contains("watermark"));
        edit(c);
        QCOMPARE(c.saveBody(), body);
        QVERIFY(!await(c.save())); // refused: silent
        QVERIFY(f.shell.titles().isEmpty());
        // The body that went out is compared as well, so saveBody and save cannot drift apart.
        QCOMPARE(f.service.requests("/portfolio/global/setting/save").first().json(), body);
    }

    void priceToFen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("fen"); // -1: refused
        // Must not be worked out by multiplying a double: 19.99 * 100 gives slightly less than
        // 1999 and would be cut to 1998.
        QTest::newRow("19.99") << "19.99" << qint64(1999);
        QTest::newRow("0.5") << "0.5" << qint64(50);
        QTest::newRow("8") << "8" << qint64(800);
        // Digits after the second decimal are cut, not rounded: 1.999 yuan gives 199 fen, not 200.
        QTest::newRow("1.999") << "1.999" << qint64(199);
        // Zero is a valid price and must not be treated like an empty field.
        QTest::newRow("0") << "0" << qint64(0);
        QTest::newRow(".5") << ".5" << qint64(50);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("point") << "." << qint64(-1);
        QTest::newRow("two points") << "1..5" << qint64(-1);
        // Negative prices are refused, so -1 is free to stand for "refused" in this table.
        QTest::newRow("sign") << "-1" << qint64(-1);
    }
    void priceToFen()
    {
        QFETCH(QString, text);
        QFETCH(qint64, fen);
        const auto got = ComboForm::priceFen(text);
        QCOMPARE(got.value_or(-1), fen);
        // The form's message and the conversion have to agree: there is no complaint exactly when
        // priceFen gives a value, 0 included.
        QCOMPARE(ComboForm::problemOf("price", text).isEmpty(), fen >= 0);
    }

    void packageFormFromRecord()
    {
        // Without a duration of its own the form falls back on the record's time, which gives
        // "3小时" below.
        QJsonObject json = Samples::with(Samples::combo(), "duration", QJsonValue::Undefined);
        json = Samples::with(json, "price", 12800);
        ComboForm f = ComboForm::from(comboOf(json));
        QCOMPARE(f.duration, QStringLiteral("3小时"));
        // 12800 fen is shown as "128": whole amounts carry no decimals.
        QCOMPARE(f.priceText, QStringLiteral("128"));
        QCOMPARE(f.catId, 5);
        QVERIFY(!f.markCheck);
        // Now time is gone as well, so nothing is left to fill the duration from.
        f = ComboForm::from(comboOf(
            Samples::with(Samples::with(json, "time", QJsonValue::Undefined), "category", QJsonValue::Undefined)));
        QCOMPARE(f.duration, QString());
        QCOMPARE(f.catId, 0);
        // The empty duration is the only problem reported, so category 0 is allowed.
        QCOMPARE(f.problems().keys(), QStringList{"duration"});
    }

    void packageBody_data()
    {
        QTest::addColumn<std::function<void(ComboForm &)>>("edit");
        QTest::addColumn<QJsonObject>("body");
        using Edit = std::function<void(ComboForm &)>;
        // The map for the sample package without edits. The mark is off, so it has no type or
        // opacity.
        const QJsonObject base{{"id", 21},           {"title", "全家福"},    {"watermarkCheck", 0},
                               {"captureCheck", 0},  {"isPublic", 1},        {"downEnable", 0},
                               {"displayMode", 1},   {"categoryId", 5},      {"price", 128800},
                               {"duration", "半天"}, {"draftCount", 60},     {"draftFree", 1},
                               {"finalCount", 20},   {"isOfferClothing", 1}, {"isOfferMake", 1},
                               {"isOfferAlbum", 0},  {"status", 1},          {"clothingNum", 3},
                               {"address", "杭州"},  {"desc", "含精修"},     {"tips", "请提前预约"}};
        // Returns a copy of base with the given changes, so a row lists only what differs. An
        // Undefined value removes the key; others replace or add it.
        auto with = [base](std::initializer_list<std::pair<QString, QJsonValue>> changes) {
            QJsonObject o = base;
            for (const auto &[k, v] : changes) {
                if (v.isUndefined())
                    o.remove(k);
                else
                    o.insert(k, v);
            }
            return o;
        };
        QTest::newRow("as loaded") << Edit([](ComboForm &) {}) << base;
        // Three kinds of text behave differently: a blank desc drops out of the map, tips loses
        // its outer spaces, and the title goes out exactly as typed.
        QTest::newRow("price and blanks trimmed") << Edit([](ComboForm &f) {
            f.priceText = "19.99";
            f.desc = "   ";
            f.tips = "  带证件 ";
            f.title = " 新名 ";
        }) << with({{"price", 1999}, {"desc", QJsonValue::Undefined}, {"tips", "带证件"}, {"title", " 新名 "}});
        // Typing 0 as the number of outfits also switches the offer off and removes clothingNum.
        QTest::newRow("clothing 0 forgets the count")
            << Edit([](ComboForm &f) { f.typeClothing("0"); })
            << with({{"isOfferClothing", 0}, {"clothingNum", QJsonValue::Undefined}});
        // Pressing the selected button turns 1 into 0 but leaves the count of 3 in the form, so it
        // is still sent.
        QTest::newRow("radio off keeps the count")
            << Edit([](ComboForm &f) { f.isOfferClothing = ComboForm::pressed(f.isOfferClothing, 1); })
            << with({{"isOfferClothing", 0}});
        QTest::newRow("watermark on without a new picture") << Edit([](ComboForm &f) {
            f.markCheck = true;
            f.watermarkType = 2;
            f.watermarkOpacity = 60;
        }) << with({{"watermarkCheck", 1}, {"watermarkType", 2}, {"watermarkOpacity", 60}});
        // No category is sent as an explicit 0, whereas a portfolio without one leaves the key
        // out.
        QTest::newRow("no category") << Edit([](ComboForm &f) { f.catId = 0; }) << with({{"categoryId", 0}});
    }
    void packageBody()
    {
        QFETCH(std::function<void(ComboForm &)>, edit);
        QFETCH(QJsonObject, body);
        ComboForm f = ComboForm::from(comboOf(Samples::combo()));
        edit(f);
        // Gives nothing when the form cannot be turned into a body, hence the check before it is
        // dereferenced.
        const auto form = f.toSettingForm(21);
        QVERIFY(form);
        QCOMPARE(form->toBody(), body);
    }

    void radioPairs()
    {
        // The first argument is the current value, the second the button pressed. Pressing the
        // button already selected flips to the other one; otherwise the pressed button wins, so a
        // stray value such as 7 ends up as 0 or 1.
        QCOMPARE(ComboForm::pressed(0, 0), 1); // the selected "不提供" again selects "提供"
        QCOMPARE(ComboForm::pressed(1, 1), 0);
        QCOMPARE(ComboForm::pressed(0, 1), 1);
        QCOMPARE(ComboForm::pressed(7, 0), 0);
    }

    void packageSave_data()
    {
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("same category") << qint64(5) << "0000" << QStringList{"comboUpdated:21"};
        // The sample is in category 5, and moving it to 0, no category, counts as a change of
        // category too.
        QTest::newRow("new category") << qint64(0) << "0000" << QStringList{"comboUpdated:21", "catComboChanged"};
        QTest::newRow("refused") << qint64(0) << "5000" << QStringList{};
    }
    void packageSave()
    {
        QFETCH(qint64, category);
        QFETCH(QString, code);
        QFETCH(QStringList, events);
        Fixture f;
        f.service.on("GET", "/combo/info", FakeService::ok(Samples::combo()));
        f.service.on("GET", "/combo/category/list", FakeService::ok(QJsonArray{Samples::comboCategory()}));
        f.service.on("POST", "/combo/setting/save", FakeService::envelope(code, "名称重复", Samples::combo()));
        auto *c = f.put(std::make_unique<ComboDetailController>(&f.view, comboOf(Samples::combo())), 21);
        // The service knows one category and the controller puts its own "暂不分类" in front, hence
        // two. Waiting for both loads keeps a late reply from mixing with the edit.
        QVERIFY(spinUntil([c] { return !c->isLoading() && c->catList().size() == 2; }));
        QCOMPARE(c->catList().first().title, QStringLiteral("暂不分类"));
        c->edit([category](ComboForm &form) { form.catId = category; });
        f.heard.clear();
        const bool ok = await(c->save());
        QCOMPARE(ok, code == "0000");
        QCOMPARE(f.heard, events);
        QCOMPARE(c->isSettingChanged(), !ok);
        // A text is logged as title and message joined by "|". The refusal passes on the service's
        // own message.
        QCOMPARE(f.shell.texts(), ok ? QStringList{"已保存|"} : QStringList{"保存失败|名称重复"});
        QCOMPARE(f.shell.loadingsOpen(), 0);
    }

    void badPriceIsNeverSavedAsPriceOnRequest()
    {
        Fixture f;
        ComboDetailController c(&f.view, comboOf(Samples::combo()));
        c.edit([](ComboForm &form) { form.priceText = "19..9"; });
        QVERIFY(!c.validate());
        // save checks the form itself, so a bad price is held back even if the caller ignores
        // validate. No request leaves, and the user is told why.
        QVERIFY(!await(c.save()));
        QCOMPARE(f.service.count("/combo/setting/save"), 0);
        QCOMPARE(f.shell.texts(), QStringList{"保存失败|请输入正确的价格"});
    }

    void updateWithUnsavedEditsKeepsThem()
    {
        Fixture f;
        f.service.on("GET", "/combo/info", FakeService::ok(Samples::combo()));
        auto *c = f.put(std::make_unique<ComboDetailController>(&f.view, comboOf(Samples::combo())), 21);
        QVERIFY(spinUntil([c] { return !c->isLoading(); }));
        c->edit([](ComboForm &form) { form.title = QStringLiteral("改了"); });
        // Replaces the answer for later requests only; the first load is already done, so a count
        // of 9 proves that a reload has landed.
        f.service.on("GET", "/combo/info", FakeService::ok(Samples::with(Samples::combo(), "photoCount", 9)));
        bus().emit(Events::comboUpdated, 21); // a photo upload, say
        QVERIFY(spinUntil([c] { return c->combo().photoCount == 9; }));
        // The reload renews the record behind the page, but the form keeps the typed title as long
        // as the unsaved mark is set.
        QCOMPARE(c->form().title, QStringLiteral("改了"));
        QVERIFY(c->isSettingChanged());
        bus().emit(Events::comboUpdated, 22); // another package: nothing
        // With the mark cleared the next reload may fill the form again, and the typed title gives
        // way to the stored one.
        c->setSettingChanged(false);
        bus().emit(Events::comboUpdated, 21);
        QVERIFY(spinUntil([c] { return c->form().title == QStringLiteral("全家福"); }));
        // One first load and one for each event with id 21. The event for 22 would have made it
        // four.
        QCOMPARE(f.service.count("/combo/info"), 3);
    }
};

// Supplies main and runs the slots above. The class with Q_OBJECT lives in a .cpp, so its
// generated moc code has to be included at the end of this same source.
QTEST_MAIN(TestItemPageControllers)
#include "tst_item_page_controllers.moc"
