#pragma once

#include <functional>

class QWidget;

// Where a kit pop-up shows itself modally over the window, and how a page's
// own close button closes it. The kit knows no navigator; the program's
// navigator answers for the window it holds.
class PopupLayer
{
public:
    // An open pop-up: whether it still is, and a way to close it. Both stay
    // safe to call after the pop-up or the layer is gone.
    struct Handle
    {
        std::function<bool()> isOpen;
        std::function<void()> close;
    };

    virtual ~PopupLayer() = default;

    // The layer of the main window (or of a test's window); null when there
    // is none.
    static PopupLayer *root();
    static void setRootLookup(std::function<PopupLayer *()> lookup);

    // Shows `popup` over the window behind a transparent barrier that a click
    // outside or Escape dismisses, deleting the pop-up; the pop-up places
    // itself.
    virtual Handle showPopup(QWidget *popup) = 0;

    // Closes the page or dialog that holds `w`, as its close button does.
    virtual void closePageOf(QWidget *w) = 0;
};
