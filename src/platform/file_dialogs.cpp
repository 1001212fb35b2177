#include "platform/file_dialogs.h"

#include "platform/kv_store.h"
#include "platform/once.h"
#include "utils/save_name.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

QString FileFilter::nameFilter() const
{
    QStringList patterns;
    // Name filters are case-sensitive on Linux: LOGO.PNG is a PNG too.
    for (const QString &e : extensions)
        patterns << QStringLiteral("*.") + e.toLower() << QStringLiteral("*.") + e.toUpper();
    patterns.removeDuplicates();
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return QStringLiteral("%1 (%2)").arg(label.isEmpty() ? QStringLiteral("*") : label, patterns.join(u' '));
}

FileFilter FileFilter::images(QStringList extensions)
{
    return {QStringLiteral("图片"), std::move(extensions)};
}

namespace FileDialogs {

namespace {

constexpr QSize kDialogSize(880, 560);

// The kinds of choice that each keep the folder last chosen.
enum class Choice
{
    Photos,
    Exports,
    NameLists
};

const QString kNameListExtension = QStringLiteral("txt");

QString keyOf(Choice choice)
{
    switch (choice) {
    case Choice::Exports:
        return QStringLiteral("lastExportFolder");
    case Choice::NameLists:
        return QStringLiteral("lastNameListFolder");
    case Choice::Photos:
        break;
    }
    return QStringLiteral("lastPhotoFolder");
}

Choice openChoice(const FileFilter &filter)
{
    return filter.extensions.contains(kNameListExtension, Qt::CaseInsensitive) ? Choice::NameLists : Choice::Photos;
}

Choice saveChoice(const QString &suffix)
{
    return suffix.compare(kNameListExtension, Qt::CaseInsensitive) == 0 ? Choice::NameLists : Choice::Exports;
}

// The extension a save adds to a name typed without one: the filter's, else
// the one of the name proposed.
QString saveSuffix(const FileFilter &filter, const QString &suggestedName)
{
    return filter.extensions.isEmpty() ? QFileInfo(suggestedName).suffix() : filter.extensions.constFirst();
}

// The last folder of `choice` while it is there (a card taken out, a folder
// deleted); else Pictures for photos, home for the rest.
QString startFolderOf(Choice choice)
{
    const QString last = KvStore::instance().text(keyOf(choice));
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (choice == Choice::Photos) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
            return pictures;
    }
    return QDir::homePath();
}

// Keeps where the user chose: the folder of the first path, or the path itself
// for a folder pick.
void remember(Choice choice, const QStringList &paths, bool folderPicked)
{
    if (paths.isEmpty() || paths.constFirst().isEmpty())
        return;
    const QFileInfo chosen(paths.constFirst());
    KvStore::instance().setValue(keyOf(choice), folderPicked ? chosen.absoluteFilePath() : chosen.absolutePath());
}

Answerer &answerer()
{
    static Answerer a;
    return a;
}

QWidget *windowOf(QObject *context)
{
    for (QObject *o = context; o; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    }
    return QApplication::activeWindow();
}

// The dialog sizes its columns for short English texts ("128.88 GB"); in
// Chinese, sizes, types and dates come out cut ("11…iB"). Each folder listed
// gets them as wide as what they show, and the dialog room for them.
void fitColumns(QFileDialog *dialog)
{
    dialog->resize(kDialogSize.boundedTo(dialog->screen()->availableSize()));
    auto *model = dialog->findChild<QFileSystemModel *>();
    auto *tree = dialog->findChild<QTreeView *>();
    if (!model || !tree)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree] {
        for (int column = 1; column < tree->header()->count(); ++column)
            tree->resizeColumnToContents(column);
    });
}

// Qt's own dialog, for the answers a name that is not UTF-8 makes: the
// dialog shows such a name with U+FFFD in place of its bytes, and its path
// leads nowhere. Qt stops there with "not found", as if the user had
// mistyped; the program is handed the path instead, and names the folder
// and asks for it to be renamed (the system's dialogs hand it over so too).
class LostNameDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        if (acceptMode() == AcceptOpen) {
            const QStringList chosen = selectedFiles();
            if (std::any_of(chosen.cbegin(), chosen.cend(), [](const QString &path) {
                    return path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path);
                })) {
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }
};

