#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class CalendarViewWidget;
class CurrentDayPanel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class ScheduleController;
class ScheduleHeader;

// The schedule (navigation index 0): the header with the shown month and the
// pane's buttons, the legend of plan states, the month calendar of the
// schedule's own day cells and, beside it, the selected day. Registers the
// schedule controller (the first registration stays) and shows a progress
// ring until its first settings load has answered.
class SchedulePane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchedulePane)
public:
    // The calendar's cells at their full size, and the least they shrink to
    // beside the day panel in a narrow window.
    static constexpr int kCalendarItemSize = 135;
    static constexpr int kMinCalendarItemSize = 90;
    static constexpr int kSideMargin = 30;
    static constexpr int kPanelGap = 10;
    static constexpr int kPanelTop = 10;

    explicit SchedulePane(QWidget *parent = nullptr);
    ~SchedulePane() override;

    [[nodiscard]] ScheduleController *controller() const;
    [[nodiscard]] ScheduleHeader *header() const { return m_header; }
    [[nodiscard]] CalendarViewWidget *calendar() const { return m_calendar; }
    [[nodiscard]] CurrentDayPanel *panel() const { return m_panel; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] bool showsContent() const;

    // "刷新": the loading dialog while everything reloads.
    QCoro::Task<> refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void sizeColumns();

    QPointer<ScheduleController> m_controller;
    QStackedLayout *m_stack;
    QWidget *m_ring;
    QWidget *m_content;
    ScheduleHeader *m_header;
    QScrollArea *m_scroll;
    QVBoxLayout *m_calendarColumn;
    CalendarViewWidget *m_calendar;
    CurrentDayPanel *m_panel;
    int m_itemSize = kCalendarItemSize;
};
