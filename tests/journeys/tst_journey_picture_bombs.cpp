// Pictures that claim far more than they hold, among a shoot's photos, as a
// photographer meets them in the real window on the stand-in service: a
// JPEG whose frame header claims 14000 x 14000, a PNG with a chunk of
// 687 MB and a CMYK JPEG of 134 megapixels, each a few hundred bytes. The
// upload dialog and the batch compress tool name them at once as pictures
// they cannot read, and the real photo beside them goes on.

#include "dev_server_process.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "page/widget/upload/uploading_dialog.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_user.h"

#include <QDir>
#include <QTest>

using namespace Journey;

namespace {

// The shoot's hostile files by name, each beside the real photo.
QList<QPair<QString, QByteArray>> bombs()
{
    using namespace HostilePictures;
    return {{QStringLiteral("IMG_5002.jpg"), claimingSize(jpeg(QSize(24, 16), Coding::Progressive), {14000, 14000})},
            {QStringLiteral("IMG_5003.png"), pngWithLongChunk(687'868'256)},
            {QStringLiteral("IMG_5004.jpg"), claimingSize(jpeg(QSize(16, 8), Coding::Cmyk), {16400, 8208})}};
}

} // namespace

class TestJourneyPictureBombs : public QObject
{
    Q_OBJECT

    DevServerProcess dev;

private slots:
    void initTestCase() { QVERIFY(dev.start()); }

    // Chosen for upload: the photo shows its picture, the others say "无法识别的图片".
    void uploadDialogNamesThem()
    {
        JourneyWalk w(dev);
        QVERIFY(w.start());
        const UploadCells cells = w.chooseForUpload({w.photo(QStringLiteral("IMG_5001.JPG"))}, bombs());
        QVERIFY(cells.dialog);
        QVERIFY(cells.settled);
        QCOMPARE(cells.shown, QStringList{QStringLiteral("IMG_5001.JPG")});
        QCOMPARE(cells.unreadable, (QStringList{"IMG_5002.jpg", "IMG_5003.png", "IMG_5004.jpg"}));
        QVERIFY(User::find(QStringLiteral("无法识别的图片"), cells.dialog));
    }

    // Compressed as a folder: the photo comes out, the others fail, and the
    // shoot is as it was.
    void compressToolFailsThem()
    {
        JourneyWalk w(dev);
        QVERIFY(w.start());
        const QString shoot = w.dir.filePath(QStringLiteral("王女士_0718"));
        const QString out = w.dir.filePath(QStringLiteral("压缩"));
        QVERIFY(QDir().mkpath(shoot) && QDir().mkpath(out));
        QVERIFY(!writePhoto(QDir(shoot).filePath(QStringLiteral("IMG_5001.JPG")), {1200, 800}).isEmpty());
        for (const auto &[name, bytes] : bombs())
            QVERIFY(ImageFixtures::writeFile(QDir(shoot).filePath(name), bytes));
        const auto before = hashes(shoot);

        QVERIFY(openPaneEntry(QStringLiteral("小工具")));
        QVERIFY(
            compressFolder(w.window(), shoot, {"IMG_5001.JPG", "IMG_5002.jpg", "IMG_5003.png", "IMG_5004.jpg"}, out));
        QVERIFY(User::click(QStringLiteral("开始压缩")));
        QVERIFY(shows(QStringLiteral("压缩完成(4/4)")));
        QVERIFY(shows(QStringLiteral("3张失败")));
        QCOMPARE(fileNames(QDir(out).filePath(QStringLiteral("压缩图"))), QStringList{"IMG_5001.JPG"});
        QCOMPARE(hashes(shoot), before);
    }
};

QTEST_MAIN(TestJourneyPictureBombs)
#include "tst_journey_picture_bombs.moc"
