// Picking from a folder on disk in the real window on the stand-in service:
// a folder of rated JPEGs (with their RAW files) chosen in Qt's own dialog,
// three photos picked by clicking their tiles, one looked at in the big view,
// the picks exported to the split, which shows exactly those three and copies
// their RAW files into "已分片". Only clicks, keys and the real dialog; the
// folder is hashed before and after.

#include "dev_server_process.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_tap_rule.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Journey;

class TestJourneyLocalPicking : public QObject
{
    Q_OBJECT

    // Picks the tiles at `indices`, a single click each on its picture.
    static void pick(AppFixture &f, PickPhotoGrid *grid, std::initializer_list<int> indices)
    {
        for (const int i : indices) {
            const QRect tile = grid->tileRect(i);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              QPoint(tile.center().x(), tile.top() + tile.height() / 4));
        }
        f.clock.advance(PickTapRule::kTapDelay);
    }

    // Opens the big view of the tile at `index` with a double click.
    // 小工具's 本地选片 on `folder`, signed in: the grid once the title says
    // `title` (the folder's name and its count), or nullptr.
    static PickPhotoGrid *pickFrom(AppFixture &f, DevServerProcess &dev, const QString &folder, const QString &title)
    {
        if (!start(f, dev) || !openPaneEntry(QStringLiteral("小工具")) ||
            !User::click(QStringLiteral("本地选片"), f.window.get()) ||
            !User::click(button(QStringLiteral("点击选择照片所在文件夹"))) || !UserFileDialog::chooseFolder(folder) ||
            !shows(title))
            return nullptr;
        return shownChild<PickPhotoGrid>(f.window.get());
    }

    static void openBigView(AppFixture &f, PickPhotoGrid *grid, int index)
    {
        QWindow *window = f.window->windowHandle();
        const QPoint at = grid->viewport()->mapToGlobal(grid->tileRect(index).center());
        QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(at));
        f.clock.advance(PickTapRule::kTapDelay * 2);
    }

