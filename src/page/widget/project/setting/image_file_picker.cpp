/*
 * Asks for a picture file through a non-blocking dialog, or takes the answer from a function set
 * by tests, which is kept in a function-local static.
 */
#include "page/widget/project/setting/image_file_picker.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace {
std::function<QString()> &testAnswer()
{
    static std::function<QString()> answer;
    return answer;
}
} // namespace

QString imageFileFilter(const QStringList &extensions)
{
    // Name filters are case-sensitive on Linux: LOGO.PNG is a PNG too.
    QStringList patterns;
    // For "jpg" and "png" the result is "images (*.jpg *.JPG *.png *.PNG)". An extension given in
    // both cases would repeat its patterns, so duplicates are dropped.
    for (const QString &e : extensions) {
        patterns << QStringLiteral("*.") + e.toLower();
        patterns << QStringLiteral("*.") + e.toUpper();
    }
    patterns.removeDuplicates();
    return QStringLiteral("images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

void setImageFilePickerForTests(std::function<QString()> answer)
{
    testAnswer() = std::move(answer);
}

QCoro::Task<QString> pickImageFile(QWidget *parent, QStringList extensions)
{
    if (const auto answer = testAnswer())
        co_return answer();
    const QString filter = imageFileFilter(extensions);
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr, QString(), QString(), filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The dialog deletes itself after closing, so the weak pointer is tested before its selection
    // is read.
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return QString();
    co_return dialog->selectedFiles().constFirst();
}
