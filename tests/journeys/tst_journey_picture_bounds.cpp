// Pictures at the program's bounds, as a photographer meets them in the real
// window on the stand-in service: real photos that hold little (a mostly
// white product shot coded arithmetically, a line drawing of 200 MP in a
// 1-bit PNG of 24 KB, an editor's PNG full of texts) show and upload as any
// photo, one too large for what it is is refused by how much, and a
// watermark picture replaced by a 400 MP one after it was chosen fails the
// run with the reason its choice gives, not as unreadable; and a photo that
// needs more memory than the computer gives its decodes is refused with
// that reason.

#include "dev_server_process.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/decode_budget.h"
#include "imaging/tool_compress.h"
#include "page/widget/upload/uploading_dialog.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_user.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Journey;

class TestJourneyPictureBounds : public QObject
{
    Q_OBJECT

    DevServerProcess dev;

private slots:
    void initTestCase() { QVERIFY(dev.start()); }

    // Chosen for upload, each shows its picture in its tile.
    void realPhotosThatHoldLittleShow()
    {
        using namespace HostilePictures;
        JourneyWalk w(dev);
        QVERIFY(w.start());
        const QList<QPair<QString, QByteArray>> photos{
            {QStringLiteral("product.jpg"), mostlyWhite({3000, 2000}, Coding::Arithmetic)},
            {QStringLiteral("lineart.png"), flatPng({14142, 14142}, 1, 0)},
            {QStringLiteral("edited.png"), pngWithTexts(Text::Compressed, 20, 7'000'000)}};
        // A 200 MP picture's tile takes its time under the sanitizers on a busy machine.
        const UploadCells cells = w.chooseForUpload({}, photos, 5 * kPatience);
        QVERIFY(cells.dialog);
        QVERIFY(cells.settled);
        QCOMPARE(cells.unreadable, QStringList());
        QCOMPARE(cells.shown, (QStringList{"edited.png", "lineart.png", "product.jpg"}));
    }

