#include "app/system_file_dialogs.h"

#include "platform/file_dialogs.h"
#include "platform/once.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace {

using FileDialogs::Request;

constexpr QSize kDialogSize(880, 560);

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

// The dialog a request asks with, over the window of `context`.
QFileDialog *dialogFor(const Request &request, QObject *context)
{
    QWidget *window = windowOf(context);
    switch (request.kind) {
    case Request::Kind::OpenFiles:
    case Request::Kind::OpenFile: {
        auto *dialog = new LostNameDialog(window, QString(), QString(), request.filter.nameFilter());
        dialog->setFileMode(request.kind == Request::Kind::OpenFiles ? QFileDialog::ExistingFiles
                                                                     : QFileDialog::ExistingFile);
        return dialog;
    }
    case Request::Kind::PickFolder: {
        auto *dialog = new LostNameDialog(window);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        return dialog;
    }
    case Request::Kind::SaveFile:
        break;
    }
    auto *dialog = new QFileDialog(window, QString(), QString(), request.filter.nameFilter());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Added by the dialog itself, so that its question before replacing a
    // file is asked of the name that will be written.
    if (!request.suffix.isEmpty())
        dialog->setDefaultSuffix(request.suffix);
    return dialog;
}

QCoro::Task<QStringList> show(Request request, QObject *context)
{
    QFileDialog *dialog = dialogFor(request, context);
    dialog->setDirectory(request.startFolder);
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(QDir(request.startFolder).filePath(request.suggestedName));
    QCoro::Task<QStringList> asking = ask(dialog);
    co_return co_await std::move(asking);
}

} // namespace

namespace SystemFileDialogs {

void install()
{
    FileDialogs::setShower(show);
}

} // namespace SystemFileDialogs
