// Every file choice of the batch tools, from the button a user clicks in the
// tools pane of the real window, through Qt's own file dialog (no answerer),
// to what it does on screen or on disk.

#include "controller/tools/delete_tool_controller.h"
#include "dev_server_process.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/tools/tile_tap_resolver.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

// Taken before any thread starts, so that the cards this test puts in and
// takes out are mounts of its own, seen by no other program.
[[maybe_unused]] const bool g_ownMounts = HostileFolders::enterPrivateMounts();
// And, before any thread starts, folders' permissions bind this process as
// they bind a photographer's, root or not.
const bool g_permissionsHeeded = HostileFolders::heedPermissions();

// What each tool's start says when the folder it listed is not at its path.
QString refusalOf(const QString &tool)
{
    if (tool == QLatin1String("delete"))
        return QStringLiteral("文件夹已被移动或替换，未删除任何文件");
    if (tool == QLatin1String("split"))
        return QStringLiteral("底片文件夹已被移动或替换，请重新选择");
    return QStringLiteral("照片所在文件夹已被移动或替换，请重新导入照片");
}

// The words of a tool's button once its run is over, and of its folder of outputs.
QString doneButtonOf(const QString &tool)
{
    return tool == QLatin1String("split")      ? QStringLiteral("查看分片文件")
           : tool == QLatin1String("compress") ? QStringLiteral("查看压缩图")
                                               : QStringLiteral("已完成，查看结果");
}

QString outputsOf(const QString &tool)
{
    return tool == QLatin1String("split")      ? QStringLiteral("已分片")
           : tool == QLatin1String("compress") ? QStringLiteral("压缩图")
                                               : QStringLiteral("水印");
}

// What a tool shows where the photographer chooses its photos' folder.
QString chooserOf(const QString &tool)
{
    return tool == QLatin1String("delete")     ? QStringLiteral("点击选择照片所在文件夹")
           : tool == QLatin1String("split")    ? QStringLiteral("点击选择 底片 所在文件夹")
           : tool == QLatin1String("compress") ? QStringLiteral("点击导入或拖入待压缩的照片（JPG，PNG）")
                                               : QStringLiteral("点击导入需加水印的照片（JPG，PNG）");
}

// The words of a folder the system will not open for this program.
QString unreadable(const QString &folder)
{
    return QStringLiteral("无法读取文件夹“%1”：%2").arg(folder, QString::fromLocal8Bit(std::strerror(EACCES)));
}

// Chooses `folder` as the desktop's dialog hands it over when its name is
// not UTF-8: U+FFFD where the name had bytes (Qt's own dialog leaves such a
// folder out of its list; the path is typed here as that dialog hands it
// over). A box Qt might put up over the dialog ("not found") is closed, so
// that the step fails rather than waits on it.
bool chooseLostFolder(const QString &folder)
{
    QTimer closer;
    bool boxed = false;
    QObject::connect(&closer, &QTimer::timeout, [&boxed] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                boxed = true;
                box->reject();
            }
        }
    });
    closer.start(10);
    // Its 选择 stays greyed for a path it cannot see: the path is entered with Enter.
    QPointer<QFileDialog> dialog = UserFileDialog::shown();
    auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name)
        return false;
    User::typeInto(name, folder);
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QTest::keyClick(name, Qt::Key_Return);
    const bool chosen = spinUntil([&] { return !dialog || !dialog->isVisible(); });
    return chosen && !boxed;
}

