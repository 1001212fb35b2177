#pragma once

#include "fake_clock.h"
#include "page/widget/navigation/navigator.h"

#include <QDateTime>
#include <QPoint>

class QWidget;
class WheelColumn;
class PickerPopup;

// A shown window holding a navigator with one page, on a fake clock, for the
// picker fields and their pop-ups.
struct PickerHost
{
    explicit PickerHost(const QDateTime &now);
    ~PickerHost();

    FakeClock clock;
    Navigator nav;
    QWidget *page = nullptr;

    // Puts `field` on the page at `pos`, `width` wide.
    void place(QWidget *field, QPoint pos, int width);
    // Lets queued work (closed routes' deleteLater) run.
    static void settle();
};

namespace PickerInput {
// Rolls the mouse wheel over the column; positive notches roll towards the
// user (on to the next items).
void wheel(WheelColumn *column, int notches);
// Clicks the row `offset` rows below the middle one.
void clickRow(WheelColumn *column, int offset);
void accept(PickerPopup *popup);
void cancel(PickerPopup *popup);
} // namespace PickerInput
