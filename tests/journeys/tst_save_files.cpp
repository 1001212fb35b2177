// Every save of a project's page, from its button through the real save
// dialog to the file on disk, checked as the photographer would: the names
// in the lists, the share cards' pictures, and the bar that says how it went
// ("导出成功" only when the file was written). Each row starts the window on
// the devserver and only clicks, types and answers the dialog.

#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/custom/nav_pane_entry_base.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_journey_service.h"
#include "ui_photo_grid.h"
#include "ui_user.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// Runs one table-driven test in which a row's Save value picks the route to an export button and
// the checks on what comes out. Each row builds its own AppFixture against the shared
// DevServerProcess, fetches a project through JourneyService, then enters a switch branch that
// navigates, saves into the row's folder and compares the bar and the file. Branches leave by
// break, so successful saves meet again at the file count after the switch. A failed check returns
// from the slot and ends only that row.
enum class Save
{
    PickedNames,   // picks pane, "导出TXT"
    FailedUploads, // task centre, "上传失败", "导出TXT"
    OverLimit,     // finals upload at "原图", over-limit dialog, "导出TXT"
    MiniCard,      // share dialog, "保存小程序码"
    H5Card,        // share dialog, "保存H5二维码"
};

// 20 × 1024 × 1024 is 20,971,520, so this is 20,971,521 bytes, one past 20 MiB.
constexpr qint64 kOverLimitBytes = 20'971'520 + 1;

} // namespace

class TestSaveFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir photos;
    DevServerProcess dev; // one for all rows: each row signs in afresh

    // Writes a generated JPEG into the shared photos folder and returns its path, or an empty
    // string when the write fails. With padTo left at 0 the picture keeps its natural size.
    QString photo(const QString &name, qint64 padTo = 0)
    {
        // The hash is unsigned, so the remainder stays within 0 to 49 and fits an int.
        QByteArray bytes = ImageFixtures::jpeg(ImageFixtures::photoLike({900, 600}, int(qHash(name) % 50)));
        // Pads to exactly padTo and leaves a picture that is already as long alone. A 100,000-byte
        // JPEG padded to 20,971,521 gains 20,871,521 zero bytes.
        if (padTo > bytes.size())
            bytes.append(QByteArray(padTo - bytes.size(), '\0')); // after the picture's end: still a JPEG
        const QString path = photos.filePath(name);
        return ImageFixtures::writeFile(path, bytes) ? path : QString();
    }

