// A photographer's afternoon with the batch tools, in the real window on the
// stand-in service: a shoot folder compressed, then watermarked with tiled
// text, then pruned with the delete tool. Only clicks, keys and Qt's own file
// dialog; the shoot is hashed before and after each step.

#include "controller/tools/delete_tool_controller.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/tools/tile_tap_resolver.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Journey;

namespace {

// The share of changed pixels in each quarter of the picture.
QList<double> changedByQuarter(const QImage &a, const QImage &b)
{
    QList<double> out;
    const int w = a.width() / 2;
    const int h = a.height() / 2;
    for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        out << changedShare(a.copy(QRect(corner, QSize(w, h))), b.copy(QRect(corner, QSize(w, h))));
    return out;
}

} // namespace

class TestJourneyTools : public QObject
{
    Q_OBJECT

private slots:
    void compressWatermarkAndPrune()
    {
        QTemporaryDir dir;
        const QString shoot = dir.filePath(QStringLiteral("李先生_0612"));
        QVERIFY(QDir().mkpath(shoot));
        const auto at = [&](const QString &name) { return QDir(shoot).filePath(name); };
        const QList<QPair<QString, QSize>> photos{{QStringLiteral("IMG_2001.JPG"), QSize(3000, 2000)},
                                                  {QStringLiteral("IMG_2002.jpg"), QSize(1200, 800)},
                                                  {QStringLiteral("IMG_2003.jpg"), QSize(800, 1200)},
                                                  {QStringLiteral("IMG_2004.png"), QSize(900, 600)}};
        for (int i = 0; i < photos.size(); ++i) {
            const auto &[name, size] = photos.at(i);
            const QByteArray bytes = name.endsWith(QStringLiteral(".png"))
                                         ? ImageFixtures::png(ImageFixtures::photoLike(size, i + 1))
                                         : ratedJpeg(size, i + 1);
            QVERIFY(ImageFixtures::writeFile(at(name), bytes));
            QVERIFY(writeRaw(at(name.left(8) + QStringLiteral(".CR3")), i + 1));
        }
        QVERIFY(ImageFixtures::writeFile(at("IMG_2002.xmp"), "<x:xmpmeta/>")); // a sidecar goes with its photo
        QVERIFY(writeRaw(at("img_2002.CR3"), 9));                              // another name: it stays
        QVERIFY(ImageFixtures::writeFile(at("客户要求.txt"), "精修10张"));
        const QString compressed = dir.filePath(QStringLiteral("压缩"));
        const QString marked = dir.filePath(QStringLiteral("加水印"));
        QVERIFY(QDir().mkpath(compressed) && QDir().mkpath(marked));
        const auto original = hashes(shoot);

        DevServerProcess dev;
        AppFixture f;
        QVERIFY(start(f, dev) && openPaneEntry(QStringLiteral("小工具")));

        // Compress the folder.
        QVERIFY(compressFolder(f.window.get(), shoot, {"IMG_2001.JPG", "IMG_2002.jpg", "IMG_2003.jpg", "IMG_2004.png"},
                               compressed));
        QVERIFY(User::click(QStringLiteral("开始压缩")));
        QVERIFY(shows(QStringLiteral("压缩完成(4/4)")));
        const QDir compressedOut(QDir(compressed).filePath(QStringLiteral("压缩图")));
        QCOMPARE(compressedOut.entryList(QDir::Files, QDir::Name),
                 (QStringList{"IMG_2001.JPG", "IMG_2002.jpg", "IMG_2003.jpg", "IMG_2004.png"}));
        for (const auto &[name, size] : photos) {
            QImageReader reader(compressedOut.filePath(name));
            reader.setDecideFormatFromContent(true);
            // Over five million pixels is scaled down to them; the rest keep their size.
            QCOMPARE(reader.size(), name == QStringLiteral("IMG_2001.JPG") ? QSize(2738, 1825) : size);
            QCOMPARE(reader.format(), name.endsWith(QStringLiteral(".png")) ? QByteArray("png") : QByteArray("jpeg"));
            QVERIFY(!reader.read().isNull());
        }
        QCOMPARE(hashes(shoot), original);
        press(Qt::Key_Escape, f.window.get());
        QVERIFY(shows(QStringLiteral("快捷工具")));

        // Watermark the folder with tiled text.
        QVERIFY(User::click(QStringLiteral("批量加水印"), f.window.get()));
        QVERIFY(User::click(button(QStringLiteral("点击导入需加水印的照片（JPG，PNG）"))));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件夹")));
        QVERIFY(UserFileDialog::chooseFolder(shoot));
        QVERIFY(shows(QStringLiteral("1/4")));
        QVERIFY(typeInto(QStringLiteral("输入水印文字（10个字以内）"), QStringLiteral("青柚册 样片")));
        QVERIFY(User::click(QStringLiteral("平铺")));
        QVERIFY(User::click(field(QStringLiteral("未选择"))));
        QVERIFY(UserFileDialog::chooseFolder(marked));
        QVERIFY(showsPath(marked));
        QVERIFY(User::click(QStringLiteral("导出")));
        QVERIFY(button(QStringLiteral("已完成，查看结果")));
        const QDir markedOut(QDir(marked).filePath(QStringLiteral("水印")));
        // Every output is a JPEG; the PNG's says so by its name.
        QCOMPARE(markedOut.entryList(QDir::Files, QDir::Name),
                 (QStringList{"IMG_2001.JPG", "IMG_2002.jpg", "IMG_2003.jpg", "IMG_2004.jpg"}));
        for (const auto &[name, size] : photos) {
            const QImage source(at(name));
            QImageReader reader(
                markedOut.filePath(QString(name).replace(QStringLiteral(".png"), QStringLiteral(".jpg"))));
            reader.setDecideFormatFromContent(true);
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            const QImage out = reader.read();
            QCOMPARE(out.size(), size);
            // The text lies over the whole photo, every quarter of it.
            for (const double share : changedByQuarter(source, out))
                QVERIFY2(share > 0.01 && share < 0.6, qPrintable(name + QStringLiteral(": %1").arg(share)));
        }
        QCOMPARE(hashes(shoot), original);
        press(Qt::Key_Escape, f.window.get());
        QVERIFY(shows(QStringLiteral("快捷工具")));

        // Prune two photos; their RAW files and sidecar go with them.
        QVERIFY(User::click(QStringLiteral("同步删片"), f.window.get()));
        QVERIFY(User::click(QStringLiteral("点击选择照片所在文件夹")));
        QVERIFY(UserFileDialog::chooseFolder(shoot));
        QAbstractItemView *grid = listShowing({"IMG_2001.JPG", "IMG_2002.jpg", "IMG_2003.jpg", "IMG_2004.png"});
        QVERIFY(grid);
        QVERIFY(clickRow(grid, QStringLiteral("IMG_2002.jpg")));
        QVERIFY(clickRow(grid, QStringLiteral("IMG_2004.png")));
        f.clock.advance(TileTapResolver::kTapDelay);
        QVERIFY(shows(QStringLiteral("已选择 2 张")));
        QVERIFY(User::click(QStringLiteral("一键删除")));
        QVERIFY(shows(QStringLiteral("将会同步删除JPG和RAW文件，且无法找回，请谨慎操作！")));
        QVERIFY(User::click(QStringLiteral("确定")));
        QVERIFY(shows(QStringLiteral("已选择 0 张")));
        QVERIFY(waitForQuiet());
        f.clock.advance(DeleteToolController::kSuccessDelay);
        QVERIFY(shows(QStringLiteral("删除成功")));
        QVERIFY(listShowing({"IMG_2001.JPG", "IMG_2003.jpg"}));

        auto kept = original;
        for (const char *gone : {"IMG_2002.jpg", "IMG_2002.CR3", "IMG_2002.xmp", "IMG_2004.png", "IMG_2004.CR3"})
            QVERIFY(kept.remove(gone) == 1);
        QCOMPARE(hashes(shoot), kept);
        saveScreenshot(f.window.get(), QStringLiteral("journey-tools"));
    }