    // In the compress tool a mostly white product shot coded arithmetically
    // is compressed as any photo, and a frame of 100 scans that would take
    // a worker a minute is refused by how much it is too large, never as
    // "not a picture"; the folder is left as it was.
    void compressToolTakesThePhotoAndSaysWhyNotTheOther()
    {
        using namespace HostilePictures;
        QTemporaryDir dir;
        const QString shoot = dir.filePath(QStringLiteral("产品_0601"));
        const QString target = dir.filePath(QStringLiteral("压缩"));
        QVERIFY(QDir().mkpath(shoot) && QDir().mkpath(target));
        QVERIFY(ImageFixtures::writeFile(QDir(shoot).filePath(QStringLiteral("product.jpg")),
                                         mostlyWhite({3000, 2000}, Coding::Arithmetic)));
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive);
        QVERIFY(ImageFixtures::writeFile(QDir(shoot).filePath(QStringLiteral("scans.jpg")),
                                         paddedScan(claimingSize(withScans(tiny, 100), {14142, 14142}), 400'000)));
        const auto before = hashes(shoot);

        AppFixture f;
        QVERIFY(start(f, dev) && openPaneEntry(QStringLiteral("小工具")));
        QVERIFY(compressFolder(f.window.get(), shoot, {"product.jpg", "scans.jpg"}, target));
        QVERIFY(User::click(QStringLiteral("开始压缩")));
        QVERIFY(shows(QStringLiteral("1张照片压缩失败")));
        QVERIFY(shows(QStringLiteral("scans.jpg：图片像素过多（14142×14142），不能超过4896万像素")));
        const QDir out(QDir(target).filePath(QStringLiteral("压缩图")));
        QCOMPARE(out.entryList(QDir::Files), QStringList{QStringLiteral("product.jpg")});
        QImageReader made(out.filePath(QStringLiteral("product.jpg")), "jpeg");
        QVERIFY(!made.read().isNull());
        QCOMPARE(hashes(shoot), before);
    }

    // On a computer that gives its decodes 16 MB, a photo whose decoder
    // would keep 72 MB of coefficients is refused in the compress tool by
    // what it needs, and the photo beside it is compressed.
    void aPhotoLargerThanTheBudgetSaysSo()
    {
        using namespace HostilePictures;
        QTemporaryDir dir;
        const QString shoot = dir.filePath(QStringLiteral("商品_0602"));
        const QString target = dir.filePath(QStringLiteral("压缩"));
        QVERIFY(QDir().mkpath(shoot) && QDir().mkpath(target));
        const QString large = QDir(shoot).filePath(QStringLiteral("large.jpg"));
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive444);
        QVERIFY(ImageFixtures::writeFile(large, paddedScan(claimingSize(tiny, {4000, 3000}), 30'000)));
        QVERIFY(ImageFixtures::writeFile(QDir(shoot).filePath(QStringLiteral("small.jpg")),
                                         jpeg(QSize(600, 400), Coding::Baseline)));
        DecodeBudget::setCapacity(16 * 1024 * 1024);
        const auto restore = qScopeGuard([] { DecodeBudget::setCapacity(0); });
        const QString why = compressToolImage({large, 75, 5'000'000}).error;
        QVERIFY2(why.startsWith(QStringLiteral("图片过大（4000×3000），需要约")) &&
                     why.endsWith(QStringLiteral("内存，超过这台电脑能给的16 MB")),
                 qPrintable(why));

        AppFixture f;
        QVERIFY(start(f, dev) && openPaneEntry(QStringLiteral("小工具")));
        QVERIFY(compressFolder(f.window.get(), shoot, {"large.jpg", "small.jpg"}, target));
        QVERIFY(User::click(QStringLiteral("开始压缩")));
        QVERIFY(shows(QStringLiteral("1张照片压缩失败")));
        QVERIFY(shows(QStringLiteral("large.jpg：") + why));
        QCOMPARE(QDir(QDir(target).filePath(QStringLiteral("压缩图"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("small.jpg")});
    }

    // The mark is chosen, then replaced on disk by a picture of 400 MP (a
    // few kilobytes at 1 bit) before the run: every photo fails with what
    // the choice of that picture says, and no file is made.
    void markReplacedAfterItWasChosen()
    {
        QTemporaryDir dir;
        const QString shoot = dir.filePath(QStringLiteral("婚礼_0518"));
        const QString target = dir.filePath(QStringLiteral("加水印"));
        QVERIFY(QDir().mkpath(shoot) && QDir().mkpath(target));
        const QString photo = QDir(shoot).filePath(QStringLiteral("DSC_0102.jpg"));
        QVERIFY(ImageFixtures::writeFile(photo, ratedJpeg({240, 160}, 2)));
        const QString mark = dir.filePath(QStringLiteral("mark.png"));
        QVERIFY(ImageFixtures::writeFile(mark, ImageFixtures::png(ImageFixtures::markedCorner({120, 60}))));
        const auto before = hashes(shoot);

        AppFixture f;
        QVERIFY(start(f, dev) && openPaneEntry(QStringLiteral("小工具")));
        QVERIFY(User::click(QStringLiteral("批量加水印"), f.window.get())); // a dialog, over the page
        QVERIFY(User::click(button(QStringLiteral("点击导入需加水印的照片（JPG，PNG）"))));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
        QVERIFY(UserFileDialog::chooseFiles({photo}));
        QVERIFY(User::click(QStringLiteral("图片水印")));
        QVERIFY(User::click(QStringLiteral("+ 添加水印图")));
        QVERIFY(UserFileDialog::chooseFile(mark));
        QVERIFY(button(QStringLiteral("修改水印图")));

        QVERIFY(ImageFixtures::writeFile(mark, HostilePictures::flatPng({20000, 20000}, 1, 0)));
        QVERIFY(User::click(field(QStringLiteral("未选择"))));
        QVERIFY(UserFileDialog::chooseFolder(target));
        QVERIFY(showsPath(target));
        QVERIFY(User::click(QStringLiteral("导出")));
        QVERIFY(shows(QStringLiteral("有1张照片未能添加水印")));
        QVERIFY(shows(QStringLiteral("DSC_0102.jpg：水印图片像素过多，不能超过2亿像素")));
        QVERIFY(!QFileInfo::exists(QDir(target).filePath(QStringLiteral("水印/DSC_0102.jpg"))));
        QCOMPARE(hashes(shoot), before);
    }
};

QTEST_MAIN(TestJourneyPictureBounds)
#include "tst_journey_picture_bounds.moc"
