#include "platform/file_dialogs.h"

#include "platform/once.h"
#include "utils/save_name.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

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
Request folderRequest(const QString &startFolder)
{
    Request r;
    r.kind = Request::Kind::PickFolder;
    r.startFolder = startFolder;
    return r;
}

std::optional<QString> first(const QStringList &paths)
{
    return paths.isEmpty() || paths.constFirst().isEmpty() ? std::nullopt : std::optional<QString>(paths.constFirst());
}

} // namespace

void setForTests(Answerer a)
{
    answerer() = std::move(a);
}

QCoro::Task<QStringList> openFiles(FileFilter filter, QObject *context)
{
    if (const Answerer &a = answerer())
        co_return a({Request::Kind::OpenFiles, filter, {}});
    auto *dialog = new QFileDialog(windowOf(context), QString(), QString(), filter.nameFilter());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    co_return co_await ask(dialog);
}

QCoro::Task<std::optional<QString>> openFile(FileFilter filter, QObject *context)
{
    if (const Answerer &a = answerer())
        co_return first(a({Request::Kind::OpenFile, filter, {}}));
    auto *dialog = new QFileDialog(windowOf(context), QString(), QString(), filter.nameFilter());
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return first(co_await ask(dialog));
}

QCoro::Task<std::optional<QString>> pickFolder(QObject *context, QString startFolder)
{
    if (const Answerer &a = answerer())
        co_return first(a(folderRequest(startFolder)));
    auto *dialog = new QFileDialog(windowOf(context));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!startFolder.isEmpty())
        dialog->setDirectory(startFolder);
    co_return first(co_await ask(dialog));
}

QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileFilter filter, QObject *context)
{
    // Names made from titles may hold separators: the dialog shows a plain name.
    if (!suggestedName.isEmpty())
        suggestedName = SaveName::sanitize(suggestedName);
    if (const Answerer &a = answerer())
        co_return first(a({Request::Kind::SaveFile, filter, suggestedName}));
    auto *dialog = new QFileDialog(windowOf(context), QString(), suggestedName, filter.nameFilter());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!filter.extensions.isEmpty())
        dialog->setDefaultSuffix(filter.extensions.constFirst());
    co_return first(co_await ask(dialog));
}

} // namespace FileDialogs
