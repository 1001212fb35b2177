#include "platform/file_dialogs.h"

#include "utils/save_name.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

QString FileFilter::nameFilter() const
{
    QStringList patterns;
    for (const QString &e : extensions)
        patterns << QStringLiteral("*.") + e;
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return QStringLiteral("%1 (%2)").arg(label.isEmpty() ? QStringLiteral("*") : label, patterns.join(u' '));
}

namespace FileDialogs {

namespace {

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

// Shows `dialog` without a nested loop; the chosen paths, empty when cancelled
// or when the dialog went with its window.
QCoro::Task<QStringList> ask(QFileDialog *created)
{
    QPointer<QFileDialog> dialog = created;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog || result != QDialog::Accepted)
        co_return QStringList();
    co_return dialog->selectedFiles();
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
