// Every file choice of the batch tools, from the button a user clicks in the
// tools pane of the real window, through Qt's own file dialog (no answerer),
// to what it does on screen or on disk.

#include "controller/tools/delete_tool_controller.h"
#include "dev_server_process.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "page/widget/tools/tile_tap_resolver.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_user.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Journey;

namespace {

enum class Walk
{
    LocalPickingFolder,
    SplitNameList,
    SplitNamesFromPhotos,
    SplitNamesFromPhotoFolder,
    SplitSourceFolder,
    SplitTargetFolder,
    SplitUnmatchedExport,
    CompressFiles,
    CompressFolder,
    CompressDestination,
    WatermarkPhotos,
    WatermarkMorePhotos,
    WatermarkFolder,
    WatermarkMarkPicture,
    WatermarkFifoTyped,
    WatermarkHugeMark,
    WatermarkDestination,
    DeleteFolder,
};

// What happens to the photos' folder after the tool listed it: renamed in a
// file manager and another folder of the same names given its name, the
// card's folder above it turned into a link to elsewhere, or swapped for a
// link while the run is under way.
enum class Change
{
    Replaced,
    ParentLinked,
    SwappedMidRun
};

const char *changeName(Change change)
{
    switch (change) {
    case Change::Replaced:
        return "renamed and replaced before the start";
    case Change::ParentLinked:
        return "a parent turned into a link before the start";
    case Change::SwappedMidRun:
        return "swapped for a link mid-run";
    }
    return "";
}

const QStringList kShots{"P1", "P2", "P3", "P4"};

// A card's shoot and, beside it, a folder that holds other photos under the
// same names: what a tool acting by path would take instead.
struct Swap
{
    QString root;
    QString card = root + QStringLiteral("/card");
    QString shoot = card + QStringLiteral("/shoot");
    QString decoy = root + QStringLiteral("/decoy/shoot");
    QString out = root + QStringLiteral("/out");

