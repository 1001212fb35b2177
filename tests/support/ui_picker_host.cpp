/*
 * Puts picker fields on a shown navigator page under a fake clock, and works their pop-ups with
 * mouse and wheel events. The host installs its clock and navigator as globals and clears both at
 * its end, so two hosts must not overlap.
 */
#include "ui_picker_host.h"

#include "page/widget/custom/picker_popup.h"
#include "page/widget/custom/wheel_column.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

PickerHost::PickerHost(const QDateTime &now)
{
    clock.setNow(now);
    clock.install();
    Navigator::setRoot(&nav);
    nav.resize(1280, 720);
    page = new QWidget;
    nav.push(page);
    nav.show();
    if (!QTest::qWaitForWindowExposed(&nav))
        qWarning("picker host not exposed");
}

// The globals are cleared in the body, before the members behind them are destroyed.
PickerHost::~PickerHost()
{
    Navigator::setRoot(nullptr);
    Clock::setInstance(nullptr);
}

void PickerHost::place(QWidget *field, QPoint pos, int width)
{
    field->setParent(page);
    field->move(pos);
    field->setFixedWidth(width);
    // setParent hides a widget, so it has to be shown again.
    field->show();
}

void PickerHost::settle()
{
    // processEvents alone leaves deferred deletes waiting when no event loop runs, so they are
    // sent by hand; later rounds catch what earlier ones queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

namespace PickerInput {

void wheel(WheelColumn *column, int notches)
{
    const QPointF at = column->rowCentre(0);
    // One notch is 120 units of angle delta, negative towards the user: 2 notches give -240.
    QWheelEvent e(at, column->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(column, &e);
}

void clickRow(WheelColumn *column, int offset)
{
    QTest::mouseClick(column, Qt::LeftButton, Qt::NoModifier, column->rowCentre(offset));
}

void accept(PickerPopup *popup)
{
    auto *b = popup->findChild<QAbstractButton *>(QStringLiteral("pickerAccept"));
    // On failure QVERIFY returns from this helper only, not from the test that called it.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

void cancel(PickerPopup *popup)
{
    auto *b = popup->findChild<QAbstractButton *>(QStringLiteral("pickerCancel"));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace PickerInput
