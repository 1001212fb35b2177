#pragma once

#include "ui_app_fixture.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <Qt>

#include <chrono>
#include <functional>

class DevServerProcess;
class QAbstractButton;
class QAbstractItemView;
class QWidget;

// A photographer's steps through the real window, for the journey tests:
// every step finds what it acts on by the words on screen and acts with the
// pointer and the keys, as a person at the desk does. Nothing here calls the
// program's own methods; the waits read what is on screen (and the upload
// queue's counts).
class UploadingDialog;

namespace Journey {

// How long a step waits, at most, for what it set off on a busy machine: a
// file dialog's answer arrives once Qt has taken the dialog down, then
// folders are listed and photos decoded on workers.
inline constexpr int kPatience = 30000;
// The split shows its tips (the first time) and matches the picks of a
// picking run this long after it opens.
inline constexpr std::chrono::milliseconds kSplitSettles{500};
// A folder no one can create a file in, root included (sysfs makes none), and
// that holds only folders (the dialog reads no file there): a save there fails.
inline const QString kUnwritableFolder = QStringLiteral("/sys/class");

// The last widget on screen for which `matches` holds, once there is one;
// null when none comes within `timeoutMs`.
QWidget *onScreenWidget(const std::function<bool(QWidget *)> &matches, int timeoutMs = kPatience);
// The same for a widget of type T.
template <class T> T *onScreen(const std::function<bool(T *)> &matches, int timeoutMs = kPatience)
{
    return dynamic_cast<T *>(onScreenWidget(
        [&](QWidget *w) {
            auto *t = dynamic_cast<T *>(w);
            return t && matches(t);
        },
        timeoutMs));
}
// The last widget of type T on screen now, if any.
template <class T> T *onScreenNow()
{
    return onScreen<T>([](T *) { return true; }, 0);
}

// --- Starting ---------------------------------------------------------------

// Starts the window signed in on `dev` with the clock at today (the samples
// are dated from the real today), then settles at home.
bool start(AppFixture &f, DevServerProcess &dev);
// The first moments at home: the window settles, the start's delays pass on
// the fake clock (the task centre's tab joins the window, the promotion
// comes) and what the start put over the window (the release notice, the
// promotion) is closed with Esc, the newest first. True once the tab shows
// and no dialog is left.
bool settleAtHome(AppFixture &f);
// On the sign-in page: types the mobile number, asks for a code, reads it
// where the devserver prints it, types it, agrees to the terms when the box
// is not ticked yet and signs in. True once the home page shows.
bool signInByCode(DevServerProcess &dev, const QString &mobile);

// --- Seeing and acting ------------------------------------------------------

// True once a widget on screen (under `root` when given) reads `text`.
bool shows(const QString &text, QWidget *root = nullptr, int timeoutMs = kPatience);
// True once no widget on screen reads `text`.
bool goneFromScreen(const QString &text, QWidget *root = nullptr, int timeoutMs = kPatience);
// Clicks the window where `w` shows (its middle, or `at` inside it): the
// click lands on whatever the window has at that point, as a pointer's does.
// Words laid over a button let the click through to the button; a widget
// covered by another is not reached. False when `w` is not on screen.
bool clickOn(QWidget *w, QPoint at = {});
// Finds what reads `text` and clicks where it shows.
bool clickText(const QString &text, QWidget *root = nullptr, int timeoutMs = kPatience);
// The button on screen that reads `text` (its text or accessible name, or
// for an icon the tip shown under the pointer); null when none comes.
QAbstractButton *button(const QString &text, int timeoutMs = kPatience);
// The text field on screen (one line or several) whose empty state reads
// `placeholder`; null when none comes.
QWidget *field(const QString &placeholder, int timeoutMs = kPatience);
// Clicks into that field and types `text` over what it holds; true once it
// holds `text`.
bool typeInto(const QString &placeholder, const QString &text);
// True once a field or box on screen shows `path` (a long one cut in the
// middle, whole under the pointer), as a chosen folder is shown.
bool showsPath(const QString &path, int timeoutMs = kPatience);
// Presses `key` where the keyboard is: in `window` (made the active one
// again, as it is once a file dialog has gone), else in the active window.
void press(Qt::Key key, QWidget *window = nullptr);
// The widget on screen named `objectName` (a card, a row), the last shown.
QWidget *shownNamed(const QString &objectName);
// Whether `w` (the part `area` of it, when given) shows a picture now (a
// photo, a code), not a flat fill.
bool showsPicture(QWidget *w, const QRect &area = {});
// Every remote picture shown under `w` (covers, avatars) has arrived.
bool picturesLoadedIn(QWidget *w);

// --- Places -----------------------------------------------------------------

// The entry of a navigation pane on screen that reads `text` (the window's
// or a page's left pane, the task centre's): the words elsewhere on screen
// that read the same (a status "已选片") are not it. Null when none comes.
QWidget *paneEntry(const QString &text, int timeoutMs = kPatience);
bool openPaneEntry(const QString &text);
// Clicks the card (or anything on screen) that reads `title` and waits for
// the page it opens.
bool openCard(const QString &title);
// "在线选片", the project searched for by `title`, then its card; true once
// the project's page shows.
bool openProject(const QString &title);
// The tab that reads `label` of the settings shown.
bool chooseTab(const QString &label);
// Turns the watermark on with the switch beside `label` when it is off
// ("自定义水印" shows only then).
bool watermarkOn(const QString &label = QStringLiteral("水印设置"));
// Turns the wheel over the scrolling area that holds the words `text` until
// they are in its view.
bool scrollDownTo(const QString &text);

// --- Dialogs and bars -------------------------------------------------------

// Lets the window finish what it started: no request open, queued work run.
void settle();
// The dialog on top of `window` now (a loading ring counts), or null.
QWidget *dialogOver(QWidget *window);
// Closes with Esc every dialog over `window`, the newest first. False when
// one stays.
bool closeDialogs(QWidget *window);
// The busy ring over the window is gone.
bool idle();

// Lets time pass on the fake clock in small steps, as a user waits, until
// `done` holds; false when it does not within `timeoutMs` of real time.
bool waitWhileTimePasses(AppFixture &f, const std::function<bool()> &done, int timeoutMs = kPatience);

// The bars shown over the window while a step plays out.
class Bars
{
public:
    explicit Bars(AppFixture &f)
        : m_f(f)
    {}
    // Lets time pass in small steps (the user waits) until a bar reads
    // `title`; every bar shown meanwhile is kept. False when none comes.
    bool waitFor(const QString &title, int timeoutMs = kPatience);
    // Titles and contents of every bar seen so far.
    [[nodiscard]] const QSet<QString> &seen() const { return m_seen; }
    [[nodiscard]] bool sawAny(const QStringList &texts) const;

private:
    void look();

