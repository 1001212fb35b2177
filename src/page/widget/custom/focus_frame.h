#pragma once

#include <QWidget>

// Whether a control of the kit draws its focus frame: only while it has the
// focus and the user steers the focus by keyboard in its window (Tab, arrow
// keys, shortcuts), as the platform style decides for its own controls. Focus
// that Qt hands on by itself, when a dialog closes or a page goes away, draws
// no frame on the control that happens to be next.
[[nodiscard]] inline bool showsFocusFrame(const QWidget &control)
{
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}
