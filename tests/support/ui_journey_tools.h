#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>

class AppFixture;
class DevServerProcess;
class QAbstractButton;
class QAbstractItemView;
class QWidget;

// What the journeys through the batch tools share: getting to the tools pane
// as a user does, the controls a user finds by what they read, and shoot
// folders on disk with the means to see what a run did to them.
namespace JourneyTools {

// The split shows its tips (the first time) and matches the picks of a
// picking run this long after it opens.
inline constexpr std::chrono::milliseconds kSplitSettles{500};
// How long a journey waits, at most, for what a step sets off on a busy
// machine: a file dialog's answer arrives once Qt has taken the dialog down,
// then folders are listed and photos decoded on workers.
inline constexpr int kPatience = 30000;

// Starts the window signed in on `dev`, closes the start-up dialogs (the
// release notes, then the promotion once its delay has passed on the fake
// clock) with Esc and opens "小工具". False when a step fails.
bool openToolsPane(AppFixture &f, DevServerProcess &dev);

// True once something on screen reads `text`.
bool sees(const QString &text, int timeoutMs = kPatience);
// The button on screen that reads `text` (its text or accessible name, or
// for an icon the tip shown under the pointer), once there is one; null when
// none comes.
QAbstractButton *button(const QString &text, int timeoutMs = kPatience);
// The text field on screen (one line or several) whose empty state reads
// `placeholder`.
QWidget *field(const QString &placeholder, int timeoutMs = kPatience);
// Types `text` into that field; false when there is none.
bool typeIntoField(const QString &placeholder, const QString &text);
// True once a field or box on screen shows `path` (a long one cut in the
// middle, whole under the pointer), as a chosen folder is shown.
bool showsPath(const QString &path, int timeoutMs = kPatience);
// Presses Esc where the keyboard is (the dialog on top).
void pressEscape(QWidget *window);

// The list or grid on screen that shows `rows` (the texts of its rows or
// tiles), in that order or, with `anyOrder`, in its own; once there is one.
QAbstractItemView *listShowing(const QStringList &rows, bool anyOrder = false, int timeoutMs = kPatience);
// Clicks the row or tile of `view` that reads `text`; false when none does.
bool clickRow(QAbstractItemView *view, const QString &text);

// A JPEG of a photo-like picture, with an XMP packet rating it `stars` (none
// when negative), as photo editors store a rating.
QByteArray ratedJpeg(QSize size, int seed, int stars = -1);
// Writes a RAW stand-in at `path`, its bytes made from `seed` (the tools go by
// the name and never decode it).
bool writeRaw(const QString &path, int seed);
// The bytes of the file at `path` (empty when it cannot be read).
QByteArray read(const QString &path);
// Every file directly in `folder`, by name, with the SHA-256 of its bytes.
QMap<QString, QByteArray> fileHashes(const QString &folder);
// The share of pixels (0..1) whose colour differs by more than `tolerance`
// in any channel; 1 when the sizes differ.
double changedShare(const QImage &a, const QImage &b, int tolerance = 24);

} // namespace JourneyTools
