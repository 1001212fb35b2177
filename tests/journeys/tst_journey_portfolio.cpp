// A photographer's portfolio, made from nothing through the real window: "我的作品",
// "创建作品" with a name and an introduction, three photos added through
// "选择文件" in the real file dialog, shown in the portfolio's grid once
// uploaded, and its share code saved as a PNG where the photographer chose.

#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/common/picture_saver.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_photo_grid.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QFileInfo>
#include <QTest>

class TestJourneyPortfolio : public QObject
{
    Q_OBJECT
private slots:
    void createFillAndShare()
    {
        QTemporaryDir disk;
        QVERIFY(disk.isValid());
        QStringList photos;
        for (int i = 1; i <= 3; ++i) {
            const QString path = disk.filePath(QStringLiteral("日落%1.jpg").arg(i));
            QVERIFY(ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({1200, 800}, i))));
            photos << path;
        }

        AppFixture f;
        DevServerProcess dev;
        QVERIFY(Journey::start(f, dev));

        // A new portfolio: its page opens on an empty grid.
        QVERIFY(Journey::openPaneEntry(QStringLiteral("我的作品")));
        QVERIFY(User::click(QStringLiteral("创建作品")));
        User::typeInto(User::find(QStringLiteral("输入作品名称")), QStringLiteral("海边日落"));
        User::typeInto(User::find(QStringLiteral("作品简介，300字以内")), QStringLiteral("一组海边的日落"));
        QVERIFY(User::click(QStringLiteral("确定")));
        QVERIFY(User::find(QStringLiteral("照片(0)")));
        QVERIFY(User::find(QStringLiteral("点击导入或拖入作品（JPG）")));

        // Three photos through the real file dialog, then the upload dialog.
        QVERIFY(User::click(QStringLiteral("导入照片")));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
        QVERIFY(UserFileDialog::chooseFiles(photos));
        QVERIFY(User::click(QStringLiteral("立即上传")));

        // Once uploaded, the grid shows each photo by its name, with its picture.
        QVERIFY(Journey::waitWhileTimePasses(f, [] { return User::find(QStringLiteral("照片(3)"), nullptr, 0); }));
        for (const QString &path : photos) {
            const QString name = QFileInfo(path).fileName();
            const GridUser::Item tile = GridUser::find(name);
            QVERIFY2(tile.isValid(), qPrintable(name));
            QVERIFY2(spinUntil([tile] { return GridUser::showsPicture(tile); }), qPrintable(name));
        }

        // Its share code, saved as a PNG: a picture of the card the dialog shows.
        QVERIFY(User::click(QStringLiteral("分享")));
        QWidget *card = nullptr;
        QVERIFY(spinUntil([&] { return (card = Journey::shownNamed(QStringLiteral("itemCodeCard"))) != nullptr; }));
        QVERIFY(Journey::waitUntilComplete(card));
        QTemporaryDir out;
        Journey::Bars bars(f);
        const QString png = Journey::saveThrough(QStringLiteral("保存到本地"), out.path());
        QCOMPARE(QFileInfo(png).fileName(), QStringLiteral("作品-海边日落.png"));
        QVERIFY(bars.waitFor(QStringLiteral("已保存")));
        QString why;
        QVERIFY2(Journey::showsCard(png, card, PictureSaver::kMinRatio, &why), qPrintable(why));
        saveScreenshot(f.window.get(), QStringLiteral("journey-portfolio"));
    }
};

QTEST_MAIN(TestJourneyPortfolio)
#include "tst_journey_portfolio.moc"
