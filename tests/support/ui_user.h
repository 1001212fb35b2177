#pragma once

#include "wait_asleep.h"

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

// What a user does to the window: finds what is on screen by the words on it
// (its text or accessible name), clicks it and types into it. Nothing here
// calls the program's own methods.
namespace User {

// The text a user reads on `w`: a button's or label's text, else the
// accessible name. Mnemonic ampersands are left out.
[[nodiscard]] QString textOf(const QWidget *w);

// True when `w` is on screen: shown, every parent shown, not being taken off
// the screen, inside its window.
[[nodiscard]] bool isOnScreen(const QWidget *w);

// The widget on screen that reads `text` under `root` (every window when
// null), once there is one; the last one found (the latest shown) when
// several do. Null when none comes within `timeoutMs`.
QWidget *find(const QString &text, QWidget *root = nullptr, int timeoutMs = kWaitLimitMs);

// A left click at `at` (the middle when null) of `w`, which must be on
// screen and enabled. False when it is not.
bool click(QWidget *w, QPoint at = {}, Qt::KeyboardModifiers modifiers = {});
// Finds what reads `text` and clicks it.
bool click(const QString &text, QWidget *root = nullptr, int timeoutMs = kWaitLimitMs);
bool doubleClick(QWidget *w, QPoint at = {});

// Gives `w` the focus, selects what it holds and types `text` over it.
void typeInto(QWidget *w, const QString &text);

// Clicks the entry that reads `text` in the menu on screen. False when no
// menu is open or it has no such entry.
bool chooseMenuEntry(const QString &text, int timeoutMs = kWaitLimitMs);

} // namespace User
