#pragma once

#include <QPointer>
#include <QWidget>

class Badge;
class IconButton;
class MyScheduleDatePicker;
class QAbstractButton;
class QLabel;
class ScheduleController;

// The schedule pane's header: the shown month and year, the arrows and the
// month picker on the left; "刷新", "预约" (with the count of reservations
// waiting), "Excel" and "档期设置" on the right.
class ScheduleHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleHeader)
public:
    explicit ScheduleHeader(ScheduleController *controller, QWidget *parent = nullptr);

    // Follows the controller's month and count.
    void refresh();

    [[nodiscard]] QLabel *monthLabel() const { return m_month; }
    [[nodiscard]] MyScheduleDatePicker *monthPicker() const { return m_picker; }
    [[nodiscard]] Badge *reservationBadge() const { return m_badge; }
    [[nodiscard]] QAbstractButton *button(const QString &text) const;

signals:
    void refreshRequested();
    void reservationsRequested();
    void exportRequested();
    void settingsRequested();

private:
    QPointer<ScheduleController> m_controller;
    QLabel *m_month;
    MyScheduleDatePicker *m_picker;
    Badge *m_badge;
    QList<QAbstractButton *> m_buttons;
};
