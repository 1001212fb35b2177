#pragma once

#include <QPointer>
#include <QWidget>

class FlowLayout;
class PlanDetailItem;
class QAbstractButton;
class QLabel;
class QPushButton;
class ScheduleController;
class TextButton;

// The selected day beside the calendar: its date and lunar date, whether it
// is open, its plans against its limit, the plan cards, and the day's
// actions: export its plans, its settings, add a plan.
class CurrentDayPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CurrentDayPanel)
public:
    static constexpr int kMinWidth = 286;

    explicit CurrentDayPanel(ScheduleController *controller, QWidget *parent = nullptr);

    // As wide as the window less 1250 px (at least 286), as tall as it less 140 px.
    [[nodiscard]] static QSize sizeFor(const QSize &window);

    // Follows the controller's selected day, its settings and its plans.
    void refresh();

    [[nodiscard]] QString lunarText() const;
    [[nodiscard]] QList<PlanDetailItem *> cards() const;
    [[nodiscard]] QAbstractButton *exportLink() const;
    [[nodiscard]] QPushButton *addButton() const { return m_add; }
    [[nodiscard]] QAbstractButton *settingsButton() const { return m_settings; }
    [[nodiscard]] QWidget *limitGroup() const { return m_limitGroup; }

    // "农历" + the month's name (正月 … 腊月, no leap mark) + the day's name.
    [[nodiscard]] static QString lunarLine(int lunarMonth, int lunarDay);

private:
    void addPlan();

    QPointer<ScheduleController> m_controller;
    QLabel *m_day;
    QLabel *m_yearMonth;
    QLabel *m_lunar;
    QLabel *m_closed;
    QLabel *m_count;
    QWidget *m_limitGroup;
    QLabel *m_limit;
    TextButton *m_export;
    QWidget *m_cardsBox;
    FlowLayout *m_cards;
    QAbstractButton *m_settings;
    QPushButton *m_add;
    QString m_cardsKey; // what the cards show, to rebuild them only on a change
};
