/*
 * Shows one MonthView at a time out of the configuration's month list and keeps those already made
 * in m_views, keyed by page. Page changes arrive as jumpRequested from the page controller and run
 * through onPageChanged(), which shows the page, calls the month-change listeners and then moves
 * lastClickDateModel. showPage() does only the first of these. The controller is attached on
 * construction and detached on destruction.
 */
#include "custom_calendar/widget/month_view_pager.h"

#include "custom_calendar/constants/calendar_constants.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/model/month_page_controller.h"
#include "custom_calendar/utils/date_util.h"
#include "custom_calendar/widget/month_view.h"

MonthViewPager::MonthViewPager(std::shared_ptr<CalendarConfiguration> configuration, CalendarLogic *logic,
                               QWidget *parent)
    : QWidget(parent)
    , m_configuration(std::move(configuration))
    , m_logic(logic)
    , m_pageController(m_configuration->monthController)
{
    const QList<DateModel> &months = m_configuration->monthList;
    const int start = m_logic ? pageHolding(months, m_logic->lastClickDateModel()) : 0;
    if (m_pageController) {
        m_pageController->attach();
        // Connected before the jumpToPage() below, so that a request raised by it is heard. Pages
        // out of range and the current page are ignored.
        connect(m_pageController, &MonthPageController::jumpRequested, this, [this](int page) {
            if (page >= 0 && page < m_configuration->monthList.size() && page != m_page)
                onPageChanged(page);
        });
    }
    // The page controller keeps the page a pager showed before; the pager
    // then moves to the month of the last click (today at first).
    const int resume = m_pageController ? m_pageController->page() : start;
    // An empty month list clamps to 0, which showPage() then rejects, so m_page stays -1 and there
    // is no current view.
    showPage(std::clamp(resume, 0, std::max(0, int(months.size()) - 1)));
    if (start != m_page && m_pageController)
        m_pageController->jumpToPage(start);
}

MonthViewPager::~MonthViewPager()
{
    if (m_pageController)
        m_pageController->detach();
}

int MonthViewPager::pageHolding(const QList<DateModel> &monthList, const DateModel &day)
{
    const QDate date = day.date();
    for (int i = 0; i < monthList.size(); ++i) {
        const QDate first = monthList[i].date();
        // The range starts at the entry's own date, so entries must be the first of their month: 1
        // February 2024 with 29 days covers up to 29 February and leaves out 1 March.
        if (date >= first && date < first.addDays(DateUtil::getMonthDaysCount(first.year(), first.month())))
            return i;
    }
    // Callers cannot tell this fallback from a day that really lies in the first month.
    return 0;
}

void MonthViewPager::showPage(int page)
{
    if (page < 0 || page >= m_configuration->monthList.size())
        return;
    // The old view is looked up by m_page, so it has to be hidden before m_page changes. On the
    // first call the key is -1 and finds nothing.
    if (MonthView *old = m_views.value(m_page))
        old->hide();
    m_page = page;
    if (m_pageController)
        m_pageController->setPage(page);
    MonthView *view = m_views.value(page);
    if (!view) {
        const DateModel &month = m_configuration->monthList[page];
        view = new MonthView(month.year, month.month, m_configuration, m_logic, this);
        m_views.insert(page, view);
    }
    // Set on each showing, because layOutViews() resizes only the current view while the others
    // just have their cells moved.
    view->setGeometry(QRect(QPoint(0, 0), view->sizeHint()));
    view->show();
}

void MonthViewPager::onPageChanged(int page)
{
    // The page must be a valid index: showPage() returns quietly on a bad one, but the month list
    // is indexed right after.
    showPage(page);
    const DateModel &month = m_configuration->monthList[page];
    // Listeners may add or remove listeners: walk a copy.
    const auto listeners = m_configuration->monthChangeListeners;
    for (const auto &[handle, listener] : listeners) {
        Q_UNUSED(handle)
        listener(month.year, month.month);
    }
    if (!m_logic)
        return;
    // Keep the selected day's day of the month when it has the same month
    // number, cut to the new month's length (no 29 February in a common year).
    int day = CalendarConstants::kDefaultDayOfMonth;
    const DateModel &selected = m_logic->selectDateModel();
    // The year is not compared. With 29 February 2024 selected, paging to February 2025 gives
    // min(29, 28) = 28. The selection itself stays as it was.
    if (selected.month == month.month)
        day = std::min(selected.day, DateUtil::getMonthDaysCount(month.year, month.month));
    m_logic->setLastClickDateModel(DateModel::fromDate(QDate(month.year, month.month, day)));
}

QSize MonthViewPager::sizeHint() const
{
    const int side = m_configuration->itemSize;
    const int rows = CalendarConstants::kRows;
    return {side * CalendarConstants::kColumns, side * rows + m_configuration->verticalSpacing * (rows - 1)};
}

void MonthViewPager::layOutViews()
{
    // Includes the hidden views, so their cells already have the new size when they are paged back
    // in.
    for (MonthView *view : std::as_const(m_views))
        view->layOutCells();
    setGeometry(QRect(pos(), sizeHint()));
    if (MonthView *view = currentView())
        view->setGeometry(QRect(QPoint(0, 0), view->sizeHint()));
}

void MonthViewPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (MonthView *view = currentView())
        view->setGeometry(QRect(QPoint(0, 0), view->sizeHint()));
}