    bool make() const
    {
        bool ok = QDir().mkpath(shoot) && QDir().mkpath(decoy) && QDir().mkpath(out);
        for (int i = 0; i < kShots.size(); ++i) {
            const QString &shot = kShots.at(i);
            ok = ok && ImageFixtures::writeFile(shoot + "/" + shot + ".jpg", ratedJpeg({240, 160}, i + 1)) &&
                 writeRaw(shoot + "/" + shot + ".CR2", i + 1) &&
                 ImageFixtures::writeFile(decoy + "/" + shot + ".jpg", ratedJpeg({50, 50}, i + 11)) &&
                 writeRaw(decoy + "/" + shot + ".CR2", i + 11);
        }
        return ok && ImageFixtures::writeFile(root + "/names.txt", "P1.jpg\nP2.jpg\nP3.jpg\nP4.jpg");
    }
    // The change, as another program makes it; where the listed folder is then.
    QString change(Change how) const
    {
        if (how == Change::Replaced) {
            return QDir().rename(shoot, shoot + ".moved") && QDir().rename(decoy, shoot) ? shoot + ".moved" : QString();
        }
        if (how == Change::ParentLinked) {
            return QDir().rename(card, card + ".moved") && QFile::link(QFileInfo(decoy).path(), card)
                       ? card + ".moved/shoot"
                       : QString();
        }
        return HostileFolders::swapForLink(shoot, decoy);
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TestToolFiles : public QObject
{
    Q_OBJECT

    // The service outlives the window that talks to it.
    DevServerProcess dev;
    std::unique_ptr<AppFixture> f;
    QTemporaryDir dir;
    QString shoot;

    [[nodiscard]] QString at(const QString &name) const { return QDir(shoot).filePath(name); }

    // A new folder for one walk's output.
    QString freshFolder(const QString &name)
    {
        const QString path = dir.filePath(name);
        QDir(path).removeRecursively();
        return QDir().mkpath(path) ? path : QString();
    }

    bool openCard(const QString &title) { return User::click(title, f->window.get()); }

    // Opens the split from its card; the tips it shows the first time go
    // with "我知道了", as a user sends them away.
    bool openSplit()
    {
        if (!openCard(QStringLiteral("快速分片")) || !shows(QStringLiteral("从TXT文本获取文件名")))
            return false;
        AppFixture::settle();
        f->clock.advance(kSplitSettles);
        AppFixture::settle();
        if (QAbstractButton *ok = button(QStringLiteral("我知道了"), 0))
            User::click(ok);
        return spinUntil([] { return !button(QStringLiteral("我知道了"), 0); });
    }

    bool splitNamesFromList()
    {
        return User::click(QStringLiteral("从TXT文本获取文件名")) && UserFileDialog::chooseFile(at("names.txt")) &&
               shows(QStringLiteral("待分片文件名(3)"));
    }

    bool splitSourceFolder()
    {
        return User::click(QStringLiteral("点击选择 底片 所在文件夹")) && UserFileDialog::chooseFolder(shoot) &&
               shows(QStringLiteral("中找到同名RAW文件(2)"));
    }

    bool openCompressMenuEntry(const QString &entry)
    {
        return openCard(QStringLiteral("批量压缩")) &&
               User::click(QStringLiteral("点击导入或拖入待压缩的照片（JPG，PNG）")) && User::chooseMenuEntry(entry);
    }

    bool openWatermarkMenuEntry(const QString &entry)
    {
        return openCard(QStringLiteral("批量加水印")) &&
               User::click(button(QStringLiteral("点击导入需加水印的照片（JPG，PNG）"))) &&
               User::chooseMenuEntry(entry);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        shoot = dir.filePath(QStringLiteral("婚礼_0518"));
        QVERIFY(QDir().mkpath(shoot + QStringLiteral("/精修")));
        const QSize size(240, 160);
        QVERIFY(ImageFixtures::writeFile(at("DSC_0101.JPG"), ratedJpeg(size, 1)));
        QVERIFY(ImageFixtures::writeFile(at("DSC_0102.jpg"), ratedJpeg(size, 2)));
        QVERIFY(ImageFixtures::writeFile(at("DSC_0103.png"), ImageFixtures::png(ImageFixtures::photoLike(size, 3))));
        QVERIFY(ImageFixtures::writeFile(at(".DSC_0104.jpg"), ratedJpeg(size, 4))); // hidden: never a photo
        QVERIFY(ImageFixtures::writeFile(at("精修/DSC_0101.jpg"), ratedJpeg(size, 5)));
        QVERIFY(writeRaw(at("DSC_0101.ARW"), 1));
        QVERIFY(writeRaw(at("DSC_0102.ARW"), 2));
        QVERIFY(writeRaw(at("DSC_0103.NEF"), 3));
        QVERIFY(ImageFixtures::writeFile(at("names.txt"), "DSC_0101.jpg\r\nDSC_0102.jpg\r\nDSC_0107.jpg"));
        QVERIFY(ImageFixtures::writeFile(dir.filePath("mark.png"),
                                         ImageFixtures::png(ImageFixtures::markedCorner({120, 60}))));

        f = std::make_unique<AppFixture>();
        QVERIFY(start(*f, dev) && openPaneEntry(QStringLiteral("小工具")));
    }

    void cleanupTestCase() { f.reset(); }

    // Whatever a walk left open goes, and the pane shows again.
    void cleanup()
    {
        while (UserFileDialog::shown(0))
            UserFileDialog::cancel();
        while (f->nav().depth() > 1)
            f->nav().pop();
        AppFixture::settle();
        QVERIFY(shows(QStringLiteral("快捷工具")));
    }

    void choiceTakesEffect_data()
    {
        QTest::addColumn<int>("walk");
        QTest::newRow("local picking: the folder") << int(Walk::LocalPickingFolder);
        QTest::newRow("split: the name list") << int(Walk::SplitNameList);
        QTest::newRow("split: names from photos") << int(Walk::SplitNamesFromPhotos);
        QTest::newRow("split: names from a photo folder") << int(Walk::SplitNamesFromPhotoFolder);
        QTest::newRow("split: the source folder") << int(Walk::SplitSourceFolder);
        QTest::newRow("split: the target folder") << int(Walk::SplitTargetFolder);
        QTest::newRow("split: the unmatched names saved") << int(Walk::SplitUnmatchedExport);
        QTest::newRow("compress: photos") << int(Walk::CompressFiles);
        QTest::newRow("compress: a folder") << int(Walk::CompressFolder);
        QTest::newRow("compress: the destination") << int(Walk::CompressDestination);
        QTest::newRow("watermark: photos") << int(Walk::WatermarkPhotos);
        QTest::newRow("watermark: more photos") << int(Walk::WatermarkMorePhotos);
        QTest::newRow("watermark: a folder") << int(Walk::WatermarkFolder);
        QTest::newRow("watermark: the mark picture") << int(Walk::WatermarkMarkPicture);
        QTest::newRow("watermark: a FIFO typed in is refused") << int(Walk::WatermarkFifoTyped);
        QTest::newRow("watermark: a mark of too many pixels is refused") << int(Walk::WatermarkHugeMark);
        QTest::newRow("watermark: the destination") << int(Walk::WatermarkDestination);
        QTest::newRow("delete: the folder") << int(Walk::DeleteFolder);
    }

    void choiceTakesEffect()
    {
        QFETCH(int, walk);
        const auto before = hashes(shoot);
        switch (Walk(walk)) {
        case Walk::LocalPickingFolder:
            QVERIFY(openCard(QStringLiteral("本地选片")));
            QVERIFY(User::click(button(QStringLiteral("点击选择照片所在文件夹"))));
            QVERIFY(UserFileDialog::chooseFolder(shoot));
            QVERIFY(shows(QStringLiteral("本地选片\\婚礼_0518(共3张)")));
            // Leaving asks first.
            QVERIFY(User::click(button(QStringLiteral("退出选片"))));
            QVERIFY(User::click(QStringLiteral("确认退出")));
            break;
        case Walk::SplitNameList:
            QVERIFY(openSplit());
            QVERIFY(splitNamesFromList());
            QVERIFY(listShowing({"DSC_0101.jpg", "DSC_0102.jpg", "DSC_0107.jpg"}));
            break;
        case Walk::SplitNamesFromPhotos:
            QVERIFY(openSplit());
            QVERIFY(User::click(QStringLiteral("从已有JPG获取文件名")));
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0102.jpg"), at("DSC_0101.JPG")}));
            QVERIFY(shows(QStringLiteral("待分片文件名(2)")));
            QVERIFY(listShowing({"DSC_0101.JPG", "DSC_0102.jpg"}));
            break;
        case Walk::SplitNamesFromPhotoFolder:
            QVERIFY(openSplit());
            QVERIFY(User::click(QStringLiteral("从已有JPG获取文件名")));
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(shoot));
            QVERIFY(shows(QStringLiteral("待分片文件名(3)")));
            QVERIFY(listShowing({"DSC_0101.JPG", "DSC_0102.jpg", "DSC_0103.png"}));
            break;
        case Walk::SplitSourceFolder:
            QVERIFY(openSplit());
            QVERIFY(splitNamesFromList());
            QVERIFY(splitSourceFolder());
            QVERIFY(shows(QStringLiteral("/婚礼_0518")));
            QVERIFY(listShowing({"DSC_0101.ARW", "DSC_0102.ARW"}));
            break;
        case Walk::SplitTargetFolder: {
            const QString target = freshFolder(QStringLiteral("分片到这里"));
            QVERIFY(openSplit());
            QVERIFY(splitNamesFromList());
            QVERIFY(splitSourceFolder());
            QVERIFY(User::click(button(QStringLiteral("选择分片保存位置"))));
            QVERIFY(UserFileDialog::chooseFolder(target));
            QVERIFY(showsPath(target));
            QVERIFY(User::click(QStringLiteral("开始分片")));
            QVERIFY(button(QStringLiteral("查看分片文件")));
            const QDir split(QDir(target).filePath(QStringLiteral("已分片")));
            QCOMPARE(split.entryList(QDir::Files, QDir::Name), (QStringList{"DSC_0101.ARW", "DSC_0102.ARW"}));
            QCOMPARE(read(split.filePath("DSC_0102.ARW")), read(at("DSC_0102.ARW")));
            QVERIFY(!QDir(shoot).exists(QStringLiteral("已分片")));
            break;
        }
        case Walk::SplitUnmatchedExport: {
            const QString out = freshFolder(QStringLiteral("未匹配"));
            QVERIFY(openSplit());
            QVERIFY(splitNamesFromList());
            QVERIFY(splitSourceFolder());
            QVERIFY(User::click(QStringLiteral("部分未匹配（1）  ›")));
            QVERIFY(User::click(QStringLiteral("导出TXT")));
            const QString saved = UserFileDialog::saveInto(out);
            QVERIFY(saved.endsWith(QStringLiteral(".txt")));
            QVERIFY(shows(QStringLiteral("已保存")));
            QCOMPARE(read(saved), QByteArray("DSC_0107.jpg"));
            break;
        }
        case Walk::CompressFiles:
            QVERIFY(openCompressMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0101.JPG"), at("DSC_0103.png")}));
            QVERIFY(listShowing({"DSC_0101.JPG", "DSC_0103.png"}));
            break;
        case Walk::CompressFolder:
            QVERIFY(openCompressMenuEntry(QStringLiteral("选择文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(shoot));
            // In the folder's own order.
            QVERIFY(listShowing({"DSC_0101.JPG", "DSC_0102.jpg", "DSC_0103.png"}, true));
            break;
        case Walk::CompressDestination: {
            const QString target = freshFolder(QStringLiteral("压缩到这里"));
            QVERIFY(openCompressMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0102.jpg")}));
            QVERIFY(User::click(QStringLiteral("压缩后图片存放在哪")));
            QVERIFY(UserFileDialog::chooseFolder(target));
            QVERIFY(showsPath(target));
            QVERIFY(User::click(QStringLiteral("开始压缩")));
            QVERIFY(button(QStringLiteral("查看压缩图")));
            const QImage out(QDir(target).filePath(QStringLiteral("压缩图/DSC_0102.jpg")));
            QCOMPARE(out.size(), QSize(240, 160));
            break;
        }
        case Walk::WatermarkPhotos:
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0102.jpg"), at("DSC_0103.png")}));
            QVERIFY(shows(QStringLiteral("1/2")));
            QVERIFY(shows(QStringLiteral("DSC_0102.jpg")));
            break;
        case Walk::WatermarkMorePhotos:
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0102.jpg")}));
            QVERIFY(User::click(QStringLiteral("添加照片")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0101.JPG"), at("DSC_0103.png")}));
            QVERIFY(shows(QStringLiteral("1/3")));
            break;
        case Walk::WatermarkFolder:
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(shoot));
            QVERIFY(shows(QStringLiteral("1/3")));
            QVERIFY(listShowing({at("DSC_0101.JPG"), at("DSC_0102.jpg"), at("DSC_0103.png")}, true));
            break;
        case Walk::WatermarkMarkPicture: {
            const QString target = freshFolder(QStringLiteral("图片水印"));
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0102.jpg")}));
            QVERIFY(User::click(QStringLiteral("图片水印")));
            QVERIFY(User::click(QStringLiteral("+ 添加水印图")));
            QVERIFY(UserFileDialog::chooseFile(dir.filePath("mark.png")));
            QVERIFY(button(QStringLiteral("修改水印图")));
            // The picture lands on the photo, in its middle.
            QVERIFY(User::click(field(QStringLiteral("未选择"))));
            QVERIFY(UserFileDialog::chooseFolder(target));
            QVERIFY(showsPath(target));
            QVERIFY(User::click(QStringLiteral("导出")));
            QVERIFY(button(QStringLiteral("已完成，查看结果")));
            const QImage source(at("DSC_0102.jpg"));
            const QImage out(QDir(target).filePath(QStringLiteral("水印/DSC_0102.jpg")));
            QCOMPARE(out.size(), source.size());
            const QRect middle(source.width() * 3 / 8, source.height() * 3 / 8, source.width() / 4,
                               source.height() / 4);
            QVERIFY2(changedShare(source.copy(middle), out.copy(middle)) > 0.2,
                     qPrintable(QString::number(changedShare(source.copy(middle), out.copy(middle)))));
            break;
        }
        case Walk::WatermarkFifoTyped: {
            // A FIFO named like a photo, typed in: refused at once, as its reader would wait for ever.
            const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
            QVERIFY(QFileInfo::exists(pipe) || HostileFolders::fifo(dir.path(), "pipe.jpg"));
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseByName({pipe}));
            QVERIFY(shows(QStringLiteral("“pipe.jpg”不是普通文件，未添加")));
            QVERIFY(button(QStringLiteral("点击导入需加水印的照片（JPG，PNG）"))); // still no photo
            break;
        }
        case Walk::WatermarkHugeMark: {
            // 40×20 pixels of picture whose header claims 20000×10001.
            const QString huge = dir.filePath(QStringLiteral("huge.png"));
            QVERIFY(ImageFixtures::writeFile(
                huge,
                ImageFixtures::pngClaiming(ImageFixtures::png(ImageFixtures::photoLike({40, 20})), {20000, 10001})));
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0102.jpg")}));
            QVERIFY(User::click(QStringLiteral("图片水印")));
            QVERIFY(User::click(QStringLiteral("+ 添加水印图")));
            QVERIFY(UserFileDialog::chooseFile(huge));
            QVERIFY(shows(QStringLiteral("水印图片像素过多，不能超过2亿像素")));
            QVERIFY(button(QStringLiteral("+ 添加水印图")));
            break;
        }
        case Walk::WatermarkDestination: {
            const QString target = freshFolder(QStringLiteral("水印到这里"));
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles({at("DSC_0102.jpg")}));
            QVERIFY(User::click(field(QStringLiteral("未选择"))));
            QVERIFY(UserFileDialog::chooseFolder(target));
            QVERIFY(showsPath(target));
            QVERIFY(typeInto(QStringLiteral("输入水印文字（10个字以内）"), QStringLiteral("样片")));
            QVERIFY(User::click(QStringLiteral("导出")));
            QVERIFY(button(QStringLiteral("已完成，查看结果")));
            QCOMPARE(QImage(QDir(target).filePath(QStringLiteral("水印/DSC_0102.jpg"))).size(), QSize(240, 160));
            break;
        }
        case Walk::DeleteFolder: {
            QVERIFY(openCard(QStringLiteral("同步删片")));
            QVERIFY(User::click(QStringLiteral("点击选择照片所在文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(shoot));
            QVERIFY(listShowing({"DSC_0101.JPG", "DSC_0102.jpg", "DSC_0103.png"}));
            break;
        }
        }
        // No choice touches the shoot.
        QCOMPARE(hashes(shoot), before);
    }

    // Each tool acts on the folder it listed or on none: changed before the
    // start, the start is refused with a word and nothing anywhere is read
    // into an output, written, moved or deleted (every file is hashed);
    // swapped mid-run, the run goes on in the folder it listed, and every
    // output is made of its photos.
    void folderChangedAfterTheListing_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<Change>("change");
        for (const char *tool : {"delete", "split", "compress", "watermark"}) {
            for (Change change : {Change::Replaced, Change::ParentLinked})
                QTest::addRow("%s: %s", tool, changeName(change)) << QString::fromLatin1(tool) << change;
        }
        for (const char *tool : {"split", "compress", "watermark"})
            QTest::addRow("%s: %s", tool, changeName(Change::SwappedMidRun))
                << QString::fromLatin1(tool) << Change::SwappedMidRun;
    }
    void folderChangedAfterTheListing()
    {
        QFETCH(QString, tool);
        QFETCH(Change, change);
        HostileFolders::TempDir rowDir;
        const Swap w{rowDir.path()};
        QVERIFY(w.make());
        const auto shootBefore = HostileFolders::snapshot(w.shoot);
        const auto decoyBefore = HostileFolders::snapshot(w.decoy);
        const bool midRun = change == Change::SwappedMidRun;
        QString listedNow; // set by the change, on whichever thread makes it
        const auto changeNow = [&] { listedNow = w.change(change); };

        // The photos listed, the destination chosen: everything but the start.
        QString start;
        QString refusal = QStringLiteral("照片所在文件夹已被移动或替换，请重新导入照片");
        if (tool == QLatin1String("delete")) {
            QVERIFY(openCard(QStringLiteral("同步删片")));
            QVERIFY(User::click(QStringLiteral("点击选择照片所在文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(w.shoot));
            QAbstractItemView *grid = listShowing({"P1.jpg", "P2.jpg", "P3.jpg", "P4.jpg"});
            QVERIFY(grid && clickRow(grid, QStringLiteral("P2.jpg")) && clickRow(grid, QStringLiteral("P3.jpg")));
            f->clock.advance(TileTapResolver::kTapDelay);
            QVERIFY(shows(QStringLiteral("已选择 2 张")));
            start = QStringLiteral("一键删除");
            refusal = QStringLiteral("文件夹已被移动或替换，未删除任何文件");
        } else if (tool == QLatin1String("split")) {
            QVERIFY(openSplit());
            QVERIFY(User::click(QStringLiteral("从TXT文本获取文件名")) &&
                    UserFileDialog::chooseFile(rowDir.filePath("names.txt")));
            QVERIFY(User::click(QStringLiteral("点击选择 底片 所在文件夹")) && UserFileDialog::chooseFolder(w.shoot));
            QVERIFY(shows(QStringLiteral("中找到同名RAW文件(4)")));
            QVERIFY(User::click(button(QStringLiteral("选择分片保存位置"))) && UserFileDialog::chooseFolder(w.out));
            QVERIFY(showsPath(w.out));
            QVERIFY(User::click(QStringLiteral("复制")));
            start = QStringLiteral("开始分片");
            refusal = QStringLiteral("底片文件夹已被移动或替换，请重新选择");
        } else if (tool == QLatin1String("compress")) {
            QVERIFY(openCompressMenuEntry(QStringLiteral("选择文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(w.shoot));
            QVERIFY(listShowing({"P1.jpg", "P2.jpg", "P3.jpg", "P4.jpg"}, true));
            QVERIFY(User::click(QStringLiteral("压缩后图片存放在哪")) && UserFileDialog::chooseFolder(w.out));
            QVERIFY(showsPath(w.out));
            start = QStringLiteral("开始压缩");
        } else {
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(w.shoot));
            QVERIFY(shows(QStringLiteral("1/4")));
            QVERIFY(typeInto(QStringLiteral("输入水印文字（10个字以内）"), QStringLiteral("样片")));
            QVERIFY(User::click(field(QStringLiteral("未选择"))) && UserFileDialog::chooseFolder(w.out));
            QVERIFY(showsPath(w.out));
            start = QStringLiteral("导出");
        }

        if (!midRun) {
            changeNow();
            QVERIFY(!listedNow.isEmpty());
            const auto everything = HostileFolders::snapshot(rowDir.path());
            QVERIFY(User::click(start));
            if (tool == QLatin1String("delete")) {
                // The notice waits for the ring to go, a moment after the run.
                QVERIFY(User::click(QStringLiteral("确定")));
                QVERIFY(spinUntil([&] {
                    f->clock.advance(DeleteToolController::kSuccessDelay);
                    return shows(refusal, nullptr, 0);
                }));
            }
            QVERIFY(shows(refusal));
            QVERIFY(waitForQuiet());
            QCOMPARE(HostileFolders::snapshot(rowDir.path()), everything);
            QCOMPARE(HostileFolders::snapshot(listedNow), shootBefore);
            return;
        }

        // Swapped once the run writes its first output: by another program,
        // between two photos.
        {
            HostileFolders::ChangeDuringCopy swapAtFirstWrite(0, changeNow);
            QVERIFY(User::click(start));
            QVERIFY(button(tool == QLatin1String("split")      ? QStringLiteral("查看分片文件")
                           : tool == QLatin1String("compress") ? QStringLiteral("查看压缩图")
                                                               : QStringLiteral("已完成，查看结果"),
                           30000));
        }
        QVERIFY(!listedNow.isEmpty());
        QCOMPARE(HostileFolders::snapshot(listedNow), shootBefore);
        QCOMPARE(HostileFolders::snapshot(w.decoy), decoyBefore);
        const QString outputs = w.out + "/" +
                                (tool == QLatin1String("split")      ? QStringLiteral("已分片")
                                 : tool == QLatin1String("compress") ? QStringLiteral("压缩图")
                                                                     : QStringLiteral("水印"));
        QStringList made = QDir(outputs).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &shot : kShots) {
            const QString name = shot + (tool == QLatin1String("split") ? ".CR2" : ".jpg");
            QVERIFY2(made.removeOne(name), qPrintable(name));
            if (tool == QLatin1String("split"))
                QCOMPARE(read(outputs + "/" + name), read(listedNow + "/" + name));
            else
                QCOMPARE(QImageReader(outputs + "/" + name).size(), QSize(240, 160)); // the decoy's are 50×50
        }
        QCOMPARE(made, QStringList{});
    }
};

QTEST_MAIN(TestToolFiles)
#include "tst_tool_files.moc"
