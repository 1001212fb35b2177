#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

// Where to save a file: the system's save dialog, shown without a filter or
// a start folder and suggesting `suggestedName`; it asks before replacing a
// file. Awaited, never run in a nested loop. An empty text when cancelled.
namespace SaveAs {

QCoro::Task<QString> ask(QWidget *parent, QString suggestedName);

// Tests answer in place of the dialog: the path chosen for a suggested name
// (empty: cancelled). Nothing restores the dialog.
using Answer = std::function<QString(const QString &suggestedName)>;
void setAnswerForTests(Answer answer);

} // namespace SaveAs
