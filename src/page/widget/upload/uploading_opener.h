#pragma once

#include <QStringList>

#include <functional>

struct Project;
class QWidget;

// Opens the upload dialog of one kind of photo with the files that are left
// after the opening pane's duplicate filter, over the window of `context`,
// without waiting. Tests may take the request instead of a dialog.
namespace UploadingOpener {

enum class Kind
{
    Draft = 1,
    Final = 2,
    Portfolio = 3,
    Combo = 4
};

// `ownerId` is the project's id for drafts and finals, the portfolio's or
// package's id for the other two. The record is fetched first...
void open(QWidget *context, Kind kind, qint64 ownerId, const QStringList &files);
// ...unless it is at hand: drafts and finals of `known`, the project its page
// holds, when it is project `ownerId`.
void open(QWidget *context, Kind kind, qint64 ownerId, const QStringList &files, const Project *known);

// The package cover: the dialog "上传套系封面" with the picture at `path`;
// "确定上传" sends it through the queue as the cover of package `comboId`.
void openComboCover(QWidget *context, qint64 comboId, const QString &path);

// While set, open() hands its request here instead of opening a dialog;
// an empty function brings the dialogs back.
using Handler = std::function<void(Kind kind, qint64 ownerId, const QStringList &files)>;
void setForTests(Handler handler);

} // namespace UploadingOpener
