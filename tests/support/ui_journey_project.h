#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

struct AppFixture;
class DevServerProcess;
class QLineEdit;
class QWidget;

// A photographer's steps through the real window, for the journey tests:
// every step finds what it acts on by the words on screen and acts with the
// pointer and the keys, as a person at the desk does.
namespace Journey {

// Clicks the window where `w` shows (its middle, or `at` inside it): the
// click lands on whatever the window has at that point, as a pointer's does.
// Words laid over a button let the click through to the button; a widget
// covered by another is not reached. False when `w` is not on screen.
bool clickOn(QWidget *w, QPoint at = {});
// Finds what reads `text` and clicks where it shows.
bool clickText(const QString &text, QWidget *root = nullptr, int timeoutMs = 5000);

// The entry of a navigation pane on screen that reads `text` (the window's
// or a page's left pane, the task centre's): the words elsewhere on screen
// that read the same (a status "已选片") are not it. Null when none comes.
QWidget *paneEntry(const QString &text, int timeoutMs = 5000);
bool clickPaneEntry(const QString &text);

// The text field on screen that shows `placeholder` while empty; null when
// none comes.
QLineEdit *field(const QString &placeholder, int timeoutMs = 5000);
// Clicks into the field that shows `placeholder` and types `text` over it.
bool typeInto(const QString &placeholder, const QString &text);
// Presses `key` where the focus is in the active window (or in `w`).
void press(Qt::Key key, QWidget *w = nullptr);

// True once a widget on screen (under `root` when given) reads `text`.
bool shows(const QString &text, QWidget *root = nullptr, int timeoutMs = 5000);
// True once no widget on screen reads `text`.
bool goneFromScreen(const QString &text, QWidget *root = nullptr, int timeoutMs = 5000);

// Lets the window finish what it started: no request open, queued work run.
void settle();
// The dialog on top of `window` now (a loading ring counts), or null.
QWidget *dialogOver(QWidget *window);
// Closes with Esc every dialog over `window`, the newest first (the offer of
// a newer release, a promotion), as a photographer does before going on.
// False when one stays.
bool closeDialogs(QWidget *window);

// The first moments at home: the window settles, the start's delays pass on
// the fake clock (the task centre's tab joins the window, a promotion may
// come) and what the start put over the window is closed. True once the tab
// shows and no dialog is left.
bool settleAtHome(AppFixture &f);

// On the sign-in page: types the mobile number, asks for a code, reads it
// where the devserver prints it, types it, agrees to the terms when the box
// is not ticked yet and signs in. True once the home page shows.
bool signInByCode(DevServerProcess &dev, const QString &mobile);

// On the projects list: searches for `title` and opens its card. True once
// the project's page shows its panes.
bool openProject(const QString &title);

// A sample project of the devserver that its client has submitted, and the
// names of the photos picked in it, read through the service's API before
// the window acts.
struct SubmittedProject
{
    QString title;
    QStringList picked; // sorted
};
std::optional<SubmittedProject> submittedProject();

// The names under the cards of the photo grid on screen (a project's
// drafts or picks), sorted.
QStringList photoNamesShown(QWidget *window);

// The rows of the task centre's list on screen: each file's name and its
// status as shown, sorted.
QList<QPair<QString, QString>> taskCentreRows();

// The names of the files in `folder` (not its folders), sorted.
QStringList fileNames(const QString &folder);
// Every regular file under `folder` by its path relative to it, with the
// SHA-256 of its bytes.
QHash<QString, QByteArray> hashes(const QString &folder);

} // namespace Journey
