// A photographer's first day, through the real window against the local
// stand-in service: signed out at start, signs in by SMS code, creates a
// project, uploads five photos chosen in the file dialog, sees them in the
// drafts pane and finds them done in the task centre. And photos added to a
// package: once they are up, the task centre's tab shows no count.

#include "controller/upload/upload_controller.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/custom/nav_pane_entries.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_journey_service.h"
#include "ui_photo_grid.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Journey;

class TestJourneyUpload : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QStringList photos(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            const QString path = dir.filePath(QStringLiteral("婚礼_%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
            ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({1200, 800}, 7 + i), 85));
            out << path;
        }
        return out;
    }

    // The count beside an entry of a navigation pane, as painted.
    static QString countBeside(const QString &entry)
    {
        auto *item = qobject_cast<PaneItem *>(paneEntry(entry));
        return item ? item->trailingText() : QStringLiteral("?");
    }

private slots:
    void signInCreateUploadAndSeeItDone()
    {
        QElapsedTimer took;
        took.start();
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startSignedOutOnDevServer(dev));

        // Signed out, the window opens on the sign-in page.
        QVERIFY(shows(QStringLiteral("验证码快捷登录")));
        QVERIFY(signInByCode(dev, QStringLiteral("13912345678")));
        QVERIFY(settleAtHome(f));

        // A new project through the list's button and its dialog; it opens.
        const QString title = QStringLiteral("周末婚礼跟拍");
        QVERIFY(openPaneEntry(QStringLiteral("在线选片")));
        QVERIFY(clickText(QStringLiteral("新建项目")));
        QVERIFY(typeInto(QStringLiteral("输入项目名称"), title));
        QVERIFY(clickText(QStringLiteral("确定")));
        QVERIFY(paneEntry(QStringLiteral("全部底片"), 10000));
        QVERIFY(shows(title));
        QCOMPARE(countBeside(QStringLiteral("全部底片")), QStringLiteral("0"));

        // Five photos chosen in the real file dialog, then the upload dialog.
        const QStringList chosen = photos(5);
        QVERIFY(clickText(QStringLiteral("点击导入或拖入待客户挑选的照片（JPG）")));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
        QVERIFY(UserFileDialog::chooseFiles(chosen));
        QVERIFY(clickText(QStringLiteral("立即上传")));
        QVERIFY(goneFromScreen(QStringLiteral("立即上传")));
        f.clock.advance(UploadController::kStartDelay);

        // The drafts pane fills with the five and its count follows.
        QStringList names;
        for (const QString &p : chosen)
            names << QFileInfo(p).fileName();
        QVERIFY(spinUntil([&] { return photoNamesShown() == names; }, 30000));
        // The project reloads at the first photo and once for the rest of the batch, a second on.
        f.clock.advance(UploadController::kReloadWindow);
        QVERIFY(spinUntil([&] { return countBeside(QStringLiteral("全部底片")) == QStringLiteral("5"); }));

        // The task centre lists them done.
        QVERIFY(clickText(QStringLiteral("任务中心")));
        QVERIFY(openPaneEntry(QStringLiteral("已完成")));
        QList<QPair<QString, QString>> done;
        for (const QString &name : names)
            done.append({name, QStringLiteral("已完成")});
        QVERIFY(spinUntil([&] { return taskCentreRows() == done; }));
        saveScreenshot(f.window.get(), QStringLiteral("journey-upload"));
        qInfo("journey took %lld ms", took.elapsed());
    }

    // Photos added to a package at 1280×720: the tab counts them while they
    // go, and once they are up no count is left on the screen, before the
    // task centre is ever opened.
    void aPackageUploadLeavesNoCountBehind()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(start(f, dev));
        QWidget *window = f.window.get();
        QCOMPARE(window->size(), QSize(1280, 720));
        const std::optional<JourneyService::Item> package = JourneyService::firstPackage();
        QVERIFY(package);
        QVERIFY(openPaneEntry(QStringLiteral("我的套系")));
        QVERIFY(openCard(package->title));
        QVERIFY(GridUser::click(QStringLiteral("点击添加详情图")));
        QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
        const QStringList chosen = photos(3);
        QVERIFY(UserFileDialog::chooseFiles(chosen));
        QVERIFY(clickText(QStringLiteral("立即上传")));
        QVERIFY(spinUntil([&] { return taskCentreBadge(window).count == 3; }));
        QVERIFY(uploadsDone(f, 3));
        QStringList names;
        for (const QString &p : chosen)
            names << QFileInfo(p).fileName();
        QVERIFY(showsPhotos(names));
        QVERIFY(spinUntil([&] { return taskCentreBadge(window).badge.isEmpty(); }));
    }
};

QTEST_MAIN(TestJourneyUpload)
#include "tst_journey_upload.moc"
