#pragma once

#include "custom_calendar/model/calendar_configuration.h"

#include <QObject>
#include <QPointer>

#include <memory>

// The state the calendar's views share: one instance for the process,
// outliving the calendars that use it (the next initData rebinds it).
// update() (changed()) makes the views rebuild their cells.
class CalendarLogic final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarLogic)
public:
    CalendarLogic() = default;

    // The one instance, made on first use.
    static CalendarLogic &instance();

    // Tells the views that the host's data changed.
    void update() { Q_EMIT changed(); }

    // Binds a configuration and computes the first totalHeight from the
    // current month's rows.
    void initData(std::shared_ptr<CalendarConfiguration> configuration, DayWidgetBuilder dayWidgetBuilder,
                  WeekBarWidgetBuilder weekBarItemWidgetBuilder, const CalendarSizes &sizes);

    [[nodiscard]] const std::shared_ptr<CalendarConfiguration> &calendarConfiguration() const
    {
        return m_configuration;
    }

    [[nodiscard]] const DateModel &selectDateModel() const { return m_selectDateModel; }
    void setSelectDateModel(const DateModel &day);

    [[nodiscard]] const std::shared_ptr<QSet<DateModel>> &selectedSet() const { return m_selectedSet; }
    void setSelectedSet(std::shared_ptr<QSet<DateModel>> set) { m_selectedSet = std::move(set); }

    // The day cell container clicked last (a widget; an object here).
    [[nodiscard]] QObject *currentItemState() const { return m_currentItemState; }
    void setCurrentItemState(QObject *item) { m_currentItemState = item; }

    [[nodiscard]] const DateModel &lastClickDateModel() const { return m_lastClickDateModel; }
    void setLastClickDateModel(const DateModel &day) { m_lastClickDateModel = day; }

    [[nodiscard]] double totalHeight() const { return m_totalHeight; }
    void setTotalHeight(double height);

    // The month view is always expanded.
    [[nodiscard]] bool expandStatus() const { return m_expandStatus; }

    // Grid height of a month: rows × itemSize plus the spaces between rows.
    [[nodiscard]] static double monthHeight(int year, int month, int itemSize, int verticalSpacing);

signals:
    void changed();
    void selectDateModelChanged(const DateModel &day);
    void totalHeightChanged(double height);

private:
    std::shared_ptr<CalendarConfiguration> m_configuration;
    DateModel m_selectDateModel;
    std::shared_ptr<QSet<DateModel>> m_selectedSet = std::make_shared<QSet<DateModel>>();
    QPointer<QObject> m_currentItemState;
    DateModel m_lastClickDateModel;
    double m_totalHeight = 0;
    bool m_expandStatus = true;
};
