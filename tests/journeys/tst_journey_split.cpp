// After the client's picks: through the real window against the local
// stand-in service, the photographer exports the picked names of a project
// from its picks pane, then splits a local folder of JPEG and RAW pairs by
// that list into "已分片". The right files are there and no source changed.

#include "controller/project/photo/selected_controller.h"
#include "dev_server_process.h"
#include "filetools/name_list.h"
#include "image_fixtures.h"
#include "page/widget/navigation/view_util.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_journey_service.h"
#include "ui_screenshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace Journey;

class TestJourneySplit : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A card's worth of a shoot as the camera names it: for each name a JPEG
    // and a RAW of the same base name (IMG_0001.JPG, IMG_0001.CR2).
    static void writeShoot(const QString &folder, const QStringList &names)
    {
        QDir().mkpath(folder);
        int seed = 1;
        for (const QString &name : names) {
            const QString base = QFileInfo(name).completeBaseName();
            ImageFixtures::writeFile(QDir(folder).filePath(base + QStringLiteral(".JPG")),
                                     ImageFixtures::jpeg(ImageFixtures::photoLike({300, 200}, seed), 80));
            // A RAW is opaque bytes to the tools; these differ per file.
            ImageFixtures::writeFile(QDir(folder).filePath(base + QStringLiteral(".CR2")),
                                     QByteArray("II*\0CR", 6) + QByteArray::number(seed).repeated(4096));
            ++seed;
        }
    }

private slots:
    void exportPicksAndSplitByThem()
    {
        QElapsedTimer took;
        took.start();
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));

        // Before the window acts: a sample project the client has submitted,
        // and its picks as the service holds them.
        const std::optional<JourneyService::PickedProject> project = JourneyService::pickedProject();
        QVERIFY(project);
        const QStringList &picked = project->picks;

        // The picks pane of the project shows them.
        QVERIFY(settleAtHome(f));
        QVERIFY(openProject(project->title));
        QVERIFY(openPaneEntry(QStringLiteral("已选片")));
        QVERIFY(spinUntil([&] { return photoNamesShown() == picked; }));

        // Their names exported through the real save dialog.
        QVERIFY(clickText(QStringLiteral("导出TXT")));
        const QString listPath = UserFileDialog::saveInto(dir.path());
        QVERIFY(!listPath.isEmpty());
        // Written, the ring gone: a moment later the notice.
        QVERIFY(spinUntil([&] { return QFileInfo(listPath).size() > 0 && !dialogOver(f.window.get()); }));
        f.clock.advance(SelectedController::kSavedNoticeDelay);
        QVERIFY(shows(QStringLiteral("已保存")));
        f.clock.advance(std::chrono::seconds(ViewUtil::InfoBarOptions{}.seconds)); // and it goes
        QVERIFY(goneFromScreen(QStringLiteral("已保存")));
        QFile listFile(listPath);
        QVERIFY(listFile.open(QIODevice::ReadOnly));
        QStringList exported = NameList::parse(listFile.readAll());
        exported.sort();
        QCOMPARE(exported, picked);

        // A local folder of the whole shoot: the picks and as many others.
        const QString shoot = dir.filePath(QStringLiteral("底片"));
        QStringList all = picked;
        for (int i = 0; i < picked.size(); ++i)
            all << QStringLiteral("OTHER_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0'));
        writeShoot(shoot, all);
        const QMap<QString, QByteArray> before = hashes(shoot);

        // Home, the split tool, the list, the folder; RAW copied.
        QVERIFY(clickText(QStringLiteral("主页")));
        QVERIFY(openPaneEntry(QStringLiteral("小工具")));
        QVERIFY(clickText(QStringLiteral("快速分片")));
        QVERIFY(shows(QStringLiteral("从TXT文本获取文件名")));
        QWidget *tool = dialogOver(f.window.get());
        QVERIFY(clickText(QStringLiteral("从TXT文本获取文件名")));
        QVERIFY(UserFileDialog::chooseFile(listPath));
        const QString count = QString::number(picked.size());
        QVERIFY(shows(QStringLiteral("待分片文件名(%1)").arg(count)));
        QVERIFY(clickText(QStringLiteral("点击选择 底片 所在文件夹")));
        QVERIFY(UserFileDialog::chooseFolder(shoot));
        QVERIFY(clickText(QStringLiteral("RAW")));
        QVERIFY(clickText(QStringLiteral("复制")));
        // The tool has matched the list in the folder before the photographer starts.
        QVERIFY(shows(QStringLiteral("中找到同名RAW文件(%1)").arg(count)));
        QVERIFY(spinUntil([&] { return dialogOver(f.window.get()) == tool; }));
        QVERIFY(clickText(QStringLiteral("开始分片")));
        QVERIFY(shows(QStringLiteral("查看分片文件"), nullptr, 30000));
        saveScreenshot(f.window.get(), QStringLiteral("journey-split"));

        // In "已分片": the RAW of every pick and nothing else; the sources as they were.
        QStringList wanted;
        for (const QString &name : picked)
            wanted << QFileInfo(name).completeBaseName() + QStringLiteral(".CR2");
        wanted.sort();
        const QString split = QDir(shoot).filePath(QStringLiteral("已分片"));
        QCOMPARE(fileNames(split), wanted);
        QMap<QString, QByteArray> after = hashes(shoot);
        for (const QString &name : wanted)
            QCOMPARE(after.take(QStringLiteral("已分片/") + name), before.value(name));
        QCOMPARE(after, before);
        qInfo("journey took %lld ms", took.elapsed());
    }
};

QTEST_MAIN(TestJourneySplit)
#include "tst_journey_split.moc"
