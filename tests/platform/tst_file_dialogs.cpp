// The file dialogs as the user meets them: Qt's own dialog on screen, in
// Chinese down to its list's types, sizes and dates on an English machine,
// opened where the user last chose for that kind of choice, answered by
// clicks and typing, with the choice reaching the code that asked. Qt's
// dialogs are installed as the window installs them; no answerer is.

#include "app/system_file_dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/kv_store.h"
#include "platform/qt_translations.h"
#include "program_locale.h"
#include "test_env.h"
#include "ui_file_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

static const bool kLocale = ProgramLocale::takeOnEnglishMachine();

namespace {

enum class Kind
{
    Files,
    File,
    Folder,
    Save,
    // The kinds of choice: what each asks and answers.
    SaveSheet, // an export without a filter, "表.xlsx" proposed
    SavePicture,
    SaveList, // a name list, "名单.txt" proposed
    OpenList,
};

// What a question answers, flattened: the paths chosen.
QStringList answerOf(const std::shared_ptr<std::optional<QStringList>> &files,
                     const std::shared_ptr<std::optional<std::optional<QString>>> &one)
{
    if (files && files->has_value())
        return **files;
    if (one && one->has_value())
        return (*one)->has_value() ? QStringList{***one} : QStringList();
    return {QStringLiteral("<no answer yet>")};
}

void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString canonical(const QString &folder)
{
    return QDir(folder).canonicalPath();
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QTemporaryDir home; // the user's home, with a Pictures folder
    std::unique_ptr<QWidget> window;
    std::shared_ptr<std::optional<QStringList>> files;
    std::shared_ptr<std::optional<std::optional<QString>>> one;

    void ask(Kind kind, const QString &startFolder = {})
    {
        files.reset();
        one.reset();
        const FileFilter images = FileFilter::images({QStringLiteral("jpg"), QStringLiteral("png")});
        switch (kind) {
        case Kind::Files:
            files = launch(FileDialogs::openFiles(images, window.get()));
            break;
        case Kind::File:
            one = launch(FileDialogs::openFile(images, window.get()));
            break;
        case Kind::Folder:
            one = launch(FileDialogs::pickFolder(window.get(), startFolder));
            break;
        case Kind::Save:
            one = launch(FileDialogs::saveFile(QStringLiteral("选中名单"),
                                               FileFilter{QStringLiteral("xlsx"), {QStringLiteral("xlsx")}},
                                               window.get()));
            break;
        case Kind::SaveSheet:
            one = launch(FileDialogs::saveFile(QStringLiteral("表.xlsx"), FileFilter{}, window.get()));
            break;
        case Kind::SavePicture:
            one = launch(FileDialogs::saveFile(
                QStringLiteral("名片"), FileFilter{QStringLiteral("png"), {QStringLiteral("png")}}, window.get()));
            break;
        case Kind::SaveList:
            one = launch(FileDialogs::saveFile(QStringLiteral("名单.txt"), FileFilter{}, window.get()));
            break;
        case Kind::OpenList:
            one =
                launch(FileDialogs::openFile(FileFilter{QStringLiteral("txt"), {QStringLiteral("txt")}}, window.get()));
            break;
        }
    }

    [[nodiscard]] bool answered() const { return (files && files->has_value()) || (one && one->has_value()); }

    // Answers the question of `kind` in `folder` as a user does (a file of the
    // kind there is chosen, a folder is chosen itself, a save is named).
    bool chooseIn(Kind kind, const QString &folder)
    {
        switch (kind) {
        case Kind::Files:
        case Kind::File:
            return UserFileDialog::chooseFile(QDir(folder).filePath(QStringLiteral("a.jpg")));
        case Kind::OpenList:
            return UserFileDialog::chooseFile(QDir(folder).filePath(QStringLiteral("list.txt")));
        case Kind::Folder:
            return UserFileDialog::chooseFolder(folder);
        case Kind::Save:
        case Kind::SaveSheet:
        case Kind::SavePicture:
        case Kind::SaveList:
            return UserFileDialog::saveAs(QDir(folder).filePath(QStringLiteral("存档")));
        }
        return false;
    }

    // The folder the dialog of `kind` opens in, as its "查找范围" box shows it; the dialog is cancelled.
    QString opensIn(Kind kind)
    {
        ask(kind);
        QFileDialog *dialog = UserFileDialog::shown();
        const QString shown = dialog ? canonical(dialog->directory().absolutePath()) : QString();
        if (!UserFileDialog::cancel() || !spinUntil([this] { return answered(); }))
            return QStringLiteral("<dialog did not go>");
        return shown;
    }

private slots:
    void initTestCase()
    {
        Q_UNUSED(kLocale);
        QVERIFY(QtTranslations::install(*qApp));
        SystemFileDialogs::install();
        QVERIFY(dir.isValid() && home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
        touch(dir.filePath(QStringLiteral("a.jpg")));
        touch(dir.filePath(QStringLiteral("B.JPG"))); // as cameras name them
        touch(dir.filePath(QStringLiteral("c.png")));
        touch(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("精修")));
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void choiceReachesTheAsker_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const QString d = dir.path();
        QTest::newRow("files, upper-case extension listed too")
            << int(Kind::Files) << QStringList{d + QStringLiteral("/a.jpg"), d + QStringLiteral("/B.JPG")};
        QTest::newRow("one file") << int(Kind::File) << QStringList{d + QStringLiteral("/c.png")};
        QTest::newRow("folder") << int(Kind::Folder) << QStringList{d + QStringLiteral("/精修")};
        QTest::newRow("save, suffix added") << int(Kind::Save) << QStringList{d + QStringLiteral("/选中名单.xlsx")};
    }

    void choiceReachesTheAsker()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        ask(Kind(kind));
        QVERIFY(UserFileDialog::shown());
        QVERIFY(!answered());
        switch (Kind(kind)) {
        case Kind::Files:
            QVERIFY(UserFileDialog::chooseFiles(expected));
            break;
        case Kind::File:
            QVERIFY(UserFileDialog::chooseFile(expected.first()));
            break;
        case Kind::Folder:
            QVERIFY(UserFileDialog::chooseFolder(expected.first()));
            break;
        default:
            QCOMPARE(UserFileDialog::saveInto(dir.path()), dir.filePath(QStringLiteral("选中名单")));
            break;
        }
        QVERIFY(spinUntil([this] { return answered(); }));
        QCOMPARE(answerOf(files, one), expected);
    }