    AppFixture &m_f;
    QSet<QString> m_seen;
};

// --- Photos, uploads and lists ----------------------------------------------

// From the tools pane: 批量压缩, its 选择文件夹 and `folder`, until its photos
// show as `listed` (in the folder's own order); then, when given, where the
// outputs go (压缩后图片存放在哪). Everything before the start.
bool compressFolder(QWidget *window, const QString &folder, const QStringList &listed, const QString &destination = {});

// Clicks the upload tile of the project pane shown: the empty pane's, or
// the first of its photo grid.
bool clickUploadTile();
// What the upload dialog made of the files chosen, once each of its photos
// showed its picture or said it cannot be read: their file names, sorted.
struct UploadCells
{
    UploadingDialog *dialog = nullptr; // none: the dialog did not open
    bool settled = false;
    QStringList shown;
    QStringList unreadable;
};
// Chooses `files` for upload in a draft project of the stand-in's, by its
// 全部底片 upload tile and 选择文件, and waits up to `patience` ms for the
// dialog's photos to settle.
UploadCells chooseForUpload(QWidget *window, const QStringList &files, int patience = kPatience);
// The names under the cards of the photo grids on screen (a project's
// drafts or picks), sorted.
QStringList photoNamesShown();
// The photos named show where they were added: the cards of the project's
// pane, or the tiles of the portfolio's or package's grid.
bool showsPhotos(const QStringList &names);
// Some picture on screen shows `file` (or a watermark preview its mark).
bool showsFile(const QString &file, int timeoutMs = kPatience);
// Lets the upload queue start the `count` items handed to it and waits
// until it is through without a failure.
bool uploadsDone(AppFixture &f, int count);
// The rows of the task centre's list on screen: each file's name and its
// status as shown, sorted.
QList<QPair<QString, QString>> taskCentreRows();
// What the task centre's tab shows as its window last painted it (the
// pixels on the screen, not a fresh drawing): the count its green badge of
// photos on their way reads and the count of its red "失败" badge (0 when
// none is painted; -1 when one is painted that reads no count), where each
// badge shows and where the tab does, in the window's coordinates.
struct TaskCentreBadge
{
    int count = 0;
    QRect badge;
    int failed = 0;
    QRect failedBadge;
    QRect tab;
};
TaskCentreBadge taskCentreBadge(QWidget *window);
// The list or grid on screen that shows `rows` (the texts of its rows or
// tiles), in that order or, with `anyOrder`, in its own; once there is one.
QAbstractItemView *listShowing(const QStringList &rows, bool anyOrder = false, int timeoutMs = kPatience);
// Clicks the row or tile of `view` that reads `text`; false when none does.
bool clickRow(QAbstractItemView *view, const QString &text);

// --- Saves ------------------------------------------------------------------

// Clicks `button` and answers the save dialog that opens by saving under the
// suggested name in `folder`; the path chosen, empty when no dialog came or
// it did not close.
QString saveThrough(const QString &button, const QString &folder);
// Waits until a card shows everything it asked for (its code, its cover,
// its background), as a user waits before saving it.
bool waitUntilComplete(QWidget *card);
// Whether `png` is a picture of `card` as it stands on screen: `ratio`
// times its size, and the same picture once brought down to screen size.
// `why` says what differs.
bool showsCard(const QString &png, QWidget *card, qreal ratio, QString *why);
// The names of a saved name list, one a line, as a text editor shows them.
QStringList namesIn(const QString &path);
// Waits until `path` is a spreadsheet that can be read (the writer may still
// be at it), true then.
bool waitForWorkbook(const QString &path, int timeoutMs = kPatience);

// --- Files on disk ----------------------------------------------------------

// Writes a photo-like JPEG (or PNG, by the name's extension) at `path`.
QString writePhoto(const QString &path, QSize size = {900, 600}, int seed = 1);
// A JPEG of a photo-like picture, with an XMP packet rating it `stars` (none
// when negative), as photo editors store a rating.
QByteArray ratedJpeg(QSize size, int seed, int stars = -1);
// Writes a RAW stand-in at `path`, its bytes made from `seed` (the tools go by
// the name and never decode it).
bool writeRaw(const QString &path, int seed);
// The bytes of the file at `path` (empty when it cannot be read).
QByteArray read(const QString &path);
// The names of the files in `folder` (not its folders), sorted.
QStringList fileNames(const QString &folder);
// Every file under `folder` by its path relative to it, with the SHA-256 of
// its bytes.
QMap<QString, QByteArray> hashes(const QString &folder);
// The share of pixels (0..1) whose colour differs by more than `tolerance`
// in any channel; 1 when the sizes differ.
double changedShare(const QImage &a, const QImage &b, int tolerance = 24);

// While it lives, the desktop's opener (xdg-open, first on PATH) finds no
// program to open anything with and says so in English on the terminal, as
// on a desktop with no browser or file manager. `ok()` once it stands.
class NothingOpens
{
public:
    NothingOpens();
    ~NothingOpens();
    NothingOpens(const NothingOpens &) = delete;
    NothingOpens &operator=(const NothingOpens &) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
    bool m_ok = false;
};

} // namespace Journey

// One journey through the real window on a running stand-in service, with a
// folder for the files the user chooses.
class JourneyWalk
{
public:
    explicit JourneyWalk(DevServerProcess &service)
        : m_dev(service)
    {}

    AppFixture f;
    QTemporaryDir dir;

    [[nodiscard]] QWidget *window() const { return f.window.get(); }
    // Signed in on the home page, what the start showed closed.
    bool start() { return dir.isValid() && Journey::start(f, m_dev); }
    // A photo-like JPEG (or PNG, by the name's extension) written into `dir`.
    QString photo(const QString &name, QSize size = {900, 600}, int seed = 1)
    {
        return Journey::writePhoto(dir.filePath(name), size, seed);
    }
    // `files` (names and bytes) written into `dir`, after the paths `chosen`,
    // all chosen for upload as chooseForUpload does; the dialog's cells
    // settled, or what stood when `patience` ran out (settled false, or no
    // dialog when a file could not be written).
    Journey::UploadCells chooseForUpload(QStringList chosen, const QList<QPair<QString, QByteArray>> &files,
                                         int patience = Journey::kPatience);

private:
    DevServerProcess &m_dev;
};
