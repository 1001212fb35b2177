#pragma once

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct AppFixture;
class DevServerProcess;
class QWidget;

// Steps of the journeys that end in a file a user saved: the window on the
// devserver as a photographer finds it, the places reached by clicking, a
// save through the real save dialog, and what the user checks afterwards
// (the bar over the window, the file on disk).
namespace Journey {

// A folder no one can create a file in, root included (sysfs makes none), and
// that holds only folders (the dialog reads no file there): a save there fails.
inline const QString kUnwritableFolder = QStringLiteral("/sys/class");

// Starts the window on `dev` with the clock at today (the samples are dated
// from the real today) and closes what greets the user at start: the update
// notice and the promotion, each as a user does (Esc, the promotion's close).
bool start(AppFixture &f, DevServerProcess &dev);

// Clicks the entry `text` of the navigation pane on screen (the home page's
// or a page's own).
bool openPaneEntry(const QString &text);

// "在线选片", the status filter set to `status` ("已选片" …), then the card
// of the project `title`; true once its page shows that title.
bool openProject(const QString &status, const QString &title);

// Clicks the card (or anything on screen) that reads `title` and waits for
// the page that shows it in its title bar.
bool openItemPage(const QString &title);

// Lets time pass on the fake clock in small steps, as a user waits, until
// `done` holds; false when it does not within `timeoutMs` of real time.
bool waitWhileTimePasses(AppFixture &f, const std::function<bool()> &done, int timeoutMs = 10000);

// Whether `w` shows a picture now (a photo, a code), not a flat fill.
bool showsPicture(QWidget *w);

// The bars shown over the window while a step plays out.
class Bars
{
public:
    explicit Bars(AppFixture &f)
        : m_f(f)
    {}
    // Lets time pass in small steps (the user waits) until a bar reads
    // `title`; every bar shown meanwhile is kept. False when none comes.
    bool waitFor(const QString &title, int timeoutMs = 30000);
    // Titles and contents of every bar seen so far.
    [[nodiscard]] const QSet<QString> &seen() const { return m_seen; }
    [[nodiscard]] bool sawAny(const QStringList &texts) const;

private:
    void look();

    AppFixture &m_f;
    QSet<QString> m_seen;
};

// Clicks `button` and answers the save dialog that opens by saving under the
// suggested name in `folder`; the path chosen, empty when no dialog came or
// it did not close.
QString saveThrough(const QString &button, const QString &folder);

// The widget on screen named `objectName` (a card, a row), the last shown.
QWidget *shownNamed(const QString &objectName);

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
bool waitForWorkbook(const QString &path, int timeoutMs = 10000);

} // namespace Journey
