// Photos chosen for upload, as a photographer chooses them: from the upload
// tile or add tile of the drafts, finals, portfolio and package photos, by
// "选择文件" and by "选择文件夹", through Qt's real file dialog (no answerer
// installed), to the upload dialog that lists them and, after "立即上传",
// the photos at the stand-in service and in the pane they were added to.
// Names typed into the dialog are taken as a drop takes them. The program's
// locale is taken as its start takes it, on an English machine.

#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/upload/stack_picture.h"
#include "page/widget/upload/uploading_dialog.h"
#include "page/widget/upload/uploading_file_cell.h"
#include "program_locale.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_journey_service.h"
#include "ui_photo_grid.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QDir>
#include <QFileDialog>
#include <QTest>

static const bool kLocale = ProgramLocale::takeOnEnglishMachine();

namespace {

using JourneyService::Photos;

enum class Way
{
    Files,
    Folder
};

QStringList fileNames(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    out.sort();
    return out;
}

// Clicks the upload or add tile of the place shown that photos of `kind` are added to.
bool clickAddTile(Photos kind)
{
    if (kind == Photos::Drafts || kind == Photos::Finals)
        return Journey::clickUploadTile();
    return GridUser::click(kind == Photos::Portfolio ? QStringLiteral("添加照片") : QStringLiteral("点击添加详情图"));
}

// Opens the place photos of `kind` are added to and clicks its upload or add
// tile; `id` is then the item's.
bool openAddMenu(Photos kind, qint64 &id)
{
    if (kind == Photos::Drafts || kind == Photos::Finals) {
        // A shoot still open for picking; one whose client has submitted the picks.
        const std::optional<JourneyService::Item> project = JourneyService::project(kind == Photos::Finals);
        id = project ? project->id : 0;
        return project && Journey::openProject(project->title) &&
               User::click(kind == Photos::Drafts ? QStringLiteral("全部底片") : QStringLiteral("精修片")) &&
               clickAddTile(kind);
    }
    const bool port = kind == Photos::Portfolio;
    const std::optional<JourneyService::Item> item =
        port ? JourneyService::firstPortfolio() : JourneyService::firstPackage();
    id = item ? item->id : 0;
    return item && User::click(port ? QStringLiteral("我的作品") : QStringLiteral("我的套系")) &&
           Journey::openCard(item->title) && clickAddTile(kind);
}

} // namespace

class TestChooseFilesUploads : public QObject
{
    Q_OBJECT

    // One stand-in service for every walk (it takes seconds to start); each
    // walk names its photos anew, so none is a duplicate of an earlier one's.
    DevServerProcess dev;
    int lastNumber = 0;

    QString nextName(const char *pattern) { return QString::asprintf(pattern, ++lastNumber); }

private slots:
    void initTestCase()
    {
        Q_UNUSED(kLocale);
        QVERIFY(dev.start());
    }

