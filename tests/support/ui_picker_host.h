#pragma once

#include "fake_clock.h"
#include "page/widget/navigation/navigator.h"

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QTest>

#include <optional>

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

// A picker field of type `Field` on a host page, showing `selected`, whose
// owner records every report and gives each one back, as owners do.
template <class Field> struct PickerFieldRig
{
    PickerFieldRig(const QDateTime &now, QPoint pos, int width, const std::optional<QDateTime> &selected)
        : host(now)
        , field(new Field)
    {
        host.place(field, pos, width);
        field->setSelected(selected);
        field->setOnChanged([this](const QDateTime &d) {
            reports << d;
            field->setSelected(d);
        });
    }
    // Its pop-up, opened by a click on the field.
    auto *open()
    {
        QTest::mouseClick(field, Qt::LeftButton);
        return field->popup();
    }

    PickerHost host;
    Field *field;
    QList<QDateTime> reports;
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