    // 快速上手 and 帮助中心 on a desktop where nothing opens a web page
    // (xdg-open finds no browser and says so in English on the terminal):
    // the window says no browser opened, with the address to open by hand.
    void webPagesWithNothingToOpenThem_data()
    {
        QTest::addColumn<QString>("entry"); // a link of the title bar, or an entry of its settings menu
        QTest::addColumn<QString>("address");
        QTest::newRow("快速上手") << QStringLiteral("快速上手")
                                  << QStringLiteral("https://help.qingyouce.test/quick-start");
        QTest::newRow("帮助中心") << QStringLiteral("帮助中心") << QStringLiteral("https://help.qingyouce.test");
    }
    void webPagesWithNothingToOpenThem()
    {
        QFETCH(QString, entry);
        QFETCH(QString, address);
        DevServerProcess dev;
        AppFixture f;
        QVERIFY(start(f, dev));
        AppSettings settings = AppSettings::instance();
        settings.helpCenterUrl = QUrl(QStringLiteral("https://help.qingyouce.test"));
        settings.quickStartUrl = QUrl(QStringLiteral("https://help.qingyouce.test/quick-start"));
        f.env.setSettings(settings);

        const bool inMenu = entry == QStringLiteral("帮助中心"); // an entry of the settings menu
        {
            const NothingOpens nothingOpens;
            QVERIFY(nothingOpens.ok());
            QVERIFY(inMenu ? User::click(shownNamed(QStringLiteral("settingButton"))) && User::click(entry)
                           : User::click(entry, f.window.get()));
            QVERIFY(shows(QStringLiteral("无法打开浏览器")));
            QVERIFY(shows(QStringLiteral("请在浏览器中打开：") + address));
        }
        if (inMenu)
            saveScreenshot(f.window.get(), QStringLiteral("web-page-no-browser"));
    }
};

QTEST_MAIN(TestJourneyTools)
#include "tst_journey_tools.moc"