private slots:
    void pickThreeAndSplitThem()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("樱花_0402"));
        QVERIFY(QDir().mkpath(folder));
        const auto at = [&](const QString &name) { return QDir(folder).filePath(name); };
        // Stars as the camera or the editor wrote them; none on the last.
        const QList<int> stars{5, 3, 5, 0, 4, -1};
        QStringList names;
        for (int i = 0; i < stars.size(); ++i) {
            const QString base = QStringLiteral("DSC_%1").arg(3301 + i);
            names << base + QStringLiteral(".jpg");
            QVERIFY(ImageFixtures::writeFile(at(names.last()), ratedJpeg({600, 400}, i + 1, stars.at(i))));
            QVERIFY(writeRaw(at(base + QStringLiteral(".ARW")), i + 1));
        }
        const auto original = hashes(folder);

        DevServerProcess dev;
        AppFixture f;
        auto *grid = pickFrom(f, dev, folder, QStringLiteral("本地选片\\樱花_0402(共6张)"));
        QVERIFY(grid);
        QCOMPARE(grid->tiles().size(), 6);
        // The five-star photos wear the ribbon.
        QStringList ribbons;
        for (const PickPhotoGrid::Tile &tile : grid->tiles())
            ribbons << tile.ribbon;
        QCOMPARE(ribbons, (QStringList{"5星", "", "5星", "", "", ""}));
        QVERIFY(spinUntil([grid] { return grid->visibleThumbnailsReady(); }, kPatience));

        // Three picks, each a single click on its picture.
        pick(f, grid, {0, 2, 4});
        QVERIFY(shows(QStringLiteral("已选 3 张")));

        // The big view of the second photo by a double click: its picture
        // shows at once; the arrow steps to the third and Esc leaves.
        openBigView(f, grid, 1);
        QVERIFY(shows(QStringLiteral("DSC_3302.jpg")));
        auto *photo = onScreen<ZoomImageView>([](ZoomImageView *v) { return v->hasImage(); });
        QVERIFY(photo && showsPicture(photo));
        QVERIFY(clickOn(shownNamed(QStringLiteral("nextButton"))));
        QVERIFY(shows(QStringLiteral("DSC_3303.jpg")));
        press(Qt::Key_Escape, f.window.get());
        QVERIFY(goneFromScreen(QStringLiteral("DSC_3303.jpg")));
        QVERIFY(shows(QStringLiteral("已选 3 张")));

        // A tag and a remark for the second pick, through "备注" on its tile.
        QTest::mouseMove(grid->viewport(), grid->tileRect(2).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->remarkRect(2).center());
        QVERIFY(User::click(QStringLiteral("瘦脸")));
        QVERIFY(typeInto(QStringLiteral("输入修片备注"), QStringLiteral("帮我P瘦一点")));
        QVERIFY(User::click(QStringLiteral("完成")));
        QVERIFY(shows(QStringLiteral("已保存")));

        QVERIFY(User::click(QStringLiteral("导出选片")));
        QVERIFY(shows(QStringLiteral("是否确认导出？")));
        QVERIFY(User::click(QStringLiteral("确认导出")));
        QVERIFY(shows(QStringLiteral("快速分片")));
        // The picks are matched against the folder a moment after the split
        // opens; its tips come the first time and go with "我知道了".
        AppFixture::settle();
        f.clock.advance(kSplitSettles);
        QVERIFY(User::click(QStringLiteral("我知道了")));

        QVERIFY(shows(QStringLiteral("待分片文件名(3)")));
        QVERIFY(listShowing({names.at(0), names.at(2), names.at(4)}));
        QVERIFY(shows(QStringLiteral("中找到同名RAW文件(3)")));
        QVERIFY(listShowing({"DSC_3301.ARW", "DSC_3303.ARW", "DSC_3305.ARW"}));

        QVERIFY(User::click(QStringLiteral("开始分片")));
        QVERIFY(button(QStringLiteral("查看分片文件")));
        const QDir split(QDir(folder).filePath(QStringLiteral("已分片")));
        // The copy of the remarked pick carries its tag and remark in its name.
        const QString remarked = QStringLiteral("DSC_3303_【瘦脸】_帮我P瘦一点.ARW");
        QCOMPARE(split.entryList(QDir::Files, QDir::Name),
                 (QStringList{"DSC_3301.ARW", "DSC_3303_【瘦脸】_帮我P瘦一点.ARW", "DSC_3305.ARW"}));
        QCOMPARE(read(split.filePath("DSC_3301.ARW")), read(at("DSC_3301.ARW")));
        QCOMPARE(read(split.filePath(remarked)), read(at("DSC_3303.ARW")));
        QCOMPARE(read(split.filePath("DSC_3305.ARW")), read(at("DSC_3305.ARW")));
        // The sources as they were; nothing else written beside them.
        QMap<QString, QByteArray> after = hashes(folder);
        for (const QString &name : split.entryList(QDir::Files))
            after.remove(QStringLiteral("已分片/") + name);
        QCOMPARE(after, original);
        saveScreenshot(f.window.get(), QStringLiteral("journey-local-picking"));
    }

    // A folder holding a card's photo beside the same name from a Windows
    // zip (once in UTF-8, once in GBK), each with its RAW file: both show,
    // each under a name of its own, and a split of both picks moves both RAW
    // files, each by its own bytes. Every file is hashed before and after.
    void twinNamesInTwoEncodings()
    {
        HostileFolders::TempDir dir;
        const QString folder = dir.filePath(QStringLiteral("双份"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray gbk = HostileFolders::kGbkStem;
        QVERIFY(HostileFolders::write(folder, "测试.jpg", ratedJpeg({600, 400}, 1)));
        QVERIFY(HostileFolders::write(folder, gbk + ".jpg", ratedJpeg({600, 400}, 2)));
        QVERIFY(HostileFolders::write(folder, "测试.ARW", QByteArray(5000, 'u')));
        QVERIFY(HostileFolders::write(folder, gbk + ".ARW", QByteArray(5000, 'g')));
        const auto before = HostileFolders::snapshot(folder);

        DevServerProcess dev;
        AppFixture f;
        auto *grid = pickFrom(f, dev, folder, QStringLiteral("本地选片\\双份(共2张)"));
        QVERIFY(grid);
        QCOMPARE(grid->tiles().size(), 2);
        QVERIFY(spinUntil([grid] { return grid->visibleThumbnailsReady(); }, kPatience));
        pick(f, grid, {0, 1});
        QVERIFY(shows(QStringLiteral("已选 2 张")));

        // The big view names each by a name of its own.
        openBigView(f, grid, 0);
        QVERIFY(shows(QStringLiteral("测试 (2).jpg")));
        QVERIFY(clickOn(shownNamed(QStringLiteral("nextButton"))));
        QVERIFY(shows(QStringLiteral("测试.jpg")));
        press(Qt::Key_Escape, f.window.get());
        QVERIFY(goneFromScreen(QStringLiteral("测试.jpg")));

        QVERIFY(User::click(QStringLiteral("导出选片")));
        QVERIFY(User::click(QStringLiteral("确认导出")));
        QVERIFY(shows(QStringLiteral("快速分片")));
        AppFixture::settle();
        f.clock.advance(kSplitSettles);
        QVERIFY(User::click(QStringLiteral("我知道了")));
        QVERIFY(shows(QStringLiteral("待分片文件名(2)")));
        QVERIFY(listShowing({"测试 (2).jpg", "测试.jpg"}));
        QVERIFY(shows(QStringLiteral("中找到同名RAW文件(2)")));
        QVERIFY(listShowing({"测试 (2).ARW", "测试.ARW"}));
        QVERIFY(User::click(QStringLiteral("移动")));
        QVERIFY(User::click(QStringLiteral("开始分片")));
        QVERIFY(button(QStringLiteral("查看分片文件")));

        // Both RAW files in "已分片" under their own bytes; nothing else moved or changed.
        auto expected = before;
        for (const QByteArray &raw : {QByteArray("测试.ARW"), gbk + ".ARW"})
            expected.insert("已分片/" + raw, expected.take(raw));
        expected.insert("已分片", "folder");
        QCOMPARE(HostileFolders::snapshot(folder), expected);
    }
};

QTEST_MAIN(TestJourneyLocalPicking)
#include "tst_journey_local_picking.moc"
