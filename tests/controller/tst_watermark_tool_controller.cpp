// The batch watermark tool's state and export run, without its dialog: the
// view's laid-out sizes come from probes, file choices from a script.

#include "controller/controller_registry.h"
#include "controller/tools/watermark_tool_controller.h"
#include "image_fixtures.h"
#include "pool_threads.h"
#include "recording_shell.h"
#include "test_env.h"
#include "ui_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/stat.h>

namespace {

const QSizeF kArea(300, 200);

QSize pictureSize(const QString &path)
{
    return QImage(path).size();
}

} // namespace

class TestWatermarkToolController : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RecordingShell> shell;
    std::unique_ptr<ScriptedFileDialogs> dialogs;
    WatermarkToolController *c = nullptr;
    QSizeF photoShown{240, 160};

    QString path(const QString &name) const { return dir->filePath(name); }
    QString photo(const QString &name, QSize size = QSize(90, 60))
    {
        const QImage image = ImageFixtures::photoLike(size);
        const QByteArray bytes = name.endsWith(QLatin1String("png"), Qt::CaseInsensitive) ? ImageFixtures::png(image)
                                                                                          : ImageFixtures::jpeg(image);
        ImageFixtures::writeFile(path(name), bytes);
        return path(name);
    }
    QString output(const QString &name) const { return dir->filePath(QStringLiteral("out/水印/") + name); }
    // Every entry of "水印", hidden ones too.
    QStringList outputs() const
    {
        return QDir(path(QStringLiteral("out/水印")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A tool ready to export text marks into out/.
    void ready(const QStringList &photos)
    {
        c->addPhotos(photos);
        c->changeWaterText(QStringLiteral("青柚册"));
        QDir().mkpath(path(QStringLiteral("out")));
        dialogs->answer(path(QStringLiteral("out")));
        await(c->selectDesPath());
        QVERIFY(c->desPath());
    }
    bool runToEnd()
    {
        c->startExport();
        return spinUntil([this] { return c->status() != WatermarkToolController::Running; }, 20000);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        photoShown = QSizeF(240, 160);
        shell = std::make_unique<RecordingShell>();
        dialogs = std::make_unique<ScriptedFileDialogs>();
        c = ControllerRegistry::instance().put(std::make_unique<WatermarkToolController>());
        c->areaKey.attach([] { return kArea; });
        c->photoKey.attach([this] { return photoShown; });
    }
    void cleanup()
    {
        imagingPool().waitForDone();
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.reset();
        shell.reset();
        dir.reset();
    }

    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QColor>("shown"); // swatches and preview: the value as ARGB
        QTest::newRow("six digits") << "62A3FF" << 98 << 163 << 255 << QColor(98, 163, 255);
        QTest::newRow("no number: white") << "GG" << 255 << 255 << 255 << QColor(255, 255, 255);
        QTest::newRow("empty: FF alone") << "" << 0 << 0 << 255 << QColor(0, 0, 255, 0);
        QTest::newRow("three digits: low bytes as they fall")
            << "ABC" << 0x0F << 0xFA << 0xBC << QColor(0x0F, 0xFA, 0xBC, 0);
        QTest::newRow("five digits: nearly clear") << "12345" << 0xF1 << 0x23 << 0x45 << QColor(0xF1, 0x23, 0x45, 0x0F);
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(QColor, shown);
        QCOMPARE(WatermarkToolController::markColor(text), (MarkColor{red, green, blue}));
        QCOMPARE(WatermarkToolController::displayColor(text), shown);
    }

    void startRefusals_data()
    {
        QTest::addColumn<bool>("photos");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("markImage");
        QTest::addColumn<bool>("destination");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no photos, nothing else set") << false << 1 << "" << false << false << "没有需要添加水印的照片";
        QTest::newRow("text of spaces") << true << 1 << "   " << false << true << "请输入水印文字";
        QTest::newRow("no mark picture") << true << 2 << "青柚册" << false << true << "请添加水印图片";
        QTest::newRow("text, no destination") << true << 1 << "青柚册" << false << false << "请选择照片导出的位置";
        QTest::newRow("picture, no destination") << true << 2 << "" << true << false << "请选择照片导出的位置";
    }
    void startRefusals()
    {
        QFETCH(bool, photos);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, markImage);
        QFETCH(bool, destination);
        QFETCH(QString, refusal);
        if (photos)
            c->addPhotos({photo(QStringLiteral("a.jpg"))});
        c->changeWaterType(type);
        c->changeWaterText(text);
        if (markImage)
            QVERIFY(await(c->setWaterImage(photo(QStringLiteral("mark.png")))));
        if (destination) {
            dialogs->answer(path(QStringLiteral("out")));
            await(c->selectDesPath());
        }
        c->startExport();
        QCOMPARE(shell->titles(), QStringList{refusal});
        QCOMPARE(shell->notices.first().severity, Shell::Severity::Error);
        QCOMPARE(c->status(), int(WatermarkToolController::Idle));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
    }

    // The picker offers jpg, jpeg and png; 2,097,152 bytes pass, one more does not.
    void markPictureLimit()
    {
        const QByteArray png = ImageFixtures::png(ImageFixtures::photoLike(QSize(40, 20)));
        const auto padded = [&](const QString &name, qint64 size) {
            QByteArray bytes = png;
            bytes.append(QByteArray(size - png.size(), '\0')); // after IEND: still a PNG
            ImageFixtures::writeFile(path(name), bytes);
            return path(name);
        };
        c->changeWaterType(WatermarkToolController::ImageMark);
        dialogs->answer(padded(QStringLiteral("exact.png"), 2'097'152));
        await(c->chooseWaterImage());
        QCOMPARE(c->waterImage().value_or(QString()), path(QStringLiteral("exact.png")));
        const FileDialogs::Request asked = dialogs->requests().constFirst();
        QCOMPARE(asked.kind, FileDialogs::Request::Kind::OpenFile);
        QCOMPARE(asked.filter.label, QStringLiteral("图片"));
        QCOMPARE(asked.filter.extensions, (QStringList{"jpg", "jpeg", "png"}));

        dialogs->answer(padded(QStringLiteral("over.png"), 2'097'153));
        await(c->chooseWaterImage());
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("水印图片不能大于2MB")});
        QCOMPARE(c->waterImage().value_or(QString()), path(QStringLiteral("exact.png")));
        await(c->chooseWaterImage()); // cancelled: nothing changes
        QCOMPARE(c->waterImage().value_or(QString()), path(QStringLiteral("exact.png")));

        // A FIFO named like a picture: refused by its kind, never opened (its
        // open() would hold the loop until something wrote to it).
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.png"))).constData(), 0644), 0);
        dialogs->answer(path(QStringLiteral("pipe.png")));
        await(c->chooseWaterImage());
        QCOMPARE(shell->titles().last(), QStringLiteral("无法读取水印图片"));
        QCOMPARE(c->waterImage().value_or(QString()), path(QStringLiteral("exact.png")));

        // Pictures every photo of a run would fail on are refused when
        // chosen, saying why: no picture at all, and one of more pixels
        // than a mark may have (a small file can claim them).
        ImageFixtures::writeFile(path(QStringLiteral("words.png")), "not a picture");
        dialogs->answer(path(QStringLiteral("words.png")));
        await(c->chooseWaterImage());
        QCOMPARE(shell->titles().last(), QStringLiteral("无法读取水印图片"));
        ImageFixtures::writeFile(path(QStringLiteral("huge.png")),
                                 ImageFixtures::pngClaiming(png, QSize(20000, 10001)));
        dialogs->answer(path(QStringLiteral("huge.png")));
        await(c->chooseWaterImage());
        QCOMPARE(shell->titles().last(), QStringLiteral("水印图片像素过多，不能超过2亿像素"));
        QCOMPARE(c->waterImage().value_or(QString()), path(QStringLiteral("exact.png")));
        // At the bound a mark is taken: a real one, whose rows its data can hold.
        ImageFixtures::writeFile(path(QStringLiteral("big.png")), ImageFixtures::flatGreyPng(QSize(20000, 10000)));
        dialogs->answer(path(QStringLiteral("big.png")));
        await(c->chooseWaterImage());
        QCOMPARE(c->waterImage().value_or(QString()), path(QStringLiteral("big.png")));
    }

    // What is no photo file is refused when chosen, saying so: a FIFO (its
    // reader would wait for ever), a device, a link to one. A link to a
    // photo is a photo (read through).
    void chosenFilesThatAreNoFile()
    {
        const QString a = photo(QStringLiteral("a.jpg"));
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), 0644), 0);
        c->addPhotos({path(QStringLiteral("pipe.jpg"))});
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("“pipe.jpg”不是普通文件，未添加")});
        QVERIFY(QFile::link(a, path(QStringLiteral("link.jpg"))));
        QVERIFY(QFile::link(path(QStringLiteral("pipe.jpg")), path(QStringLiteral("pipe-link.jpg"))));
        c->addPhotos({a, path(QStringLiteral("pipe.jpg")), path(QStringLiteral("link.jpg")),
                      path(QStringLiteral("pipe-link.jpg"))});
        QCOMPARE(shell->titles().last(), QStringLiteral("“pipe.jpg”等2个文件不是普通文件，未添加"));
        QCOMPARE(shell->notices.last().severity, Shell::Severity::Warning);
        QCOMPARE(c->photos(), (QStringList{a, path(QStringLiteral("link.jpg"))}));
    }

    void removingPhotos()
    {
        const QString a = photo(QStringLiteral("a.jpg"));
        const QString b = photo(QStringLiteral("b.jpg"));
        c->addPhotos({a, b, a}); // nothing filtered
        QCOMPARE(c->photos().size(), 3);
        c->changeIndex(2);
        c->removeCurrent();
        QCOMPARE(c->photos(), (QStringList{a, b}));
        QCOMPARE(c->currentIndex(), 1); // the new last one
        c->removeCurrent();
        c->removeCurrent();
        QVERIFY(c->photos().isEmpty());
        QCOMPARE(c->currentIndex(), 0);
    }

    // One run: every photo at its own (upright) size under its own name, a
    // PNG as .jpg, a file twice, a broken photo reported without stopping the
    // run, a photo inside "水印" not written over itself, nothing half-written.
    void exportRun()
    {
        const QString a = photo(QStringLiteral("a.jpg"), QSize(120, 80));
        const QString png = photo(QStringLiteral("B.PNG"), QSize(60, 90));
        ImageFixtures::writeFile(path(QStringLiteral("bad.jpg")), "not a photo");
        QDir().mkpath(path(QStringLiteral("out/水印")));
        const QString inside = path(QStringLiteral("out/水印/c.jpg"));
        ImageFixtures::writeFile(inside, ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(50, 50))));
        const QByteArray insideBefore = [&] {
            QFile f(inside);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const QString pipe = path(QStringLiteral("pipe.jpg"));
        ready({a, png, path(QStringLiteral("bad.jpg")), inside, a});
        // A FIFO named like a photo would hold its open() for ever: by its
        // turn it is one, although it was a photo when it was chosen.
        QVERIFY(ImageFixtures::writeFile(pipe, ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(20, 20)))));
        c->addPhotos({pipe});
        QVERIFY(QFile::remove(pipe));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        QList<int> counts;
        connect(c, &Controller::changed, this, [&] {
            if (counts.isEmpty() || counts.last() != c->count())
                counts << c->count();
        });
        QVERIFY(runToEnd());
        QCOMPARE(counts, (QList<int>{0, 1, 2, 3, 4, 5, 6})); // one photo at a time
        QCOMPARE(c->status(), int(WatermarkToolController::Done));
        QCOMPARE(c->count(), 6);
        QCOMPARE(c->failures().size(), 3);
        QVERIFY(c->failures().at(0).startsWith(QStringLiteral("bad.jpg：")));
        QVERIFY(c->failures().at(1).startsWith(QStringLiteral("c.jpg：")));
        QCOMPARE(c->failures().at(2), QStringLiteral("pipe.jpg：不是普通文件，已跳过"));
        QCOMPARE(shell->titles(), QStringList{QStringLiteral("有3张照片未能添加水印")});
        QVERIFY(shell->confirmations.isEmpty());
        QCOMPARE(QDir(path(QStringLiteral("out/水印"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"B.jpg", "a.jpg", "c.jpg"}));
        QCOMPARE(pictureSize(output(QStringLiteral("a.jpg"))), QSize(120, 80));
        QCOMPARE(pictureSize(output(QStringLiteral("B.jpg"))), QSize(60, 90));
        QFile f(inside);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == insideBefore);
        c->startExport(); // no second run from the same tool
        QCOMPARE(c->status(), int(WatermarkToolController::Done));
    }

    void earlierFilesAreReplacedOnlyWhenAllowed()
    {
        const QString a = photo(QStringLiteral("a.jpg"), QSize(120, 80));
        ready({a});
        QDir().mkpath(path(QStringLiteral("out/水印")));
        ImageFixtures::writeFile(output(QStringLiteral("a.jpg")), "earlier");
        shell->answers << false;
        QVERIFY(runToEnd());
        QCOMPARE(shell->confirmations.size(), 1);
        QCOMPARE(c->status(), int(WatermarkToolController::Idle));
        QCOMPARE(QFileInfo(output(QStringLiteral("a.jpg"))).size(), 7);

        shell->answers << true;
        QVERIFY(runToEnd());
        QCOMPARE(c->status(), int(WatermarkToolController::Done));
        QCOMPARE(pictureSize(output(QStringLiteral("a.jpg"))), QSize(120, 80));
    }

    // Two photos with one output name (B.png and B.jpg; IMG_1.jpg from two
    // folders): the second gets a number, none replaces another, and the
    // end of the run says so.
    void sameOutputNameIsNumbered()
    {
        QDir().mkpath(path(QStringLiteral("other")));
        ready({photo(QStringLiteral("B.png"), QSize(60, 90)), photo(QStringLiteral("B.jpg"), QSize(90, 60)),
               photo(QStringLiteral("IMG_1.jpg"), QSize(120, 80)),
               photo(QStringLiteral("other/IMG_1.jpg"), QSize(80, 120))});
        QVERIFY(runToEnd());
        QCOMPARE(c->status(), int(WatermarkToolController::Done));
        QVERIFY(c->failures().isEmpty());
        QCOMPARE(outputs(), (QStringList{"B (2).jpg", "B.jpg", "IMG_1 (2).jpg", "IMG_1.jpg"}));
        QCOMPARE(pictureSize(output(QStringLiteral("B.jpg"))), QSize(60, 90));
        QCOMPARE(pictureSize(output(QStringLiteral("B (2).jpg"))), QSize(90, 60));
        QCOMPARE(pictureSize(output(QStringLiteral("IMG_1.jpg"))), QSize(120, 80));
        QCOMPARE(pictureSize(output(QStringLiteral("IMG_1 (2).jpg"))), QSize(80, 120));
        QCOMPARE(c->renamed(), (QStringList{"B.jpg → B (2).jpg", "IMG_1.jpg → IMG_1 (2).jpg"}));
        QCOMPARE(shell->texts(), QStringList{"导出完成，2张因重名另存为带编号的文件名|B.jpg → B (2).jpg"});
    }

    // Nothing is written through a link: one in "水印" stays as it is, even
    // after "替换" (which only ever replaces the earlier photos themselves),
    // and its photo is numbered; a "水印" that is a link is refused. What a
    // run cut short left in "水印" goes.
    void linksAreNeverWrittenThrough()
    {
        QTemporaryDir outside;
        QVERIFY(ImageFixtures::writeFile(outside.filePath(QStringLiteral("secret.jpg")), "outside"));
        ready({photo(QStringLiteral("a.jpg")), photo(QStringLiteral("b.jpg"))});
        QVERIFY(QDir().mkpath(path(QStringLiteral("out/水印"))));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("secret.jpg")), output(QStringLiteral("a.jpg"))));
        QVERIFY(ImageFixtures::writeFile(output(QStringLiteral("b.jpg")), "earlier"));
        QVERIFY(ImageFixtures::writeFile(output(QStringLiteral(".qyc-x1Y2z3.part")), "cut short"));
        shell->answers << true;
        QVERIFY(runToEnd());
        QCOMPARE(shell->confirmations.size(), 1);
        QVERIFY(shell->confirmations.first().content.contains(QStringLiteral("1张"))); // b.jpg alone
        QCOMPARE(c->status(), int(WatermarkToolController::Done));
        QCOMPARE(read(outside.filePath(QStringLiteral("secret.jpg"))), QByteArray("outside"));
        QVERIFY(QFileInfo(output(QStringLiteral("a.jpg"))).isSymLink());
        QCOMPARE(pictureSize(output(QStringLiteral("a (2).jpg"))), QSize(90, 60));
        QCOMPARE(pictureSize(output(QStringLiteral("b.jpg"))), QSize(90, 60)); // replaced, as agreed
        QCOMPARE(outputs(), (QStringList{"a (2).jpg", "a.jpg", "b.jpg"}));
        QCOMPARE(c->renamed(), QStringList{"a.jpg → a (2).jpg"});
    }

    void outputFolderThatIsALinkIsRefused()
    {
        QTemporaryDir outside;
        ready({photo(QStringLiteral("a.jpg"))});
        QVERIFY(QFile::link(outside.path(), path(QStringLiteral("out/水印"))));
        QVERIFY(runToEnd());
        QCOMPARE(c->status(), int(WatermarkToolController::Idle));
        QCOMPARE(shell->titles(), QStringList{"“水印”是一个链接，不能写入"});
        QVERIFY(shell->confirmations.isEmpty());
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    // Closing mid-run: the photo in progress is written, no other is started.
    void closingMidRun()
    {
        const QStringList photos{photo(QStringLiteral("1.jpg")), photo(QStringLiteral("2.jpg")),
                                 photo(QStringLiteral("3.jpg"))};
        ready(photos);
        std::unique_ptr<PicturePoolGate> gate;
        connect(c, &Controller::changed, this, [&] {
            if (c->count() == 1 && !gate)
                gate = std::make_unique<PicturePoolGate>(); // photo 2 waits behind it
        });
        c->startExport();
        QVERIFY(spinUntil([&] { return gate != nullptr; }));
        QPointer<WatermarkToolController> tool = c;
        ControllerRegistry::instance().remove<WatermarkToolController>(); // the dialog closes
        QCOMPARE(tool->status(), int(WatermarkToolController::Closed));
        gate->release();
        imagingPool().waitForDone();
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        imagingPool().waitForDone(); // a third photo, had one been started
        QVERIFY(!tool);
        QCOMPARE(QDir(path(QStringLiteral("out/水印"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"1.jpg", "2.jpg"}));
    }

    // The kind of mark may be switched during a run; without a picture that
    // photo is reported and the run goes on.
    void switchingToPicturesMidRun()
    {
        ready({photo(QStringLiteral("1.jpg")), photo(QStringLiteral("2.jpg"))});
        connect(c, &Controller::changed, this, [&] {
            if (c->count() == 1 && c->waterType() == WatermarkToolController::TextMark)
                c->changeWaterType(WatermarkToolController::ImageMark);
        });
        QVERIFY(runToEnd());
        QCOMPARE(c->status(), int(WatermarkToolController::Done));
        QCOMPARE(c->failures().size(), 1);
        QVERIFY(c->failures().constFirst().startsWith(QStringLiteral("2.jpg：")));
    }

    // Overlapping patterns: the latest settings win, whatever finishes first.
    void latestPatternWins()
    {
        c->addPhotos({photo(QStringLiteral("a.jpg"))});
        c->changeWaterText(QStringLiteral("青柚册"));
        photoShown = QSizeF(3000, 2000); // slow
        c->changeDisplayType(WatermarkToolController::Tiled);
        photoShown = QSizeF(120, 80); // fast
        c->changeWaterTextSize(12);
        c->updateWatermarkData();
        QVERIFY(c->isPreviewLoading());
        QVERIFY(spinUntil([&] { return !c->isPreviewLoading(); }));
        imagingPool().waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(c->previewImage().size(), QSize(120, 80));
        QCOMPARE(QImage::fromData(c->previewData(), "PNG").size(), QSize(120, 80));
        QCOMPARE(c->previewSize().value_or(QSizeF()), QSizeF(120, 80));
        QVERIFY(!c->isPreviewLoading());

        // An emptied text leaves no pattern and no ring; a single mark keeps the last pattern.
        c->changeWaterText(QString());
        await(c->updateWatermarkData());
        QVERIFY(c->previewData().isEmpty());
        QVERIFY(!c->isPreviewLoading());
    }

    // Picture marks: the pattern is made on three times the shown size.
    void picturePatternOnThreeTimesTheCanvas()
    {
        c->addPhotos({photo(QStringLiteral("a.jpg"))});
        c->changeDisplayType(WatermarkToolController::Tiled);
        c->changeWaterType(WatermarkToolController::ImageMark);
        QVERIFY(await(c->setWaterImage(photo(QStringLiteral("mark.png"), QSize(100, 50)))));
        QVERIFY(spinUntil([&] { return !c->previewData().isEmpty(); }));
        QCOMPARE(QImage::fromData(c->previewData(), "PNG").size(), QSize(720, 480));
    }
};

QTEST_MAIN(TestWatermarkToolController)
#include "tst_watermark_tool_controller.moc"
