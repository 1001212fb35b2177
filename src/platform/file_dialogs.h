#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// The pictures the program takes in.
inline const QStringList kImageExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};

// What a file dialog lets through: a label and the extensions under it, such
// as {"txt", {"txt"}}. No extensions: every file.
struct FileFilter
{
    QString label;
    QStringList extensions;

    // The name filter the system dialog takes, each extension in lower and
    // upper case (cameras write IMG_0001.JPG): "jpg (*.jpg *.JPG *.png *.PNG)".
    [[nodiscard]] QString nameFilter() const;

    // Pictures with these extensions, under the label "图片".
    [[nodiscard]] static FileFilter images(QStringList extensions = kImageExtensions);
};

// The system's file dialogs as questions to await: choose files to open, pick
// a folder, choose where to save. None runs a nested event loop. A dialog
// opens over the window of `context` (a widget, or an object whose parents
// lead to one; the active window when none). Every answer is absent or empty
// when the user cancels.
//
// A dialog opens where the user last chose for its kind of choice, kept in
// the key-value store across starts: photos (pictures to open, any folder to
// pick), name lists (text files, to open or to save) and exports (every other
// save). The first time, or when that folder has gone, photos start in the
// user's Pictures folder (home when there is none) and the others at home.
//
// A name that is not UTF-8 (a card formatted on a Chinese Windows) reaches
// the program from any dialog as text with U+FFFD in place of its bytes, a
// path that leads nowhere. Qt's own dialog hands it over too rather than
// stop at "not found", so that the caller can name the folder and ask for it
// to be renamed.
//
// The dialogs themselves are the window's (setShower, below). Tests answer
// instead of the dialogs with setForTests (tests/support has a
// scripted answerer that records the questions).
namespace FileDialogs {

// Several existing files.
QCoro::Task<QStringList> openFiles(FileFilter filter, QObject *context = nullptr);
// One existing file.
QCoro::Task<std::optional<QString>> openFile(FileFilter filter, QObject *context = nullptr);
// An existing folder, opened at `startFolder` when given.
QCoro::Task<std::optional<QString>> pickFolder(QObject *context = nullptr, QString startFolder = {});
// Where to save, starting from `suggestedName` made a plain file name
// (SaveName::sanitize); the system dialog asks before replacing an existing
// file. A name typed without an extension gets the filter's first one, else
// that of `suggestedName` ("收账明细….xlsx" makes "三月" "三月.xlsx").
QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileFilter filter, QObject *context = nullptr);

// One question as a test's answerer sees it.
struct Request
{
    enum class Kind
    {
        OpenFiles,
        OpenFile,
        PickFolder,
        SaveFile
    };
    Kind kind = Kind::OpenFiles;
    FileFilter filter;
    QString suggestedName;
    // Where the dialog would open: the one the caller gave, else the last
    // folder of the question's kind (or its default).
    QString startFolder;
    // A save's extension for a name typed without one.
    QString suffix;
};

// Answers every question with the paths `answer` gives (empty: cancelled;
// single questions take the first path) instead of showing a dialog.
// An empty function brings the dialogs back.
using Answerer = std::function<QStringList(const Request &)>;
void setForTests(Answerer answerer);

// Shows `request` as the system's dialog over the window of `context` and
// gives the paths chosen, empty when cancelled. The window's layer installs
// it (app/system_file_dialogs.h): this layer holds no widgets, and the
// controllers that ask see none. Until one is installed every question is
// answered as cancelled.
using Shower = std::function<QCoro::Task<QStringList>(Request request, QObject *context)>;
void setShower(Shower shower);

} // namespace FileDialogs
