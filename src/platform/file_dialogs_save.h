#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// Asks where to save a file, suggesting `suggestedName` (no type filter, no
// start folder of our own). The dialog asks before an existing file is
// replaced. The chosen path, or the empty text when cancelled. Waits without
// a nested event loop.
QCoro::Task<QString> askSaveLocation(QWidget *parent, QString suggestedName);

// Tests answer the question themselves; the answer gets the suggested name.
void setSaveLocationForTests(std::function<QString(const QString &suggestedName)> answer);
