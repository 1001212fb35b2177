#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks for one picture file with the given extensions ("jpg", "png"); the
// empty text when cancelled. Waits without a nested event loop.
QCoro::Task<QString> pickImageFile(QWidget *parent, QStringList extensions);

// The dialog's one filter, "images", for `extensions` in lower and upper case.
[[nodiscard]] QString imageFileFilter(const QStringList &extensions);

// Tests answer the question themselves.
void setImageFilePickerForTests(std::function<QString()> answer);
