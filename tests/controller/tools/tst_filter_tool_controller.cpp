// The quick split's state: where names come from, the refusals before a
// run, the run into "已分片" with its names, failures and report, and what
// happens when the dialog goes away in the middle.

#include "controller/tools/filter_tool_controller.h"
#include "event_log.h"
#include "fake_service.h"
#include "platform/kv_store.h"
#include "ui_tool_controller_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// True only when the file opened and took all the bytes, so callers wrap it in QVERIFY. An
// existing file is truncated, and the parent folder has to exist already because open() does not
// create it.
bool write(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Empty tags or remark leave the field as LocalPhoto made it. Only a truly empty string counts as
// empty: two spaces are still assigned, which localRunCopiesWithTags uses to try blank tags.
LocalPhoto local(const QString &path, const QString &tags = {}, const QString &remark = {})
{
    LocalPhoto p;
    p.path = path;
    if (!tags.isEmpty())
        p.tags = tags;
    if (!remark.isEmpty())
        p.remark = remark;
    return p;
}

// The project counterpart of local(): it sets the photo's name instead of a path, and leaves the
// tags alone when none are given.
PhotoDraft draft(const QString &name, const QString &tags = {})
{
    PhotoDraft d;
    d.originalName = name;
    if (!tags.isEmpty())
        d.tags = tags;
    return d;
}

// Hidden files are listed too, so a stray dot file in the target would fail a comparison. A folder
// that does not exist gives an empty list, the same as an empty one; subfolders are left out.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Each test builds its own Fixture. The controller's delays run on the fixture's clock and pass
// only when a test advances it, while matching and copying finish in their own time and have to be
// waited for with matched(), await() or spinUntil().
class TestFilterToolController : public QObject
{
    Q_OBJECT

    // One controller in the registry, as the dialog holds it.
    struct Fixture : ToolControllerFixture
    {
        // The registry owns the controller. After remove<FilterToolController>() this pointer must
        // not be used until open() sets it again.
        FilterToolController *c = nullptr;

        FilterToolController *open(FilterToolController::Inputs inputs)
        {
            // Construction leaves work queued on the event loop. It has to run before the test
            // advances the clock or looks at the controller's state.
            c = ControllerRegistry::instance().put(std::make_unique<FilterToolController>(&view, std::move(inputs)));
            QCoreApplication::processEvents(); // onReady
            return c;
        }
        // The folder a run writes into when the destination is the shoot folder. This only builds
        // the path; the folder may not exist yet.
        QString target() const { return QDir(shoot.path()).filePath(kSplitFolderName); }
        bool matched() const
        {
            // Both conditions must hold: the match is over and its loading ring has closed. If no
            // match was started this is true at once, so start one first, by advancing
            // kFirstMatchDelay, choosing a source or changing the type.
            return spinUntil([this] { return !c->isMatching() && shell.loadingsOpen() == 0; });
        }
    };

private slots:
    // Each row stops at one refusal; the checks come in this order.
    void startRefusals_data()
    {
        // The state is read by its text in startRefusals(), partly by equality and partly by
        // contains("source"), so renaming a row's state changes its setup.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("no names") << "none"
                                  << "没有待分片的文件";
        QTest::newRow("no source folder") << "names"
                                          << "请选择需要分片的文件夹";
        QTest::newRow("nothing matched") << "names+source"
                                         << "没有需要分片的文件";
        QTest::newRow("no destination") << "names+source+match"
                                        << "请选择分片保存的位置";
        QTest::newRow("已分片 is the source") << "split onto source"
                                              << "底片所在文件夹就是“已分片”，请选择其他分片保存位置";
    }
    void startRefusals()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        Fixture f;
        // This raw file shares its base name with the pick a.jpg, so rows with that pick and the
        // source get past the "nothing matched" refusal.
        QVERIFY(write(f.shoot.filePath("a.CR2")));
        FilterToolController::Inputs in;
        if (state != "none")
            in.localPhotos = QList<LocalPhoto>{local(f.shoot.filePath("a.jpg"))};
        // Replaces the pick with a name no file in the folder has, so the match runs and finds
        // nothing.
        if (state == "names+source")
            in.localPhotos = QList<LocalPhoto>{local(f.shoot.filePath("zzz.jpg"))};
        // Also true for "split onto source", whose block below then overwrites the path.
        if (state.contains("source"))
            in.srcPath = f.shoot.path();
        // The source is the split folder itself and the destination its parent. The two chosen
        // paths differ, yet the run would write into its own source. The raw file put there gives
        // the match a result, so this refusal is reached rather than an earlier one.
        if (state == "split onto source") {
            QVERIFY(QDir(f.shoot.path()).mkdir(kSplitFolderName));
            QVERIFY(write(QDir(f.target()).filePath("a.CR2")));
            in.srcPath = f.target();
            in.desPath = f.shoot.path();
        }
        f.open(std::move(in));
        f.clock.advance(FilterToolController::kFirstMatchDelay);
        QVERIFY(f.matched());
        // Drops whatever opening and matching reported, so that the comparison below sees only
        // what start() says.
        f.shell.notices.clear();
        await(f.c->start());
        QCOMPARE(f.shell.texts(), QStringList{"|" + message});
        QCOMPARE(f.shell.notices.first().severity, Shell::Severity::Warning);
        QCOMPARE(f.c->status(), int(FilterToolController::Idle));
        // A refused run leaves the disk alone: no split folder is made, and in the last row the
        // file already there stays as it was.
        QCOMPARE(entries(f.target()), state == "split onto source" ? QStringList{"a.CR2"} : QStringList{});
    }

    // A local picking run: its picks matched against its folder 300 ms after
    // opening, tags and remark on, copies renamed, nothing reported.
    void localRunCopiesWithTags()
    {
        Fixture f;
        for (const char *name : {"123.arw", "123.jpg", "c.CR2", "IMG_1.CR3", "IMG_1.DNG"})
            QVERIFY(write(f.shoot.filePath(name), name));
        // The service runs although no request is expected; the count of 0 further down would mean
        // little without one to receive them.
        FakeService service;
        QVERIFY(service.start());
        f.env.useService(service);
        EventLog updates(Events::projectUpdated);
        // The inputs are, in order, the project's drafts, the project id, the local picks, the
        // source and the destination. The project's two are empty here, which makes this a local
        // run.
        f.open({std::nullopt, std::nullopt,
                QList<LocalPhoto>{local("/pick/123.jpg", "放大", "帮我 P 瘦一点!"), local("/pick/b.jpg"),
                                  local("/pick/IMG_1.jpg", "  ")},
                f.shoot.path(), f.shoot.path()});
        QCOMPARE(f.c->nameList(), (QStringList{"123.jpg", "b.jpg", "IMG_1.jpg"})); // given order
        QVERIFY(!f.c->needRemark());
        QCOMPARE(f.c->desType(), FileNames::TargetType::Raw);
        f.clock.advance(FilterToolController::kFirstMatchDelay);
        QVERIFY(f.matched());
        // False before the match and true after it: the renaming option comes on with the match,
        // not with the opening.
        QVERIFY(f.c->needRemark());
        QCOMPARE(*f.c->srcName(), QFileInfo(f.shoot.path()).fileName());
        // One name can bring in several files: IMG_1 takes both its CR3 and its DNG. 123.jpg is
        // passed over because the type is Raw. So three names give three files, with b.jpg still
        // unmatched.
        QCOMPARE(f.c->matchList(), (QStringList{"123.arw", "IMG_1.CR3", "IMG_1.DNG"}));
        QCOMPARE(f.c->unmatchedCount(), 1);
        QCOMPARE(f.c->unmatchedText(), QString("b.jpg"));

        QCOMPARE(await(f.c->filtrate()), true);
        QCOMPARE(f.c->status(), int(FilterToolController::Done));
        QCOMPARE(f.c->count(), 3);
        // The tags go into brackets and the remark follows, without its spaces and "!": "帮我 P
        // 瘦一点!" becomes "帮我P瘦一点". Tags of blanks alone add nothing, so the IMG_1 files keep their
        // names.
        QCOMPARE(entries(f.target()), (QStringList{"123_【放大】_帮我P瘦一点.arw", "IMG_1.CR3", "IMG_1.DNG"}));
        QVERIFY(QFileInfo::exists(f.shoot.filePath("123.arw"))); // a copy
        QCOMPARE(service.requests().size(), 0);
        QVERIFY(updates.args.isEmpty());
    }

    // The pick has tags that would rename a copy; a move must keep the file's own name. The mode
    // is changed after the match, whose result stays usable without a new one.
    void movesNeverRename()
    {
        Fixture f;
        QVERIFY(write(f.shoot.filePath("123.arw")));
        f.open({std::nullopt, std::nullopt, QList<LocalPhoto>{local("/pick/123.jpg", "放大")}, f.shoot.path(),
                f.shoot.path()});
        f.clock.advance(FilterToolController::kFirstMatchDelay);
        QVERIFY(f.matched());
        f.c->changeFilterType(TransferMode::Move);
        QVERIFY(await(f.c->filtrate()));
        QCOMPARE(entries(f.target()), QStringList{"123.arw"});
        QVERIFY(!QFileInfo::exists(f.shoot.filePath("123.arw")));
    }

    // A folder from a Windows zip (GBK names): the picks' names find its raw
    // files, which are copied under their own bytes, or, renamed with the
    // tags, in UTF-8.
    void namesThatAreNotUtf8()
    {
        Fixture f;
        const QByteArray gbk = HostileFolders::kGbkStem;
        QVERIFY(HostileFolders::write(f.shoot.path(), gbk + ".CR2", "raw 1"));
        QVERIFY(HostileFolders::write(f.shoot.path(), gbk + "2.CR2", "raw 2"));
        f.open({std::nullopt, std::nullopt,
                QList<LocalPhoto>{local("/pick/测试.jpg", "放大"), local("/pick/测试2.jpg")}, f.shoot.path(),
                f.shoot.path()});
        f.clock.advance(FilterToolController::kFirstMatchDelay);
        QVERIFY(f.matched());
        // The list holds decoded, readable names, while the files on disk still have their
        // original bytes; the run has to find the files from these entries all the same.
        QCOMPARE(f.c->matchList(), (QStringList{"测试.CR2", "测试2.CR2"}));
        QVERIFY(await(f.c->filtrate()));
        QCOMPARE(f.c->count(), 2);
        // Compared as bytes, since decoded names would hide the difference: the untagged file
        // keeps its bytes and the tagged one gets a new UTF-8 name.
        QCOMPARE(HostileFolders::entries(f.target()), (QList<QByteArray>{gbk + "2.CR2", "测试_【放大】.CR2"}));
        // The differing contents show that each name got its own file and the two were not
        // swapped.
        QCOMPARE(HostileFolders::read(f.target(), gbk + "2.CR2"), QByteArray("raw 2"));
        QCOMPARE(HostileFolders::read(f.target(), "测试_【放大】.CR2"), QByteArray("raw 1"));
        QCOMPARE(HostileFolders::read(f.shoot.path(), gbk + ".CR2"), QByteArray("raw 1"));
    }

    // A project's split reports to the service and tells the project's views,
    // only once something was transferred; failures are counted and shown.
    void projectSplitReports_data()
    {
        // a.NEF is already in the target in both rows. With targetTaken b.NEF is there too, so the
        // run transfers 0 files and fails on 2; otherwise it transfers 1 and fails on 1.
        QTest::addColumn<bool>("targetTaken");
        QTest::newRow("transferred") << false;
        QTest::newRow("nothing transferred") << true;
    }
    void projectSplitReports()
    {
        QFETCH(bool, targetTaken);
        Fixture f;
        FakeService service;
        QVERIFY(service.start());
        f.env.useService(service);
        service.on("POST", "/project/filter/do", FakeService::ok(true));
        EventLog updates(Events::projectUpdated);
        QVERIFY(write(f.shoot.filePath("a.NEF"), "a"));
        QVERIFY(write(f.shoot.filePath("b.NEF"), "b"));
        QDir(f.shoot.path()).mkdir(kSplitFolderName);
        QVERIFY(write(QDir(f.target()).filePath("a.NEF"), "earlier"));
        if (targetTaken)
            QVERIFY(write(QDir(f.target()).filePath("b.NEF"), "earlier"));
        f.open({QList<PhotoDraft>{draft("a.jpg"), draft("b.jpg")}, 7, std::nullopt, std::nullopt, std::nullopt});
        QSignalSpy tipsSpy(f.c, &FilterToolController::tipsRequested);
        f.dialogs.answer(f.shoot.path());
        await(f.c->selectSrcPath());
        QCOMPARE(*f.c->desPath(), f.shoot.path()); // the source, as none was given
        // The clock is not advanced here: choosing the source starts the match by itself, without
        // the delay used on opening.
        QVERIFY(f.matched());
        QCOMPARE(f.c->matchList(), (QStringList{"a.NEF", "b.NEF"}));
        f.shell.notices.clear();

        await(f.c->start());
        // Done means the run ended, not that anything was transferred; count() and failures() tell
        // that.
        QCOMPARE(f.c->status(), int(FilterToolController::Done));
        QCOMPARE(f.c->count(), targetTaken ? 0 : 1);
        QCOMPARE(f.c->failures().size(), targetTaken ? 2 : 1);
        QCOMPARE(f.c->failures().first().first, QString("a.NEF"));
        QCOMPARE(f.shell.notices.size(), 1);
        QCOMPARE(f.shell.notices.first().title, QString("有%1个文件未能分片").arg(targetTaken ? 2 : 1));
        // A name that is taken counts as a failure, and the file already there must keep its
        // contents.
        QFile earlier(QDir(f.target()).filePath("a.NEF"));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        if (targetTaken) {
            QCOMPARE(service.count("/project/filter/do"), 0);
            QVERIFY(updates.args.isEmpty());
        } else {
            QCOMPARE(service.count("/project/filter/do"), 1);
            QCOMPARE(service.requests("/project/filter/do").first().json().value("id").toInt(), 7);
            QCOMPARE(updates.args, QVariantList{Events::valueArg(7)});
        }
        f.clock.advance(FilterToolController::kTipsDelay);
        QCOMPARE(tipsSpy.size(), 0); // never for a project's picks
    }

    // The controller is removed in mid-run, so everything after that is checked through the
    // folder, the service and the event, not through the controller.
    void runGoesOnAfterTheDialogCloses()
    {
        Fixture f;
        FakeService service;
        QVERIFY(service.start());
        f.env.useService(service);
        service.on("POST", "/project/filter/do", FakeService::ok(true));
        EventLog updates(Events::projectUpdated);
        QList<PhotoDraft> drafts;
        for (int i = 0; i < 40; ++i) {
            // 40 files of 65,536 bytes, about 2.6 MB, give the run enough work to be still going
            // when the controller is removed.
            QVERIFY(write(f.shoot.filePath(QString("P%1.CR2").arg(i)), QByteArray(64 << 10, 'p')));
            drafts << draft(QString("P%1.jpg").arg(i), "t");
        }
        f.open({drafts, 9, std::nullopt, f.shoot.path(), f.shoot.path()});
        f.clock.advance(FilterToolController::kFirstMatchDelay);
        QVERIFY(f.matched());
        QCOMPARE(f.c->matchList().size(), 40);
        // Not awaited on purpose. The status is Running as soon as the call returns, before
        // control goes back to the event loop.
        f.c->start();
        QCOMPARE(f.c->status(), int(FilterToolController::Running));
        ControllerRegistry::instance().remove<FilterToolController>();
        // The event serves as the end of the run: once it is in, the copies and the report are
        // checked without further waiting.
        QVERIFY(spinUntil([&] { return updates.args.size() == 1; }));
        QCOMPARE(entries(f.target()).size(), 40);
        QVERIFY(entries(f.target()).contains("P0_【t】.CR2"));
        QCOMPARE(service.count("/project/filter/do"), 1);
    }

    void namesFromListsFilesAndDrops()
    {
        Fixture f;
        // Splits at a CRLF, an ASCII comma and a full-width comma. The empty piece between the two
        // commas is dropped and the names come out sorted.
        QVERIFY(write(f.shoot.filePath("list.txt"), "b.jpg\r\na.jpg,，c.jpg\n"));
        QVERIFY(write(f.shoot.filePath("latin1.txt"), "b.jpg\n\xE9.jpg"));
        QVERIFY(QDir(f.shoot.path()).mkdir("photos"));
        for (const char *name : {"z.JPG", "y.png", ".hidden.jpg", "notes.xmp"})
            QVERIFY(write(f.shoot.filePath(QString("photos/") + name)));
        QVERIFY(QDir(f.shoot.path()).mkdir("empty"));
        f.open({});

        await(f.c->importTxt(f.shoot.filePath("list.txt")));
        QCOMPARE(f.c->nameList(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        await(f.c->importTxt(f.shoot.filePath("latin1.txt")));
        // The lone byte E9 is not valid UTF-8. The whole list yields nothing, its readable b.jpg
        // included, and the three names from before are replaced rather than kept.
        QCOMPARE(f.c->nameList(), QStringList{});
        QCOMPARE(f.shell.loadingShown, 0); // no source folder: nothing matched

        // The list is dropped first and still loses: the kind of item decides, not its position.
        // The hidden photo and the xmp in the folder are skipped.
        await(f.c->drop({f.shoot.filePath("list.txt"), f.shoot.filePath("photos")}));
        QCOMPARE(f.c->nameList(), (QStringList{"y.png", "z.JPG"})); // photos before the list
        await(f.c->drop({f.shoot.filePath("photos/notes.xmp"), f.shoot.filePath("photos/z.JPG")}));
        QCOMPARE(f.c->nameList(), QStringList{"z.JPG"}); // a photo dropped by itself
        await(f.c->drop({f.shoot.filePath("photos/notes.xmp"), f.shoot.filePath("list.txt")}));
        QCOMPARE(f.c->nameList(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        await(f.c->drop({f.shoot.filePath("photos/notes.xmp"), f.shoot.filePath("empty")}));
        // A drop with nothing usable keeps the names already there and only raises a notice.
        QCOMPARE(f.c->nameList().size(), 3);
        // The full list of notices so far, so the imports and drops before this one raised none.
        QCOMPARE(f.shell.texts(), QStringList{"|未找到有效的TXT或JPG文件"});
        QCOMPARE(f.shell.notices.last().severity, Shell::Severity::Error);
        // A photo whose name the drop lost (U+FFFD in place of its bytes),
        // after one it can read: refused, and neither is taken.
        const QByteArray lost = HostileFolders::kGbkStem + ".jpg";
        QVERIFY(QDir(f.shoot.path()).mkdir("lost"));
        QVERIFY(HostileFolders::write(f.shoot.filePath("lost"), lost, "jpeg"));
        await(f.c->drop({f.shoot.filePath("photos/z.JPG"),
                         QFile::decodeName(HostileFolders::native(f.shoot.filePath("lost"), lost))}));
        QCOMPARE(f.c->nameList().size(), 3);
        QVERIFY(f.shell.notices.last().content.endsWith(QStringLiteral("请重命名后再选择")));
        QCOMPARE(f.shell.notices.last().severity, Shell::Severity::Warning);

        f.dialogs.answer(f.shoot.filePath("empty"));
        await(f.c->choosePhotoFolder());
        QCOMPARE(f.c->nameList().size(), 3);
        QCOMPARE(f.shell.notices.last().content, QString("未找到任何JPG或PNG格式的图片文件"));
        // An answer serves one dialog. The second choosePhotoFiles() below finds none left, which
        // counts as cancelling and keeps the names.
        f.dialogs.answer(QStringList{f.shoot.filePath("photos/z.JPG")});
        await(f.c->choosePhotoFiles());
        QCOMPARE(f.c->nameList(), QStringList{"z.JPG"});
        QCOMPARE(f.dialogs.requests().last().filter.label, QString("图片"));
        QCOMPARE(f.dialogs.requests().last().kind, FileDialogs::Request::Kind::OpenFiles);
        await(f.c->choosePhotoFiles()); // cancelled
        QCOMPARE(f.c->nameList(), QStringList{"z.JPG"});
    }

    void targetTypeIsStoredAndRematches()
    {
        Fixture f;
        QVERIFY(write(f.shoot.filePath("DSC_1.NEF")));
        QVERIFY(write(f.shoot.filePath("DSC_1.JPG")));
        QVERIFY(write(f.shoot.filePath("DSC_1.png")));
        // Has to be stored before open(), where the type is read. In the store 1 is Jpg and 2 is
        // Raw.
        KvStore::instance().setValue(FilterToolController::kDesTypeKey, 1);
        f.open({});
        QCOMPARE(f.c->desType(), FileNames::TargetType::Jpg);
        // The picked file need not exist: only its name is used, and its base name DSC_1 is what
        // later finds the files in the source.
        f.dialogs.answer(QStringList{"/elsewhere/DSC_1.NEF"});
        await(f.c->choosePhotoFiles());
        f.c->changeDesType(FileNames::TargetType::Raw); // names, no folder: only stored
        QCOMPARE(KvStore::instance().number(FilterToolController::kDesTypeKey, 0), 2.0);
        QCOMPARE(f.shell.loadingShown, 0);
        f.dialogs.answer(f.shoot.path());
        await(f.c->selectSrcPath());
        QVERIFY(f.matched());
        QCOMPARE(f.c->matchList(), QStringList{"DSC_1.NEF"});
        f.c->changeDesType(FileNames::TargetType::Jpg);
        QVERIFY(f.matched());
        // One ring for choosing the source and one for changing the type. The earlier change, made
        // without a source, showed none.
        QCOMPARE(f.shell.loadingShown, 2);
        // The Jpg type takes in PNG files as well, so one name matches both.
        QCOMPARE(f.c->matchList(), (QStringList{"DSC_1.JPG", "DSC_1.png"}));
        QCOMPARE(f.c->unmatchedCount(), 0);

        // Another destination keeps to the one chosen; the source may change.
        f.dialogs.answer(f.env.configDir());
        await(f.c->selectDesPath());
        // The dialog starts at the shoot folder because choosing the source had filled in the
        // empty destination.
        QCOMPARE(f.dialogs.requests().last().startFolder, f.shoot.path());
        f.dialogs.answer(f.shoot.filePath("gone"));
        await(f.c->selectSrcPath());
        QCOMPARE(*f.c->desPath(), f.env.configDir());
        QVERIFY(f.matched());
        // A source that cannot be read clears the previous matches, so a run cannot use files from
        // the folder chosen before.
        QCOMPARE(f.c->matchList(), QStringList{});
        QCOMPARE(f.shell.notices.last().title, QString("无法读取底片文件夹"));
    }

    void tipsOnceInTheStoresLife()
    {
        Fixture f;
        f.open({});
        QSignalSpy first(f.c, &FilterToolController::tipsRequested);
        f.clock.advance(FilterToolController::kTipsDelay);
        QCOMPARE(first.size(), 1);
        QVERIFY(KvStore::instance().flag(FilterToolController::kTipsShownKey, false));
        ControllerRegistry::instance().remove<FilterToolController>();
        // Removal may leave the object to a deferred delete, which processEvents() does not
        // reliably carry out. Sending those events here makes sure the first controller is gone
        // before the second opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.open({});
        QSignalSpy second(f.c, &FilterToolController::tipsRequested);
        f.clock.advance(FilterToolController::kTipsDelay);
        QCOMPARE(second.size(), 0);
    }

    void unmatchedNamesExport()
    {
        Fixture f;
        // The export's suggested name takes its time from this clock. Advancing the 300 ms of
        // kFirstMatchDelay turns ...000123 into the ...000423 expected below.
        f.clock.setNow(1'700'000'000'123);
        f.open({QList<PhotoDraft>{draft("a.jpg"), draft("b.jpg"), draft("b.jpg")}, 1, std::nullopt, f.shoot.path(),
                std::nullopt});
        f.clock.advance(FilterToolController::kFirstMatchDelay);
        QVERIFY(f.matched());
        // Duplicates are kept: b.jpg is listed twice and counts twice, both here and in the text.
        QCOMPARE(f.c->unmatchedCount(), 3);
        QCOMPARE(f.c->unmatchedText(), QString("a.jpg\nb.jpg\nb.jpg"));
        // The export writes the text as edited, not the list of unmatched names, so the file has
        // one b.jpg where the match had two.
        f.c->setUnmatchedText("a.jpg\nb.jpg");
        const QString path = f.shoot.filePath("out.txt");
        f.dialogs.answer(path);
        await(f.c->exportUnmatched());
        QCOMPARE(f.dialogs.requests().last().suggestedName, QString("部分未匹配_1700000000423.txt"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("a.jpg\nb.jpg"));
        QCOMPARE(f.shell.notices.last().title, QString("已保存"));
        QCOMPARE(f.shell.notices.last().severity, Shell::Severity::Success);
        await(f.c->exportUnmatched()); // cancelled: nothing more
        QCOMPARE(f.shell.notices.size(), 1);
    }
};

QTEST_MAIN(TestFilterToolController)
#include "tst_filter_tool_controller.moc"
