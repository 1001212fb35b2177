#pragma once

#include "custom_calendar/model/calendar_configuration.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class CalendarLogic;
class MonthPageController;
class MonthView;

// The pager over the month list, one month per page. A month's view is made
// when its page is first shown and kept, with its state, while paged out of
// sight. Page changes come from the month page controller; each one tells the
// month-change listeners and leaves lastClickDateModel in the new month.
class MonthViewPager final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonthViewPager)
public:
    MonthViewPager(std::shared_ptr<CalendarConfiguration> configuration, CalendarLogic *logic,
                   QWidget *parent = nullptr);
    ~MonthViewPager() override;

    [[nodiscard]] int currentPage() const { return m_page; }
    [[nodiscard]] MonthView *currentView() const { return m_views.value(m_page); }
    // The view of a page, if it was made.
    [[nodiscard]] MonthView *viewAt(int page) const { return m_views.value(page); }
    [[nodiscard]] QList<MonthView *> views() const { return m_views.values(); }

    // The page whose month holds `day`, 0 when none does.
    [[nodiscard]] static int pageHolding(const QList<DateModel> &monthList, const DateModel &day);

    [[nodiscard]] QSize sizeHint() const override;
    // Takes the configuration's cell size: its own size and every view's.
    void layOutViews();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPage(int page);
    void onPageChanged(int page);

    std::shared_ptr<CalendarConfiguration> m_configuration;
    QPointer<CalendarLogic> m_logic;
    QPointer<MonthPageController> m_pageController;
    QHash<int, MonthView *> m_views;
    int m_page = -1;
};