private slots:
    // A failure here makes QTest skip the rows, which would otherwise have no folder for their
    // source pictures.
    void initTestCase() { QVERIFY(photos.isValid()); }

    // QTest pairs this with the slot by the _data suffix. The column types must match the QFETCH
    // types below, hence the casts to int. Only the two list exports handle an unwritable folder;
    // such a row for another kind needs a failure branch first.
    void eachSaveReachesItsFile_data()
    {
        QTest::addColumn<int>("save");
        QTest::addColumn<bool>("writable");
        QTest::newRow("picked names") << int(Save::PickedNames) << true;
        QTest::newRow("picked names, unwritable folder") << int(Save::PickedNames) << false;
        QTest::newRow("failed uploads") << int(Save::FailedUploads) << true;
        QTest::newRow("failed uploads, unwritable folder") << int(Save::FailedUploads) << false;
        QTest::newRow("over-limit finals") << int(Save::OverLimit) << true;
        QTest::newRow("mini-program card") << int(Save::MiniCard) << true;
        QTest::newRow("H5 card") << int(Save::H5Card) << true;
    }

    void eachSaveReachesItsFile()
    {
        QFETCH(int, save);
        QFETCH(bool, writable);
        AppFixture f;
        QVERIFY(Journey::start(f, dev));
        QTemporaryDir out;
        const QString folder = writable ? out.path() : Journey::kUnwritableFolder;
        // Checked for every row, since most branches dereference it, although the failed-uploads
        // branch works on a portfolio instead.
        const std::optional<JourneyService::PickedProject> project = JourneyService::pickedProject();
        QVERIFY(project);
        Journey::Bars bars(f);

        switch (Save(save)) {
        case Save::PickedNames: {
            QVERIFY(Journey::openProject(project->title));
            QVERIFY(Journey::openPaneEntry(QStringLiteral("已选片")));
            // With 12 picks this looks for "全部 12", tying the pane to the service's count before
            // anything is exported.
            const QString all = QStringLiteral("全部 %1").arg(project->picks.size());
            QVERIFY2(User::find(all), qPrintable(all));
            const QString path = Journey::saveThrough(QStringLiteral("导出TXT"), folder);
            QVERIFY(!path.isEmpty());
            if (!writable) {
                // The failure is awaited first: asking straight away whether success was seen
                // would pass before any result had appeared.
                QVERIFY(bars.waitFor(QStringLiteral("保存失败")));
                QVERIFY(!bars.sawAny({QStringLiteral("已保存")}));
                break;
            }
            QVERIFY(bars.waitFor(QStringLiteral("已保存")));
            QStringList expected = project->picks;
            QStringList names = Journey::namesIn(path);
            // Sizes are compared first, so a missing name shows as a plain count. Sorting then
            // ignores the order in the file, while duplicates still matter: a, a, b does not equal
            // a, b, b.
            QCOMPARE(names.size(), expected.size());
            names.sort();
            expected.sort();
            QCOMPARE(names, expected);
            break;
        }
        case Save::FailedUploads: {
            // Two damaged photos into a portfolio: the task centre lists them as failed.
            const std::optional<JourneyService::Item> portfolio = JourneyService::firstPortfolio();
            QVERIFY(portfolio);
            const QStringList damaged{photos.filePath(QStringLiteral("坏图1.jpg")),
                                      photos.filePath(QStringLiteral("坏图2.jpg"))};
            for (const QString &p : damaged)
                QVERIFY(ImageFixtures::writeFile(p, QByteArray("not a picture")));
            QVERIFY(Journey::openPaneEntry(QStringLiteral("我的作品")));
            QVERIFY(Journey::openCard(portfolio->title));
            QVERIFY(GridUser::click(QStringLiteral("添加照片")));
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles(damaged));
            QVERIFY(User::click(QStringLiteral("立即上传")));
            QVERIFY(User::click(QStringLiteral("任务中心")));
            QVERIFY(Journey::openPaneEntry(QStringLiteral("上传失败")));
            // The queue starts a moment after the hand-over; both fail on decoding.
            QVERIFY(Journey::waitWhileTimePasses(f, [] {
                // Both names must be present in the same pass; exporting after the first alone
                // could leave the second out of the file.
                return User::find(QStringLiteral("坏图1.jpg"), nullptr, 0) &&
                       User::find(QStringLiteral("坏图2.jpg"), nullptr, 0);
            }));
            const QString path = Journey::saveThrough(QStringLiteral("导出TXT"), folder);
            QVERIFY(!path.isEmpty());
            if (!writable) {
                QVERIFY(bars.waitFor(QStringLiteral("导出失败，请检查保存位置")));
                QVERIFY(!bars.sawAny({QStringLiteral("导出成功")}));
                break;
            }
            QVERIFY(bars.waitFor(QStringLiteral("导出成功")));
            QStringList names = Journey::namesIn(path);
            names.sort();
            // The extra parentheses keep the preprocessor from splitting the braced list at its
            // comma into another macro argument.
            QCOMPARE(names, (QStringList{QStringLiteral("坏图1.jpg"), QStringLiteral("坏图2.jpg")}));
            break;
        }
        case Save::OverLimit: {
            // One file over the limit and one under it, so the export must name the refused photo
            // and leave out the accepted one.
            const QStringList chosen{photo(QStringLiteral("大图.jpg"), kOverLimitBytes),
                                     photo(QStringLiteral("小图.jpg"))};
            QVERIFY(Journey::openProject(project->title));
            QVERIFY(Journey::openPaneEntry(QStringLiteral("精修片")));
            QVERIFY(User::click(QStringLiteral("上传照片"))); // the empty pane's tile
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles(chosen));
            QVERIFY(User::find(QStringLiteral("原图"))); // the finals' default
            QVERIFY(User::click(QStringLiteral("立即上传")));
            QVERIFY(User::find(QStringLiteral("1张照片无法上传")));
            const QString path = Journey::saveThrough(QStringLiteral("导出TXT"), folder);
            QVERIFY(!path.isEmpty());
            QVERIFY(bars.waitFor(QStringLiteral("导出成功")));
            QCOMPARE(Journey::namesIn(path), QStringList{QStringLiteral("大图.jpg")});
            QVERIFY(User::find(QStringLiteral("1张照片无法上传"))); // the dialog stays open
            break;
        }
        case Save::MiniCard:
        case Save::H5Card: {
            // Both cards share this path and differ only in object name, button and file name
            // prefix.
            const bool mini = Save(save) == Save::MiniCard;
            QVERIFY(Journey::openProject(project->title));
            QVERIFY(User::click(QStringLiteral("分享选片")));
            QVERIFY(User::click(QStringLiteral("立即分享")));
            QWidget *card = nullptr;
            // The lambda stores the widget as it tests it, so card is non-null once this check has
            // passed.
            QVERIFY(spinUntil([&] {
                return (card = Journey::shownNamed(mini ? QStringLiteral("miniCard") : QStringLiteral("h5Card")));
            }));
            // Must come before the save, because the saved picture is later compared with this
            // same card.
            QVERIFY(Journey::waitUntilComplete(card));
            const QString path =
                Journey::saveThrough(mini ? QStringLiteral("保存小程序码") : QStringLiteral("保存H5二维码"), folder);
            // Also catches a save that returned no path, since its file name would be empty. For a
            // project titled A, the mini card gives "选片小程序-A.png".
            QCOMPARE(QFileInfo(path).fileName(),
                     (mini ? QStringLiteral("选片小程序-") : QStringLiteral("选片二维码-")) + project->title +
                         QStringLiteral(".png"));
            QVERIFY(bars.waitFor(QStringLiteral("已保存")));
            QString why;
            // Still reads the on-screen card, so the share dialog must not be closed before this
            // point.
            QVERIFY2(Journey::showsCard(path, card, PictureSaver::kMinRatio, &why), qPrintable(why));
            break;
        }
        }
        // The row's temporary folder started empty, so a second visible file fails here. The
        // unwritable folder is not the row's own and is not counted.
        if (writable)
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }
};

// The Q_OBJECT class lives in a .cpp file, so its generated meta-object code has to be included
// after it.
QTEST_MAIN(TestSaveFiles)
#include "tst_save_files.moc"
