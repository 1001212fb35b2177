/*
 * Shows Qt's file dialog to open files, pick a folder or name a file to save, and hands the choice
 * back through a coroutine. Each chooser builds its dialog, sets it up and passes it to one shared
 * routine that shows it, waits for its end and schedules its deletion. Callers get the choosers
 * from a process-wide accessor, which prefers an installed replacement.
 */
#include "platform/file_dialogs_stand_in.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

namespace {

ToolFileDialogs *g_installed = nullptr;

// Builds Qt's filter syntax: "JPEGs" with jpg and jpeg becomes "JPEGs (*.jpg *.jpeg)", and ;;
// parts it from the next group.
QString nameFilters(const QList<ToolFileDialogs::Filter> &filters)
{
    QStringList out;
    for (const ToolFileDialogs::Filter &f : filters) {
        QStringList patterns;
        for (const QString &ext : f.extensions)
            patterns << QStringLiteral("*.") + ext;
        out << QStringLiteral("%1 (%2)").arg(f.label, patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

QWidget *windowOf(QObject *context)
{
    auto *w = qobject_cast<QWidget *>(context);
    return w ? w->window() : nullptr;
}

// QFileDialog shown window-modal and awaited: no nested event loop.
class DesktopFileDialogs final : public ToolFileDialogs
{
public:
    QCoro::Task<QStringList> openFiles(QObject *context, QList<Filter> filters, bool multiple) override
    {
        auto *dialog = make(context);
        dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog->setNameFilter(nameFilters(filters));
        co_return co_await run(dialog);
    }

    QCoro::Task<QString> pickFolder(QObject *context, QString startFolder) override
    {
        auto *dialog = make(context);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        if (!startFolder.isEmpty())
            dialog->setDirectory(startFolder);
        const QStringList chosen = co_await run(dialog);
        // After a cancel the list is empty, and value(0) gives an empty string where indexing
        // would be out of range.
        co_return chosen.value(0);
    }

    QCoro::Task<QString> saveFile(QObject *context, QString suggestedName, QList<Filter> filters) override
    {
        auto *dialog = make(context);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(nameFilters(filters));
        dialog->selectFile(suggestedName);
        const QStringList chosen = co_await run(dialog);
        co_return chosen.value(0);
    }

private:
    static QFileDialog *make(QObject *context) { return new QFileDialog(windowOf(context)); }

    static QCoro::Task<QStringList> run(QFileDialog *dialog)
    {
        // A dialog with a parent window is destroyed along with it, possibly during the wait; the
        // guard then reads null.
        QPointer<QFileDialog> guard(dialog);
        dialog->open();
        const auto result = co_await qCoro(dialog, &QFileDialog::finished);
        if (!guard)
            co_return QStringList();
        guard->deleteLater(); // after the answer is read, never while it is delivered
        if (result != QDialog::Accepted)
            co_return QStringList();
        // The dialog still exists here: deleteLater waits for the event loop.
        co_return guard->selectedFiles();
    }
};

} // namespace

ToolFileDialogs &ToolFileDialogs::instance()
{
    static DesktopFileDialogs desktop;
    return g_installed ? *g_installed : desktop;
}

void ToolFileDialogs::setInstance(ToolFileDialogs *dialogs)
{
    // Only the pointer is kept, so the caller's object must stay alive until another, or nullptr,
    // is set.
    g_installed = dialogs;
}
