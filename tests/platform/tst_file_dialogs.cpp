// The file dialogs as the user meets them: Qt's own dialog on screen, in
// Chinese, answered by clicks and typing, with the choice reaching the code
// that asked. No answerer is installed here.

#include "platform/file_dialogs.h"
#include "platform/qt_translations.h"
#include "test_env.h"
#include "ui_file_dialogs.h"
#include "ui_screenshot.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

enum class Kind
{
    Files,
    File,
    Folder,
    Save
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

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<std::optional<QStringList>> files;
    std::shared_ptr<std::optional<std::optional<QString>>> one;

    void touch(const QString &name)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    void ask(Kind kind)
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
            one = launch(FileDialogs::pickFolder(window.get()));
            break;
        case Kind::Save:
            one = launch(FileDialogs::saveFile(QStringLiteral("选中名单"),
                                               FileFilter{QStringLiteral("xlsx"), {QStringLiteral("xlsx")}},
                                               window.get()));
            break;
        }
    }

    [[nodiscard]] bool answered() const { return (files && files->has_value()) || (one && one->has_value()); }

private slots:
    void initTestCase()
    {
        QVERIFY(QtTranslations::install(*qApp));
        QVERIFY(dir.isValid());
        touch(QStringLiteral("a.jpg"));
        touch(QStringLiteral("B.JPG")); // as cameras name them
        touch(QStringLiteral("c.png"));
        touch(QStringLiteral("notes.txt"));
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
        case Kind::Save:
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

    // The dialog speaks Chinese and shows its columns whole.
    void dialogReadsInChineseAndShowsItsColumns()
    {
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

        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(dir.path());
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree);
        QVERIFY(spinUntil([&] { return tree->model()->rowCount(tree->rootIndex()) >= 4; }));
        // Every column as wide as what it shows, the header text and each row's.
        QHeaderView *header = tree->header();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int shown = header->sectionSize(column);
            QVERIFY2(
                shown >= header->sectionSizeHint(column),
                qPrintable(
                    QStringLiteral("header %1: %2 < %3").arg(column).arg(shown).arg(header->sectionSizeHint(column))));
            int widest = 0;
            for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row) {
                const QModelIndex i = tree->model()->index(row, column, tree->rootIndex());
                widest = qMax(widest, tree->fontMetrics().horizontalAdvance(i.data().toString()));
            }
            // Room for the text and the cell's margins (the name column also holds an icon).
            const int needed = widest + (column == 0 ? tree->iconSize().width() + 16 : 4);
            QVERIFY2(shown >= needed,
                     qPrintable(QStringLiteral("column %1: %2 < %3").arg(column).arg(shown).arg(needed)));
        }
        QVERIFY(header->length() <= tree->viewport()->width());
        saveScreenshot(dialog, QStringLiteral("file-dialog"));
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