    void cancelGivesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("files") << int(Kind::Files);
        QTest::newRow("one file") << int(Kind::File);
        QTest::newRow("folder") << int(Kind::Folder);
        QTest::newRow("save") << int(Kind::Save);
    }

    void cancelGivesNothing()
    {
        QFETCH(int, kind);
        ask(Kind(kind));
        QVERIFY(UserFileDialog::cancel());
        QVERIFY(spinUntil([this] { return answered(); }));
        QCOMPARE(answerOf(files, one), QStringList());
    }

    // A name typed without an extension is saved with the one of the name
    // proposed (or the filter's); one typed with its own keeps it.
    void typedNameGetsTheExtension_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("spreadsheet, no filter") << int(Kind::SaveSheet) << "三月"
                                                << "三月.xlsx";
        QTest::newRow("name list, no filter") << int(Kind::SaveList) << "失败名单"
                                              << "失败名单.txt";
        QTest::newRow("picture, by its filter") << int(Kind::SavePicture) << "名片"
                                                << "名片.png";
        QTest::newRow("an extension typed stays") << int(Kind::SaveSheet) << "三月.xls"
                                                  << "三月.xls";
    }

    void typedNameGetsTheExtension()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir out;
        ask(Kind(kind));
        QVERIFY(UserFileDialog::saveAs(out.filePath(typed)));
        QVERIFY(spinUntil([this] { return answered(); }));
        QCOMPARE(answerOf(files, one), QStringList{out.filePath(saved)});
    }

    // The extension is the dialog's own: it asks before replacing the file
    // of the full name, and "No" keeps that file.
    void typedNameOfATakenFileAsksFirst()
    {
        QTemporaryDir out;
        touch(out.filePath(QStringLiteral("三月.xlsx")), "kept");
        ask(Kind::SaveSheet);
        QString question;
        QTimer answerer; // the question runs its own loop under the press
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            }
        });
        answerer.start();
        QVERIFY(UserFileDialog::typeNames(out.path(), {QStringLiteral("三月")}));
        QVERIFY(spinUntil([&] { return !question.isEmpty(); }));
        answerer.stop();
        QVERIFY2(question.contains(QStringLiteral("三月.xlsx")), qPrintable(question));
        QVERIFY(!answered());
        QVERIFY(UserFileDialog::cancel());
        QVERIFY(spinUntil([this] { return answered(); }));
        QCOMPARE(answerOf(files, one), QStringList());
        QFile kept(out.filePath(QStringLiteral("三月.xlsx")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
    }

    // Each kind of choice opens where the user last chose for it, the next
    // start too, and while that folder is there; the other kinds keep theirs.
    void opensWhereItsKindLastChose_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("same");  // another question of the same kind
        QTest::addColumn<int>("other"); // a question of another kind
        QTest::addColumn<bool>("photos");
        QTest::newRow("photos: files, then a folder")
            << int(Kind::Files) << int(Kind::Folder) << int(Kind::SaveSheet) << true;
        QTest::newRow("photos: a folder, then a file")
            << int(Kind::Folder) << int(Kind::File) << int(Kind::OpenList) << true;
        QTest::newRow("exports: a spreadsheet, then a picture")
            << int(Kind::SaveSheet) << int(Kind::SavePicture) << int(Kind::SaveList) << false;
        QTest::newRow("name lists: one saved, then one opened")
            << int(Kind::SaveList) << int(Kind::OpenList) << int(Kind::Files) << false;
    }

    void opensWhereItsKindLastChose()
    {
        QFETCH(int, first);
        QFETCH(int, same);
        QFETCH(int, other);
        QFETCH(bool, photos);
        TestEnv env;
        QTemporaryDir chosen;
        touch(chosen.filePath(QStringLiteral("a.jpg")));
        touch(chosen.filePath(QStringLiteral("list.txt")));
        const QString pictures = canonical(home.filePath(QStringLiteral("Pictures")));
        const QString start = photos ? pictures : canonical(home.path());
        const QString otherStart = Kind(other) == Kind::Files ? pictures : canonical(home.path());

        // Not the program's working folder: the kind's own start.
        ask(Kind(first));
        QFileDialog *dialog = UserFileDialog::shown();
        QVERIFY(dialog);
        QCOMPARE(canonical(dialog->directory().absolutePath()), start);
        QVERIFY(chooseIn(Kind(first), chosen.path()));
        QVERIFY(spinUntil([this] { return answered(); }));

        QCOMPARE(opensIn(Kind(same)), canonical(chosen.path()));
        QCOMPARE(opensIn(Kind(other)), otherStart);

        // The next start: the store read back from its file.
        KvStore &store = KvStore::instance();
        QVERIFY(store.flush());
        QVERIFY(store.open(store.path()));
        QCOMPARE(opensIn(Kind(same)), canonical(chosen.path()));

        // The folder taken away (a card out of its reader): the start again.
        QVERIFY(chosen.remove());
        QCOMPARE(opensIn(Kind(same)), start);
        if (photos) {
            // No Pictures folder: home.
            QVERIFY(QDir(home.path()).rename(QStringLiteral("Pictures"), QStringLiteral("Bilder")));
            const QString without = opensIn(Kind(same));
            QVERIFY(QDir(home.path()).rename(QStringLiteral("Bilder"), QStringLiteral("Pictures")));
            QCOMPARE(without, canonical(home.path()));
        }
    }

    // A start folder the caller gives is kept, whatever was chosen before.
    void aGivenStartFolderStays()
    {
        TestEnv env;
        ask(Kind::File);
        QVERIFY(chooseIn(Kind::File, dir.path()));
        QVERIFY(spinUntil([this] { return answered(); }));
        ask(Kind::Folder, dir.filePath(QStringLiteral("精修")));
        QFileDialog *dialog = UserFileDialog::shown();
        QVERIFY(dialog);
        QCOMPARE(canonical(dialog->directory().absolutePath()), canonical(dir.filePath(QStringLiteral("精修"))));
        QVERIFY(UserFileDialog::cancel());
    }

    // The dialog speaks Chinese, its list too (the machine's English aside),
    // and shows its columns whole.
    void dialogReadsInChineseAndShowsItsColumns()
    {
        QTemporaryDir shown;
        QVERIFY(QDir(shown.path()).mkdir(QStringLiteral("精修")));
        touch(shown.filePath(QStringLiteral("a.jpg")));
        QFile photo(shown.filePath(QStringLiteral("a.jpg")));
        QVERIFY(photo.open(QIODevice::ReadWrite));
        QVERIFY(photo.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 3)), QFileDevice::FileModificationTime));
        photo.close();

        ask(Kind::Files);
        QFileDialog *dialog = UserFileDialog::shown();
        QVERIFY(dialog);
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(box);
        QStringList texts;
        for (QAbstractButton *b : box->buttons())
            texts << b->text().remove(QLatin1Char('&'));
        // "打开(O)": the Chinese texts keep the key in brackets.
        QVERIFY2(texts.join(u',').contains(QStringLiteral("打开")) && texts.contains(QStringLiteral("取消")),
                 qPrintable(texts.join(u',')));

        // English would read "Folder", "1 bytes", "JPEG image" and "3/5/24 2:03 PM".
        const QList<QStringList> rows = UserFileDialog::detailRows(shown.path());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0), (QStringList{"a.jpg", "1 字节", "JPEG 图像", "2024/3/5 14:03"}));
        QCOMPARE(rows.at(1).at(0), QStringLiteral("精修"));
        QCOMPARE(rows.at(1).at(2), QStringLiteral("文件夹"));

        // Every column as wide as what it shows, the header text and each row's.
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree);
        QHeaderView *header = tree->header();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int width = header->sectionSize(column);
            QVERIFY2(
                width >= header->sectionSizeHint(column),
                qPrintable(
                    QStringLiteral("header %1: %2 < %3").arg(column).arg(width).arg(header->sectionSizeHint(column))));
            int widest = 0;
            for (const QStringList &row : rows)
                widest = qMax(widest, tree->fontMetrics().horizontalAdvance(row.value(column)));
            // Room for the text and the cell's margins (the name column also holds an icon).
            const int needed = widest + (column == 0 ? tree->iconSize().width() + 16 : 4);
            QVERIFY2(width >= needed,
                     qPrintable(QStringLiteral("column %1: %2 < %3").arg(column).arg(width).arg(needed)));
        }
        QVERIFY(header->length() <= tree->viewport()->width());
        QVERIFY(UserFileDialog::cancel());
    }

    // A dialog taken away with its window answers nothing and frees the asker.
    void dialogGoneWithItsWindowAnswersNothing()
    {
        auto owner = std::make_unique<QWidget>();
        owner->show();
        one = launch(FileDialogs::openFile(FileFilter{}, owner.get()));
        files.reset();
        QVERIFY(UserFileDialog::shown());
        owner.reset();
        QVERIFY(spinUntil([this] { return answered(); }));
        QCOMPARE(answerOf(files, one), QStringList());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