// Shows `dialog` without a nested loop; the chosen paths, empty when cancelled
// or when the dialog went with its window. The answer is read the moment the
// dialog finishes: it deletes itself on close, and anything queued on it (an
// awaited signal's resume among them) goes with it.
QCoro::Task<QStringList> ask(QFileDialog *dialog)
{
    Once<QStringList> answer;
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        answer.fire(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.fire(); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    fitColumns(dialog);
    dialog->open();
    co_return co_await answer;
}

// Outside the coroutines: g++ 12 cannot lower a braced list inside one.
Request requestOf(Request::Kind kind, const FileFilter &filter, const QString &suggestedName,
                  const QString &startFolder)
{
    Request r;
    r.kind = kind;
    r.filter = filter;
    r.suggestedName = suggestedName;
    r.startFolder = startFolder;
    return r;
}

// The paths chosen, by the test's answerer or by the user in `dialog` (null
// under an answerer), opened at the request's start folder; where they lie is
// kept for the next question of `choice`.
QCoro::Task<QStringList> answer(Request request, Choice choice, QFileDialog *dialog)
{
    QStringList paths;
    if (!dialog) {
        if (const Answerer &a = answerer())
            paths = a(request);
    } else {
        dialog->setDirectory(request.startFolder);
        if (!request.suggestedName.isEmpty())
            dialog->selectFile(QDir(request.startFolder).filePath(request.suggestedName));
        paths = co_await ask(dialog);
    }
    remember(choice, paths, request.kind == Request::Kind::PickFolder);
    co_return paths;
}

std::optional<QString> first(const QStringList &paths)
{
    return paths.isEmpty() || paths.constFirst().isEmpty() ? std::nullopt : std::optional<QString>(paths.constFirst());
}

// A dialog to open files; none while a test answers.
QFileDialog *openDialog(const FileFilter &filter, QObject *context, QFileDialog::FileMode mode)
{
    if (answerer())
        return nullptr;
    auto *dialog = new LostNameDialog(windowOf(context), QString(), QString(), filter.nameFilter());
    dialog->setFileMode(mode);
    return dialog;
}

QFileDialog *folderDialog(QObject *context)
{
    if (answerer())
        return nullptr;
    auto *dialog = new LostNameDialog(windowOf(context));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

QFileDialog *saveDialog(const FileFilter &filter, const QString &suffix, QObject *context)
{
    if (answerer())
        return nullptr;
    auto *dialog = new QFileDialog(windowOf(context), QString(), QString(), filter.nameFilter());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Added by the dialog itself, so that its question before replacing a
    // file is asked of the name that will be written.
    if (!suffix.isEmpty())
        dialog->setDefaultSuffix(suffix);
    return dialog;
}

} // namespace

void setForTests(Answerer a)
{
    answerer() = std::move(a);
}

// Each task is named before it is awaited: g++ 12 destroys the argument
// temporaries of a call made inside a co_await twice.
QCoro::Task<QStringList> openFiles(FileFilter filter, QObject *context)
{
    const Choice choice = openChoice(filter);
    QCoro::Task<QStringList> asking =
        answer(requestOf(Request::Kind::OpenFiles, filter, QString(), startFolderOf(choice)), choice,
               openDialog(filter, context, QFileDialog::ExistingFiles));
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> openFile(FileFilter filter, QObject *context)
{
    const Choice choice = openChoice(filter);
    QCoro::Task<QStringList> asking =
        answer(requestOf(Request::Kind::OpenFile, filter, QString(), startFolderOf(choice)), choice,
               openDialog(filter, context, QFileDialog::ExistingFile));
    co_return first(co_await std::move(asking));
}

QCoro::Task<std::optional<QString>> pickFolder(QObject *context, QString startFolder)
{
    const QString start = startFolder.isEmpty() ? startFolderOf(Choice::Photos) : startFolder;
    QCoro::Task<QStringList> asking = answer(requestOf(Request::Kind::PickFolder, FileFilter(), QString(), start),
                                             Choice::Photos, folderDialog(context));
    co_return first(co_await std::move(asking));
}

QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileFilter filter, QObject *context)
{
    // Names made from titles may hold separators: the dialog shows a plain name.
    if (!suggestedName.isEmpty())
        suggestedName = SaveName::sanitize(suggestedName);
    const QString suffix = saveSuffix(filter, suggestedName);
    const Choice choice = saveChoice(suffix);
    QCoro::Task<QStringList> asking =
        answer(requestOf(Request::Kind::SaveFile, filter, suggestedName, startFolderOf(choice)), choice,
               saveDialog(filter, suffix, context));
    co_return first(co_await std::move(asking));
}

} // namespace FileDialogs