    void photosChosenAreUploaded_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("way");
        const QList<QPair<const char *, Photos>> kinds{{"drafts", Photos::Drafts},
                                                       {"finals", Photos::Finals},
                                                       {"portfolio photos", Photos::Portfolio},
                                                       {"package photos", Photos::Package}};
        for (const auto &[name, kind] : kinds) {
            QTest::addRow("%s by files", name) << int(kind) << int(Way::Files);
            QTest::addRow("%s by folder", name) << int(kind) << int(Way::Folder);
        }
    }

    void photosChosenAreUploaded()
    {
        QFETCH(int, kind);
        QFETCH(int, way);
        JourneyWalk w(dev);
        QVERIFY(w.start());
        // As cameras and phones name them; beside them what is not a photo,
        // and a photo in a sub-folder (a folder is taken one level deep).
        const QStringList photos{w.photo(nextName("IMG_%04d.JPG"), {900, 600}, 1),
                                 w.photo(nextName("IMG_%04d.jpeg"), {600, 900}, 2),
                                 w.photo(nextName("截图 %04d.png"), {800, 800}, 3)};
        ImageFixtures::writeFile(w.dir.filePath(QStringLiteral("说明.txt")), "not a photo");
        QVERIFY(QDir(w.dir.path()).mkdir(QStringLiteral("子文件夹")));
        const QString below = QFileInfo(w.photo(QStringLiteral("子文件夹/") + nextName("IMG_%04d.JPG"))).fileName();

        qint64 id = 0;
        QVERIFY(openAddMenu(Photos(kind), id));
        if (Way(way) == Way::Files) {
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));
            QVERIFY(UserFileDialog::chooseFiles(photos));
        } else {
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件夹")));
            QVERIFY(UserFileDialog::chooseFolder(w.dir.path()));
        }

        // The upload dialog shows the photos chosen, each with its picture,
        // and the first one on the stack beside them.
        auto *dialog = shownChild<UploadingDialog>(w.window());
        QVERIFY(dialog);
        QStringList listed;
        QVERIFY(spinUntil([&] {
            listed.clear();
            bool pictured = true;
            for (QWidget *item : dialog->grid()->items()) {
                auto *cell = static_cast<UploadingFileCell *>(item);
                listed << cell->path();
                pictured = pictured && cell->hasPicture();
            }
            auto *stack = dialog->findChild<StackPicture *>();
            return pictured && stack && stack->hasPicture() && fileNames(listed) == fileNames(photos);
        }));
        if (Photos(kind) == Photos::Drafts && Way(way) == Way::Files)
            saveScreenshot(w.window(), QStringLiteral("choose-files-upload"));

        QVERIFY(User::click(QStringLiteral("立即上传"), dialog));
        QVERIFY(Journey::uploadsDone(w.f, int(photos.size())));
        const QStringList arrived = JourneyService::photoNames(Photos(kind), id);
        for (const QString &name : fileNames(photos))
            QVERIFY2(arrived.contains(name), qPrintable(name));
        QVERIFY(!arrived.contains(below));
        QVERIFY(Journey::showsPhotos(fileNames(photos)));
    }

    void folderWithoutPhotosSaysSo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("drafts") << int(Photos::Drafts) << QStringLiteral("未找到相应的图片文件");
        QTest::addRow("finals") << int(Photos::Finals) << QStringLiteral("未找到任何相应的图片文件");
        QTest::addRow("portfolio photos")
            << int(Photos::Portfolio) << QStringLiteral("未找到任何JPG或PNG格式的图片文件");
    }

    void folderWithoutPhotosSaysSo()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        JourneyWalk w(dev);
        QVERIFY(w.start());
        ImageFixtures::writeFile(w.dir.filePath(QStringLiteral("说明.txt")), "not a photo");
        qint64 id = 0;
        QVERIFY(openAddMenu(Photos(kind), id));
        const QStringList before = JourneyService::photoNames(Photos(kind), id);
        QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件夹")));
        QVERIFY(UserFileDialog::chooseFolder(w.dir.path()));
        QVERIFY(User::find(message));
        QVERIFY(!Journey::onScreenNow<UploadingDialog>());
        QCOMPARE(JourneyService::photoNames(Photos(kind), id), before);
    }

    // What "选择文件" gives that is no photo: a text file's name typed (and
    // Enter) is not taken, as a drop does not take it, and alone it gets the
    // words of a choice that finds no photo; a file named as a photo that is
    // none shows in the upload dialog by its name. The next choice of photos
    // opens in the folder chosen.
    void choicesThatAreNoPhotos_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("typedText");
        QTest::addColumn<QString>("message");
        QTest::addRow("drafts, a text file typed") << int(Photos::Drafts) << true << "未找到相应的图片文件";
        QTest::addRow("finals, a damaged photo") << int(Photos::Finals) << false << QString();
        QTest::addRow("portfolio photos, a text file typed")
            << int(Photos::Portfolio) << true << "未找到任何JPG或PNG格式的图片文件";
        QTest::addRow("package photos, a damaged photo") << int(Photos::Package) << false << QString();
    }

    void choicesThatAreNoPhotos()
    {
        QFETCH(int, kind);
        QFETCH(bool, typedText);
        QFETCH(QString, message);
        JourneyWalk w(dev);
        QVERIFY(w.start());
        qint64 id = 0;
        QVERIFY(openAddMenu(Photos(kind), id));
        const QStringList before = JourneyService::photoNames(Photos(kind), id);
        QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件")));

        if (typedText) {
            // The dialog greys 打开 for a name its filter hides; Enter takes it all the same.
            const QString text = w.dir.filePath(QStringLiteral("说明.txt"));
            QVERIFY(ImageFixtures::writeFile(text, "not a photo"));
            QVERIFY(UserFileDialog::chooseByName({text}));
            QVERIFY(User::find(message));
            QVERIFY(!Journey::onScreenNow<UploadingDialog>());
            QCOMPARE(JourneyService::photoNames(Photos(kind), id), before);
            // Photos are chosen again where they were last looked for.
            QVERIFY(clickAddTile(Photos(kind)));
            QVERIFY(User::chooseMenuEntry(QStringLiteral("选择文件夹")));
            QFileDialog *again = UserFileDialog::shown();
            QVERIFY(again);
            QCOMPARE(again->directory().canonicalPath(), QDir(w.dir.path()).canonicalPath());
            QVERIFY(UserFileDialog::cancel());
            return;
        }

        const QString photo = w.photo(nextName("IMG_%04d.JPG"));
        const QString damaged = w.dir.filePath(nextName("坏图%04d.jpg"));
        QVERIFY(ImageFixtures::writeFile(damaged, "not a picture"));
        QVERIFY(QDir(w.dir.path()).mkdir(QStringLiteral("精修")));
        // The list reads as the rest of the program, in Chinese.
        const QList<QStringList> rows = UserFileDialog::detailRows(w.dir.path());
        QCOMPARE(rows.size(), 3); // the photo, the damaged one and the folder
        QCOMPARE(rows.at(0).at(2), QStringLiteral("JPEG 图像"));
        QCOMPARE(rows.at(2).at(2), QStringLiteral("文件夹"));
        if (Photos(kind) == Photos::Finals)
            saveScreenshot(UserFileDialog::shown(), QStringLiteral("file-dialog"));
        QVERIFY(UserFileDialog::chooseFiles({photo, damaged}));

        auto *dialog = shownChild<UploadingDialog>(w.window());
        QVERIFY(dialog);
        QStringList listed;
        QVERIFY2(spinUntil(
                     [&] {
                         listed.clear();
                         bool settled = true;
                         for (QWidget *item : dialog->grid()->items()) {
                             auto *cell = static_cast<UploadingFileCell *>(item);
                             listed << cell->path();
                             settled = settled && (cell->path() == damaged ? cell->isUnreadable() : cell->hasPicture());
                         }
                         return settled && fileNames(listed) == fileNames({photo, damaged});
                     },
                     Journey::kPatience),
                 qPrintable(listed.join(u',')));
        QVERIFY(User::find(QFileInfo(damaged).fileName(), dialog));
        QVERIFY(User::find(QStringLiteral("无法识别的图片"), dialog));
    }
};

QTEST_MAIN(TestChooseFilesUploads)
#include "tst_choose_files_uploads.moc"
