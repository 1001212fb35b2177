#pragma once

#include <QPoint>

class QWidget;

// Clicks as the window system hands them over: each press carries the time
// it happened, and Qt makes its double-click event from those times (and its
// double-click interval) as it does for a real mouse. The times follow on
// from QTest's own, so QTest's clicks before never pair with these.
namespace TimedMouse {

// A left press and release at `at` of `w` (on screen), `afterMs` after the
// last mouse event; the time stays there, so the next click is counted from it.
void click(QWidget *w, QPoint at, int afterMs);
// Moves the mouse's time on past any pairing, as QTest does after a release.
void rest();

} // namespace TimedMouse