// A file dialog answered while another program changes the disk: `change`
// runs the moment the dialog takes its answer, before the program reads it.
void onAnswer(const std::function<void()> &change)
{
    if (QFileDialog *dialog = UserFileDialog::shown())
        QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [change] { change(); });
}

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
    // Another card in the reader in place of the first: other photos under
    // the shoot's names.
    bool makeOtherCard() const
    {
        bool ok = QDir().mkpath(shoot);
        for (int i = 0; i < kShots.size(); ++i) {
            ok = ok && ImageFixtures::writeFile(shoot + "/" + kShots.at(i) + ".jpg", ratedJpeg({50, 50}, i + 21)) &&
                 writeRaw(shoot + "/" + kShots.at(i) + ".CR2", i + 21);
        }
        return ok;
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

    // The tool opened from its card, the photos of `shoot` listed (the
    // split: by the name list `names`, RAW, copied; the delete: P2 and P3
    // selected) and `out` chosen as the destination: everything but the
    // start, whose button's words `start` gets.
    bool listForRun(const QString &tool, const QString &shoot, const QString &names, const QString &out, QString *start)
    {
        const QStringList jpegs{"P1.jpg", "P2.jpg", "P3.jpg", "P4.jpg"};
        if (tool == QLatin1String("delete")) {
            *start = QStringLiteral("一键删除");
            QAbstractItemView *grid = nullptr;
            if (!openCard(QStringLiteral("同步删片")) || !User::click(QStringLiteral("点击选择照片所在文件夹")) ||
                !UserFileDialog::chooseFolder(shoot) || !(grid = listShowing(jpegs)) ||
                !clickRow(grid, QStringLiteral("P2.jpg")) || !clickRow(grid, QStringLiteral("P3.jpg")))
                return false;
            f->clock.advance(TileTapResolver::kTapDelay);
            return shows(QStringLiteral("已选择 2 张"));
        }
        if (tool == QLatin1String("split")) {
            *start = QStringLiteral("开始分片");
            return listSplit(names, shoot, 4, out) && User::click(QStringLiteral("复制"));
        }
        if (tool == QLatin1String("compress")) {
            *start = QStringLiteral("开始压缩");
            return compressFolder(f->window.get(), shoot, jpegs, out);
        }
        *start = QStringLiteral("导出");
        return openWatermarkMenuEntry(QStringLiteral("选择文件夹")) && UserFileDialog::chooseFolder(shoot) &&
               shows(QStringLiteral("1/4")) &&
               typeInto(QStringLiteral("输入水印文字（10个字以内）"), QStringLiteral("样片")) &&
               User::click(field(QStringLiteral("未选择"))) && UserFileDialog::chooseFolder(out) && showsPath(out);
    }

    // Presses the start (the delete's confirmed) and waits for `words` on screen.
    bool startAndSee(const QString &tool, const QString &start, const QString &words)
    {
        if (!User::click(start))
            return false;
        if (tool != QLatin1String("delete"))
            return shows(words);
        return User::click(QStringLiteral("确定")) && deleteSays(words);
    }

    // The delete's notice waits for the ring to go, a moment after the run.
    bool deleteSays(const QString &words)
    {
        return spinUntil([&] {
            f->clock.advance(DeleteToolController::kSuccessDelay);
            return shows(words, nullptr, 0);
        });
    }

    // The split opened, its names read from the list `names`, the RAW files
    // of `shoot` found (`found` of them) and `out` chosen as the
    // destination: everything but copy or move, and the start.
    bool listSplit(const QString &names, const QString &shoot, int found, const QString &out)
    {
        return openSplit() && User::click(QStringLiteral("从TXT文本获取文件名")) && UserFileDialog::chooseFile(names) &&
               User::click(QStringLiteral("点击选择 底片 所在文件夹")) && UserFileDialog::chooseFolder(shoot) &&
               shows(QStringLiteral("中找到同名RAW文件(%1)").arg(found)) &&
               User::click(button(QStringLiteral("选择分片保存位置"))) && UserFileDialog::chooseFolder(out) &&
               showsPath(out);
    }

    // The start refused, as the folder `tool` listed is not the one at its
    // path: nothing below `root` is read into an output, written, moved or
    // deleted (every file is hashed).
    void startIsRefused(const QString &tool, const QString &start, const QString &root)
    {
        const auto everything = HostileFolders::snapshot(root);
        QVERIFY(startAndSee(tool, start, refusalOf(tool)));
        QVERIFY(shows(chooserOf(tool))); // to choose again at once
        QVERIFY(waitForQuiet());
        QCOMPARE(HostileFolders::snapshot(root), everything);
    }

    // A run of `tool` over the shoot's photos finished: its outputs in `out`
    // are the shoot's, one each, made from the photos of `source` (the
    // split's its RAW files' bytes; the others' 240×160, where a decoy's
    // are 50×50).
    static void outputsAreOf(const QString &tool, const QString &out, const QString &source)
    {
        const QString outputs = out + "/" + outputsOf(tool);
        QStringList made = QDir(outputs).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &shot : kShots) {
            const QString name = shot + (tool == QLatin1String("split") ? ".CR2" : ".jpg");
            QVERIFY2(made.removeOne(name), qPrintable(name));
            if (tool == QLatin1String("split"))
                QCOMPARE(read(outputs + "/" + name), read(source + "/" + name));
            else
                QCOMPARE(QImageReader(outputs + "/" + name).size(), QSize(240, 160));
        }
        QCOMPARE(made, QStringList{});
    }

    // After a start refused its folder, the tool shows its chooser again at
    // once: the photographer chooses `shoot` there, and it is listed anew.
    bool chooseAgain(const QString &tool, const QString &shoot)
    {
        const QStringList jpegs{"P1.jpg", "P2.jpg", "P3.jpg", "P4.jpg"};
        if (!(tool == QLatin1String("watermark") ? User::click(button(chooserOf(tool))) : User::click(chooserOf(tool))))
            return false;
        if (tool == QLatin1String("compress") || tool == QLatin1String("watermark")) {
            if (!User::chooseMenuEntry(QStringLiteral("选择文件夹")))
                return false;
        }
        if (!UserFileDialog::chooseFolder(shoot))
            return false;
        if (tool == QLatin1String("split"))
            return shows(QStringLiteral("中找到同名RAW文件(4)"));
        if (tool == QLatin1String("watermark"))
            return shows(QStringLiteral("1/4"));
        return listShowing(jpegs, true) != nullptr;
    }

    // The rows of a case run once per tool.
    static void toolRows(std::initializer_list<const char *> tools)
    {
        QTest::addColumn<QString>("tool");
        for (const char *tool : tools)
            QTest::newRow(tool) << QString::fromLatin1(tool);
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
        // A row's notices (on the program's clock, which rows do not move) go with it.
        ViewUtil::clearInfoBars();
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
            // In the folder's own order.
            QVERIFY(compressFolder(f->window.get(), shoot, {"DSC_0101.JPG", "DSC_0102.jpg", "DSC_0103.png"}));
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
        QVERIFY(listForRun(tool, w.shoot, rowDir.filePath("names.txt"), w.out, &start));

        if (!midRun) {
            changeNow();
            QVERIFY(!listedNow.isEmpty());
            startIsRefused(tool, start, rowDir.path());
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(HostileFolders::snapshot(listedNow), shootBefore);
            return;
        }

        // Swapped once the run writes its first output: by another program,
        // between two photos.
        {
            HostileFolders::ChangeDuringCopy swapAtFirstWrite(0, changeNow);
            QVERIFY(User::click(start));
            QVERIFY(button(doneButtonOf(tool), 30000));
        }
        QVERIFY(!listedNow.isEmpty());
        QCOMPARE(HostileFolders::snapshot(listedNow), shootBefore);
        QCOMPARE(HostileFolders::snapshot(w.decoy), decoyBefore);
        outputsAreOf(tool, w.out, listedNow);
    }

    // A "selects" folder of links to the originals (one written as an
    // absolute path, one relative), and a link chosen as a file: every tool
    // reads the photos through them, a move moves the links and a delete
    // deletes them, and nothing is ever written, moved or deleted through a
    // link: the originals are hashed before and after.
    void folderOfLinks_data()
    {
        toolRows({"compress", "watermark", "split copy", "split move", "delete", "compress a chosen link",
                  "watermark a chosen link"});
    }
    void folderOfLinks()
    {
        QFETCH(QString, tool);
        HostileFolders::TempDir rowDir;
        const QString originals = rowDir.filePath("originals");
        const QString selects = rowDir.filePath("selects");
        const QString out = rowDir.filePath("out");
        QVERIFY(QDir().mkpath(originals) && QDir().mkpath(selects) && QDir().mkpath(out));
        for (int i = 1; i <= 3; ++i) {
            const QString shot = QStringLiteral("P%1").arg(i);
            QVERIFY(ImageFixtures::writeFile(originals + "/" + shot + ".jpg", ratedJpeg({240, 160}, i)));
            QVERIFY(writeRaw(originals + "/" + shot + ".CR2", i));
        }
        for (const char *ext : {".jpg", ".CR2"}) {
            const QByteArray e(ext);
            QVERIFY(HostileFolders::link(originals + "/P1" + ext, selects, "P1" + e));
            QVERIFY(HostileFolders::link(QStringLiteral("../originals/P2") + ext, selects, "P2" + e));
        }
        QVERIFY(ImageFixtures::writeFile(rowDir.filePath("names.txt"), "P1.jpg\nP2.jpg"));
        const auto originalsBefore = HostileFolders::snapshot(originals);
        const auto selectsBefore = HostileFolders::snapshot(selects);

        QStringList made; // what the run puts in its folder, all read through the links
        if (tool.startsWith(QLatin1String("split"))) {
            const bool move = tool.endsWith(QLatin1String("move"));
            QVERIFY(listSplit(rowDir.filePath("names.txt"), selects, 2, out));
            QVERIFY(User::click(move ? QStringLiteral("移动") : QStringLiteral("复制")));
            QVERIFY(User::click(QStringLiteral("开始分片")));
            QVERIFY(button(QStringLiteral("查看分片文件")));
            const QString split = out + QStringLiteral("/已分片");
            QCOMPARE(HostileFolders::entries(split), (QList<QByteArray>{"P1.CR2", "P2.CR2"}));
            for (const QByteArray &raw : {QByteArrayLiteral("P1.CR2"), QByteArrayLiteral("P2.CR2")}) {
                // A copy holds the original's bytes; a move took the link, which still leads there.
                QCOMPARE(HostileFolders::isLink(split, raw), move);
                QCOMPARE(read(split + "/" + QString::fromLatin1(raw)),
                         read(originals + "/" + QString::fromLatin1(raw)));
            }
            auto selectsExpected = selectsBefore;
            if (move) {
                selectsExpected.remove("P1.CR2");
                selectsExpected.remove("P2.CR2");
            }
            QCOMPARE(HostileFolders::snapshot(selects), selectsExpected);
        } else if (tool == QLatin1String("delete")) {
            QVERIFY(openCard(QStringLiteral("同步删片")));
            QVERIFY(User::click(QStringLiteral("点击选择照片所在文件夹")) && UserFileDialog::chooseFolder(selects));
            QAbstractItemView *grid = listShowing({"P1.jpg", "P2.jpg"});
            QVERIFY(grid && clickRow(grid, QStringLiteral("P1.jpg")));
            f->clock.advance(TileTapResolver::kTapDelay);
            QVERIFY(shows(QStringLiteral("已选择 1 张")));
            QVERIFY(User::click(QStringLiteral("一键删除")) && User::click(QStringLiteral("确定")));
            QVERIFY(deleteSays(QStringLiteral("删除成功")));
            // The links went, never what they lead to.
            QCOMPARE(HostileFolders::entries(selects), (QList<QByteArray>{"P2.CR2", "P2.jpg"}));
        } else {
            const bool compress = tool.startsWith(QLatin1String("compress"));
            const bool chosen = tool.endsWith(QLatin1String("chosen link"));
            const QString entry = chosen ? QStringLiteral("选择文件") : QStringLiteral("选择文件夹");
            QVERIFY(compress ? openCompressMenuEntry(entry) : openWatermarkMenuEntry(entry));
            if (chosen)
                QVERIFY(UserFileDialog::chooseFiles({selects + "/P2.jpg"}));
            else
                QVERIFY(UserFileDialog::chooseFolder(selects));
            made = chosen ? QStringList{"P2.jpg"} : QStringList{"P1.jpg", "P2.jpg"};
            if (compress) {
                QVERIFY(listShowing(made, true));
                QVERIFY(User::click(QStringLiteral("压缩后图片存放在哪")) && UserFileDialog::chooseFolder(out));
            } else {
                QVERIFY(shows(QStringLiteral("1/%1").arg(made.size())));
                QVERIFY(typeInto(QStringLiteral("输入水印文字（10个字以内）"), QStringLiteral("样片")));
                QVERIFY(User::click(field(QStringLiteral("未选择"))) && UserFileDialog::chooseFolder(out));
            }
            QVERIFY(showsPath(out));
            QVERIFY(User::click(compress ? QStringLiteral("开始压缩") : QStringLiteral("导出")));
            QVERIFY(button(compress ? QStringLiteral("查看压缩图") : QStringLiteral("已完成，查看结果")));
            if (compress)
                QVERIFY(shows(QStringLiteral("压缩完成(%1/%1)").arg(made.size())));
            const QString outputs = out + "/" + (compress ? QStringLiteral("压缩图") : QStringLiteral("水印"));
            QCOMPARE(fileNames(outputs), made);
            for (const QString &name : made) {
                QVERIFY(!QFileInfo(outputs + "/" + name).isSymLink());
                QCOMPARE(QImageReader(outputs + "/" + name).size(), QSize(240, 160));
            }
            QCOMPARE(HostileFolders::snapshot(selects), selectsBefore);
        }
        QVERIFY(!shows(QStringLiteral("不是普通文件，已跳过"), nullptr, 0));
        QCOMPARE(HostileFolders::snapshot(originals), originalsBefore);
    }

    // A folder whose own name is not UTF-8 (a card formatted on a Chinese
    // Windows), chosen in the desktop's dialog, which hands it over with
    // U+FFFD in place of its name: the choice is refused at once, naming the
    // folder as it reads and asking to rename it, and nothing is created
    // from it anywhere.
    void folderNamedInGbk_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("destination"); // chosen as where the outputs go
        for (const char *tool : {"compress", "watermark", "split", "delete"}) {
            QTest::addRow("%s: the photos' folder", tool) << QString::fromLatin1(tool) << false;
            if (QByteArray(tool) != "delete")
                QTest::addRow("%s: the destination", tool) << QString::fromLatin1(tool) << true;
        }
    }
    void folderNamedInGbk()
    {
        QFETCH(QString, tool);
        QFETCH(bool, destination);
        HostileFolders::TempDir rowDir;
        const QString root = rowDir.path();
        QVERIFY(QDir().mkpath(root + "/plain"));
        const QByteArray gbk = HostileFolders::kGbkStem;
        QVERIFY(::mkdir(HostileFolders::native(root, gbk).constData(), 0755) == 0);
        // The folder as the dialog lists it, and the path it hands over.
        const QString gbkShoot = QFile::decodeName(HostileFolders::native(root, gbk));
        for (int i = 1; i <= 4; ++i) {
            const QByteArray shot = gbk + "/P" + QByteArray::number(i);
            QVERIFY(HostileFolders::write(root, shot + ".jpg", ratedJpeg({240, 160}, i)));
            QVERIFY(HostileFolders::write(root, shot + ".CR2", "raw " + shot));
            QVERIFY(ImageFixtures::writeFile(root + QStringLiteral("/plain/P%1.jpg").arg(i), ratedJpeg({240, 160}, i)));
            QVERIFY(writeRaw(root + QStringLiteral("/plain/P%1.CR2").arg(i), i));
        }
        QVERIFY(ImageFixtures::writeFile(root + "/names.txt", "P1.jpg\nP2.jpg\nP3.jpg\nP4.jpg"));
        const auto before = HostileFolders::snapshot(root);
        const QString refusal =
            QStringLiteral("文件夹“测试”（位于 %1）的名称不是UTF-8编码，无法读取，请重命名后再选择").arg(root);
        QVERIFY(gbkShoot.contains(QChar::ReplacementCharacter));

        if (tool == QLatin1String("delete")) {
            QVERIFY(openCard(QStringLiteral("同步删片")));
            QVERIFY(User::click(QStringLiteral("点击选择照片所在文件夹")) && chooseLostFolder(gbkShoot));
            QVERIFY(shows(refusal));
            QVERIFY(shows(QStringLiteral("点击选择照片所在文件夹")));
        } else if (tool == QLatin1String("split")) {
            QVERIFY(openSplit());
            QVERIFY(User::click(QStringLiteral("从TXT文本获取文件名")) &&
                    UserFileDialog::chooseFile(root + "/names.txt"));
            if (destination) {
                QVERIFY(User::click(QStringLiteral("点击选择 底片 所在文件夹")) &&
                        UserFileDialog::chooseFolder(root + "/plain"));
                QVERIFY(shows(QStringLiteral("中找到同名RAW文件(4)")));
                QVERIFY(User::click(button(QStringLiteral("选择分片保存位置"))) && chooseLostFolder(gbkShoot));
                QVERIFY(shows(refusal));
                QVERIFY(showsPath(root + "/plain")); // the destination stays the folder it was
            } else {
                QVERIFY(User::click(QStringLiteral("点击选择 底片 所在文件夹")) && chooseLostFolder(gbkShoot));
                QVERIFY(shows(refusal));
                QVERIFY(shows(QStringLiteral("点击选择 底片 所在文件夹")));
            }
        } else {
            const bool compress = tool == QLatin1String("compress");
            QVERIFY(compress ? openCompressMenuEntry(QStringLiteral("选择文件夹"))
                             : openWatermarkMenuEntry(QStringLiteral("选择文件夹")));
            if (destination) {
                QVERIFY(UserFileDialog::chooseFolder(root + "/plain"));
                if (compress) {
                    QVERIFY(listShowing({"P1.jpg", "P2.jpg", "P3.jpg", "P4.jpg"}, true));
                    QVERIFY(User::click(QStringLiteral("压缩后图片存放在哪")));
                } else {
                    QVERIFY(shows(QStringLiteral("1/4")));
                    QVERIFY(typeInto(QStringLiteral("输入水印文字（10个字以内）"), QStringLiteral("样片")));
                    QVERIFY(User::click(field(QStringLiteral("未选择"))));
                }
                QVERIFY(chooseLostFolder(gbkShoot));
                QVERIFY(shows(refusal));
                if (compress)
                    saveScreenshot(f->window.get(), QStringLiteral("tool-folder-name-not-utf8"));
                // No destination: the start asks for one and writes nothing.
                QVERIFY(User::click(compress ? QStringLiteral("开始压缩") : QStringLiteral("导出")));
                QVERIFY(shows(compress ? QStringLiteral("未选择压缩图片保存的位置")
                                       : QStringLiteral("请选择照片导出的位置")));
            } else {
                QVERIFY(chooseLostFolder(gbkShoot));
                QVERIFY(shows(refusal));
            }
        }
        QVERIFY(waitForQuiet());
        QCOMPARE(HostileFolders::snapshot(root), before);
    }

    // The photos' card taken out while a tool that listed it is open, and
    // another card put in with the same names: the desktop can eject it (the
    // tool does not hold it), and the start refuses, touching neither.
    void cardTakenOutWhileListed_data() { toolRows({"delete", "split", "compress", "watermark"}); }
    void cardTakenOutWhileListed()
    {
        QFETCH(QString, tool);
        if (!HostileFolders::hasPrivateMounts())
            QSKIP(qPrintable(QStringLiteral("no cards to take out here: ") + HostileFolders::noPrivateMountsReason()));
        HostileFolders::TempDir rowDir;
        const Swap w{rowDir.path()};
        QVERIFY(QDir().mkpath(w.card) && QDir().mkpath(w.out));
        auto card = std::make_unique<HostileFolders::Card>(w.card);
        QVERIFY2(card->ok(), std::strerror(card->error()));
        QVERIFY(w.make());
        QString start;
        QVERIFY(listForRun(tool, w.shoot, rowDir.filePath("names.txt"), w.out, &start));

        // Ejected as the desktop does; a thumbnail being read a moment more is waited for.
        QVERIFY2(spinUntil([&] { return card->eject(); }), std::strerror(card->error()));
        card.reset();
        HostileFolders::Card other(w.card);
        QVERIFY(other.ok());
        QVERIFY(w.makeOtherCard());
        startIsRefused(tool, start, rowDir.path());
        QVERIFY(!QTest::currentTestFailed());
        // The card in the reader now can be chosen at once.
        QVERIFY(chooseAgain(tool, w.shoot));
    }

    // The photos' card taken out while a tool that listed it is open, and
    // put back at the same place (a mount of its own, as every insertion; on
    // FAT and exFAT its folders numbered afresh once the kernel forgets
    // them, which dropping its inode cache forces where the machine allows):
    // the same card is the same folder, and the run goes on it. Another
    // card at that place, with the same names, is still refused.
    void cardPutBack_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("same"); // the same card put back; else another
        for (const char *tool : {"delete", "split", "compress", "watermark"}) {
            for (const char *type : {"vfat", "exfat", "ext4"}) {
                QTest::addRow("%s: the same %s card put back", tool, type)
                    << QString::fromLatin1(tool) << QString::fromLatin1(type) << true;
                QTest::addRow("%s: another %s card", tool, type)
                    << QString::fromLatin1(tool) << QString::fromLatin1(type) << false;
            }
        }
    }
    void cardPutBack()
    {
        QFETCH(QString, tool);
        QFETCH(QString, type);
        QFETCH(bool, same);
        HostileFolders::TempDir rowDir;
        const Swap w{rowDir.path()};
        QVERIFY(QDir().mkpath(w.card) && QDir().mkpath(w.out));
        auto card = std::make_unique<HostileFolders::ImageCard>(w.card, type);
        if (!card->ok())
            QSKIP(qPrintable(QStringLiteral("no %1 card here: %2").arg(type, card->why())));
        QVERIFY(w.make());
        const auto shootBefore = HostileFolders::snapshot(w.shoot);
        QString start;
        QVERIFY(listForRun(tool, w.shoot, rowDir.filePath("names.txt"), w.out, &start));

        // Ejected as the desktop does; a thumbnail being read a moment more is waited for.
        QVERIFY(spinUntil([&] { return card->eject(); }));
        std::unique_ptr<HostileFolders::ImageCard> other;
        if (same) {
            QVERIFY2(card->putBack(), qPrintable(card->why()));
        } else {
            other = std::make_unique<HostileFolders::ImageCard>(w.card, type);
            QVERIFY2(other->ok(), qPrintable(other->why()));
            QVERIFY(w.makeOtherCard());
        }
        if (const QString why = HostileFolders::dropInodeCache(); !why.isEmpty())
            qInfo("the inode cache stays: %s", qPrintable(why));
        if (!same) {
            startIsRefused(tool, start, rowDir.path());
            return;
        }
        if (tool == QLatin1String("delete")) {
            QVERIFY(startAndSee(tool, start, QStringLiteral("删除成功")));
            auto kept = shootBefore;
            for (const char *gone : {"P2.jpg", "P2.CR2", "P3.jpg", "P3.CR2"})
                QVERIFY(kept.remove(gone) == 1);
            QCOMPARE(HostileFolders::snapshot(w.shoot), kept);
            return;
        }
        QVERIFY(startAndSee(tool, start, doneButtonOf(tool)));
        outputsAreOf(tool, w.out, w.shoot);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(HostileFolders::snapshot(w.shoot), shootBefore);
    }

    // A folder made unreadable after the tool listed it (its permissions
    // taken away): the start says that it cannot be read, not that it was
    // moved, touches nothing, and offers to choose again.
    void unreadableFolderIsSaidSo_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("after"); // what the refusal says after the folder's words
        QTest::newRow("delete") << QStringLiteral("delete") << QStringLiteral("，未删除任何文件");
        QTest::newRow("split") << QStringLiteral("split") << QStringLiteral("，请重新选择");
        QTest::newRow("compress") << QStringLiteral("compress") << QString();
        QTest::newRow("watermark") << QStringLiteral("watermark") << QString();
    }
    void unreadableFolderIsSaidSo()
    {
        QFETCH(QString, tool);
        QFETCH(QString, after);
        if (!g_permissionsHeeded)
            QSKIP("permissions do not stop this process here (root without a capability set of its own)");
        HostileFolders::TempDir rowDir;
        const Swap w{rowDir.path()};
        QVERIFY(w.make());
        QString start;
        QVERIFY(listForRun(tool, w.shoot, rowDir.filePath("names.txt"), w.out, &start));
        const auto everything = HostileFolders::snapshot(rowDir.path());
        QVERIFY(QFile::setPermissions(w.shoot, {}));
        const bool refused = startAndSee(tool, start, unreadable(w.shoot) + after);
        QVERIFY(QFile::setPermissions(w.shoot, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(refused);
        QVERIFY(shows(chooserOf(tool)));
        QVERIFY(waitForQuiet());
        QCOMPARE(HostileFolders::snapshot(rowDir.path()), everything);
    }

    // 选择文件 with several photos, one of which bears a name the dialog
    // lost: every name is looked at, not only the first, and the choice is
    // refused as a whole, naming that file.
    void everyChosenFileNameIsLookedAt_data() { toolRows({"compress", "split"}); }
    void everyChosenFileNameIsLookedAt()
    {
        QFETCH(QString, tool);
        HostileFolders::TempDir rowDir;
        const QString root = rowDir.path();
        QVERIFY(ImageFixtures::writeFile(root + "/P1.jpg", ratedJpeg({240, 160}, 1)));
        QVERIFY(HostileFolders::write(root, HostileFolders::kGbkStem + ".jpg", ratedJpeg({240, 160}, 2)));
        const QString lost = QFile::decodeName(HostileFolders::native(root, HostileFolders::kGbkStem + ".jpg"));
        QVERIFY(lost.contains(QChar::ReplacementCharacter));
        if (tool == QLatin1String("compress")) {
            QVERIFY(openCompressMenuEntry(QStringLiteral("选择文件")));
        } else {
            QVERIFY(openSplit());
            QVERIFY(User::click(QStringLiteral("从已有JPG获取文件名")));
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
        }
        // The good one first: a look at the first name alone lets both through.
        QVERIFY(UserFileDialog::chooseByName({root + "/P1.jpg", lost}));
        QVERIFY(shows(
            QStringLiteral("文件“测试.jpg”（位于 %1）的名称不是UTF-8编码，无法读取，请重命名后再选择").arg(root)));
        QVERIFY(waitForQuiet());
        // Nothing was taken.
        QVERIFY(shows(tool == QLatin1String("compress") ? chooserOf(tool) : QStringLiteral("从已有JPG获取文件名")));
        QVERIFY(!shows(QStringLiteral("P1.jpg"), nullptr, 0));
    }

    // The destination's card taken out (lazily, as a desktop does when a
    // program still writes) while a run writes into it: the run stops, and
    // its end page tells every output the photographer will not find as a
    // failure, with where they went missing: no success page, nothing to open.
    void destinationGoneDuringRun_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("end"); // what the end page says
        QTest::newRow("split") << QStringLiteral("split") << QStringLiteral("已复制0个文件，4个文件未能分片");
        QTest::newRow("compress") << QStringLiteral("compress") << QStringLiteral("4张失败");
        QTest::newRow("watermark") << QStringLiteral("watermark") << QStringLiteral("4张照片未能添加水印");
    }
    void destinationGoneDuringRun()
    {
        QFETCH(QString, tool);
        QFETCH(QString, end);
        if (!HostileFolders::hasPrivateMounts())
            QSKIP(qPrintable(QStringLiteral("no cards to take out here: ") + HostileFolders::noPrivateMountsReason()));
        HostileFolders::TempDir rowDir;
        const Swap w{rowDir.path()};
        QVERIFY(w.make());
        HostileFolders::Card card(w.out);
        QVERIFY2(card.ok(), std::strerror(card.error()));
        const auto shootBefore = HostileFolders::snapshot(w.shoot);
        QString start;
        QVERIFY(listForRun(tool, w.shoot, rowDir.filePath("names.txt"), w.out, &start));
        {
            HostileFolders::ChangeDuringCopy ejectAtFirstWrite(0, [&card] { card.ejectLazily(); });
            QVERIFY(User::click(start));
            QVERIFY(shows(end, nullptr, 30000));
        }
        const QString outputs = w.out + "/" + outputsOf(tool);
        QVERIFY(shows(QStringLiteral("“%1”在写入时被移走或卸载，已完成的文件不在该位置").arg(outputs)));
        if (tool != QLatin1String("compress"))
            QVERIFY(!button(doneButtonOf(tool), 0)); // nothing to look at
        if (tool == QLatin1String("watermark"))
            saveScreenshot(f->window.get(), QStringLiteral("watermark-outputs-gone"));
        QVERIFY(!QFileInfo::exists(outputs));
        QCOMPARE(HostileFolders::snapshot(w.shoot), shootBefore);
    }

    // A split that moves the shoot's RAW files onto a card taken out as it
    // writes (lazily, as a desktop does while a program still writes): from
    // the first file whose copy is not where the run writes, nothing more
    // is moved. Every original not safely on the card stays in the source,
    // by hash; those moved before are on the card when it is put back (a
    // tmpfs loses its files with its mount, as it would). The page says how
    // many went and how many stayed, and why: no success page.
    void moveToACardTakenOutMidRun_data()
    {
        QTest::addColumn<QString>("card"); // "tmpfs", or the file system of an image
        for (const char *card : {"tmpfs", "ext4", "vfat", "exfat"})
            QTest::newRow(card) << QString::fromLatin1(card);
    }
    void moveToACardTakenOutMidRun()
    {
        QFETCH(QString, card);
        constexpr int kShots = 12;
        constexpr int kTakenOutAt = 5; // the card goes as the fifth file's copy starts
        if (!HostileFolders::hasPrivateMounts())
            QSKIP(qPrintable(QStringLiteral("no cards to take out here: ") + HostileFolders::noPrivateMountsReason()));
        HostileFolders::TempDir rowDir;
        const QString shoot = rowDir.filePath("shoot");
        const QString out = rowDir.filePath("card");
        QVERIFY(QDir().mkpath(shoot) && QDir().mkpath(out));
        QStringList names;
        for (int i = 1; i <= kShots; ++i) {
            const QString shot = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
            names << shot + ".jpg";
            QVERIFY(ImageFixtures::writeFile(shoot + "/" + shot + ".jpg", ratedJpeg({60, 40}, i)));
            QVERIFY(writeRaw(shoot + "/" + shot + ".CR2", i));
        }
        QVERIFY(ImageFixtures::writeFile(rowDir.filePath("names.txt"), names.join(QLatin1Char('\n')).toUtf8()));
        const auto before = HostileFolders::snapshot(shoot);
        std::unique_ptr<HostileFolders::Card> tmpfs;
        std::unique_ptr<HostileFolders::ImageCard> image;
        if (card == QLatin1String("tmpfs")) {
            tmpfs = std::make_unique<HostileFolders::Card>(out);
            QVERIFY2(tmpfs->ok(), std::strerror(tmpfs->error()));
        } else {
            image = std::make_unique<HostileFolders::ImageCard>(out, card);
            if (!image->ok())
                QSKIP(qPrintable(QStringLiteral("no %1 card here: %2").arg(card, image->why())));
        }

        QVERIFY(listSplit(rowDir.filePath("names.txt"), shoot, kShots, out));
        QVERIFY(User::click(QStringLiteral("移动")));
        {
            HostileFolders::ChangeAtCopy takeOut(kTakenOutAt, [&] {
                if (tmpfs)
                    tmpfs->ejectLazily();
                else
                    image->ejectLazily();
            });
            QVERIFY(User::click(QStringLiteral("开始分片")));
            const bool said = shows(QStringLiteral("已移动%1个文件，%2个原文件保留在原处")
                                        .arg(kTakenOutAt - 1)
                                        .arg(kShots - kTakenOutAt + 1),
                                    nullptr, 30000);
            QVERIFY(said);
        }
        QVERIFY(shows(QStringLiteral("“%1/已分片”在写入时被移走或卸载，已完成的文件不在该位置").arg(out)));
        QVERIFY(shows(QStringLiteral("%1个文件未能分片，点击查看").arg(kShots - kTakenOutAt + 1)));
        QVERIFY(!button(QStringLiteral("查看分片文件"), 0));
        if (card == QLatin1String("tmpfs"))
            saveScreenshot(f->window.get(), QStringLiteral("split-move-card-taken-out"));

        // Every original from the one the card went with on is where it was.
        auto kept = before;
        QMap<QByteArray, QByteArray> moved;
        for (int i = 1; i < kTakenOutAt; ++i) {
            const QByteArray raw = QStringLiteral("P%1.CR2").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
            moved.insert(raw, kept.take(raw));
        }
        QCOMPARE(HostileFolders::snapshot(shoot), kept);
        if (image) {
            // The card put back holds the ones moved before it went, whole.
            QVERIFY(spinUntil([&] { return !image->holdsImage(); }));
            QVERIFY2(image->putBack(), qPrintable(image->why()));
            QCOMPARE(HostileFolders::snapshot(out + "/已分片"), moved);
        }
    }

    // The photos' folder on a network mount that stops answering after the
    // listing: the start's look at it is made off the window's thread, so
    // the window keeps answering while it waits, and says so once it fails.
    void startLooksOffTheWindowThread_data() { toolRows({"split", "delete", "compress", "watermark"}); }
    void startLooksOffTheWindowThread()
    {
        QFETCH(QString, tool);
        if (!HostileFolders::hasPrivateMounts())
            QSKIP(qPrintable(QStringLiteral("no mounts here: ") + HostileFolders::noPrivateMountsReason()));
        HostileFolders::TempDir rowDir;
        const Swap w{rowDir.path()};
        QVERIFY(w.make());
        QString start;
        QVERIFY(listForRun(tool, w.shoot, rowDir.filePath("names.txt"), w.out, &start));
        const auto shootBefore = HostileFolders::snapshot(w.shoot);
        {
            HostileFolders::HungMount hung(w.card, ::gettid());
            if (!hung.ok())
                QSKIP("no FUSE mounts here (/dev/fuse)");
            QVERIFY(User::click(start));
            if (tool == QLatin1String("delete"))
                QVERIFY(User::click(QStringLiteral("确定")));
            QVERIFY(spinUntil([&] { return hung.held() > 0 || hung.askedOnUiThread() > 0; }));
            // The window's loop turned to see the look wait, and made none of its own.
            QCOMPARE(hung.askedOnUiThread(), 0);
            hung.release();
            QVERIFY(tool == QLatin1String("delete") ? deleteSays(refusalOf(tool)) : shows(refusalOf(tool)));
            QCOMPARE(hung.askedOnUiThread(), 0);
        }
        QCOMPARE(HostileFolders::snapshot(w.shoot), shootBefore);
        QCOMPARE(HostileFolders::entries(w.out), QList<QByteArray>{});
    }

    // What the tools say is what happened: a folder gone as it is chosen is
    // not an empty one, and a name in GBK beside the same name in UTF-8
    // shows numbered in every tool, as local picking numbers it.
    void folderGoneAsItIsChosen()
    {
        HostileFolders::TempDir rowDir;
        const QString gone = rowDir.filePath("已删除");
        QVERIFY(QDir().mkpath(gone));
        QVERIFY(ImageFixtures::writeFile(gone + "/P1.jpg", ratedJpeg({240, 160}, 1)));
        QVERIFY(openCard(QStringLiteral("同步删片")));
        QVERIFY(User::click(QStringLiteral("点击选择照片所在文件夹")));
        onAnswer([gone] { QDir(gone).removeRecursively(); });
        QVERIFY(UserFileDialog::chooseFolder(gone));
        QVERIFY(shows(QStringLiteral("文件夹“%1”已不存在").arg(gone)));
        QVERIFY(!shows(QStringLiteral("未找到相应的图片文件"), nullptr, 0));
    }

    void twinNamesNumbered_data() { toolRows({"compress", "watermark", "delete"}); }
    void twinNamesNumbered()
    {
        QFETCH(QString, tool);
        HostileFolders::TempDir rowDir;
        const QString shoot = rowDir.filePath("twins");
        QVERIFY(QDir().mkpath(shoot));
        QVERIFY(HostileFolders::write(shoot, "测试.jpg", ratedJpeg({240, 160}, 1)));
        QVERIFY(HostileFolders::write(shoot, HostileFolders::kGbkStem + ".jpg", ratedJpeg({240, 160}, 2)));
        const QStringList names{QStringLiteral("测试.jpg"), QStringLiteral("测试 (2).jpg")};
        if (tool == QLatin1String("compress")) {
            QVERIFY(compressFolder(f->window.get(), shoot, names));
        } else if (tool == QLatin1String("watermark")) {
            QVERIFY(openWatermarkMenuEntry(QStringLiteral("选择文件夹")) && UserFileDialog::chooseFolder(shoot));
            QVERIFY(listShowing({shoot + "/" + names.at(0), shoot + "/" + names.at(1)}, true));
            QVERIFY(shows(names.at(1))); // the first by name, under the preview
        } else {
            QVERIFY(openCard(QStringLiteral("同步删片")));
            QVERIFY(User::click(QStringLiteral("点击选择照片所在文件夹")) && UserFileDialog::chooseFolder(shoot));
            QVERIFY(listShowing(names, true));
        }
    }

    // "查看结果" where no program opens folders (xdg-open finds none and
    // says so in English on the terminal): the window says the folder could
    // not be opened and where the files are.
    void resultFolderWithoutAnOpener_data() { toolRows({"split", "compress", "watermark"}); }
    void resultFolderWithoutAnOpener()
    {
        QFETCH(QString, tool);
        HostileFolders::TempDir rowDir;
        const Swap w{rowDir.path()};
        QVERIFY(w.make());
        QString start;
        QVERIFY(listForRun(tool, w.shoot, rowDir.filePath("names.txt"), w.out, &start));
        QVERIFY(User::click(start));
        QAbstractButton *result = button(doneButtonOf(tool), 30000);
        QVERIFY(result);
        {
            const NothingOpens nothingOpens;
            QVERIFY(nothingOpens.ok());
            QVERIFY(User::click(result));
            QVERIFY(shows(QStringLiteral("无法打开文件夹")));
            QVERIFY(shows(QStringLiteral("文件在：") + w.out + "/" + outputsOf(tool)));
        }
        if (tool == QLatin1String("compress"))
            saveScreenshot(f->window.get(), QStringLiteral("tool-result-folder-no-opener"));
    }
};

QTEST_MAIN(TestToolFiles)
#include "tst_tool_files.moc"
