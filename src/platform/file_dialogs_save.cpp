/*
 * Awaits a save path from a dialog opened without blocking, or takes it from a test's function
 * when one is installed.
 */
#include "platform/file_dialogs_save.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace {
std::function<QString(const QString &)> &testAnswer()
{
    static std::function<QString(const QString &)> answer;
    return answer;
}
} // namespace

void setSaveLocationForTests(std::function<QString(const QString &suggestedName)> answer)
{
    testAnswer() = std::move(answer);
}

QCoro::Task<QString> askSaveLocation(QWidget *parent, QString suggestedName)
{
    // Works on a copy, so the function may be replaced while it runs.
    if (const auto answer = testAnswer())
        co_return answer(suggestedName);
    // The dialog deletes itself on closing and can also go with its parent window, so this pointer
    // is checked again after the wait.
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return QString();
    co_return dialog->selectedFiles().constFirst();
}
