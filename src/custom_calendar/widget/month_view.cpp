/*
 * Builds and lays out the grid of day cells for one month. The days come from CacheData at once or
 * from a thread-pool job awaited by loadCells(); both paths end in setCells(), which makes one
 * ItemContainer per day. From then on m_items and m_containers run in parallel, index for index.
 * Signals from CalendarLogic drive markSelection(), which touches only cells whose state differs,
 * and rebuild(), which refreshes them all.
 */
#include "custom_calendar/widget/month_view.h"

#include "custom_calendar/constants/calendar_constants.h"
#include "custom_calendar/model/cache_data.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/utils/date_util.h"
#include "custom_calendar/widget/item_container.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

MonthView::MonthView(int year, int month, std::shared_ptr<CalendarConfiguration> configuration, CalendarLogic *logic,
                     QWidget *parent)
    : QWidget(parent)
    , m_year(year)
    , m_month(month)
    , m_configuration(std::move(configuration))
    , m_logic(logic)
{
    // With a cache hit, cellsReady is emitted inside this constructor, before a caller can connect
    // to it, so callers should look at items() first.
    const QList<DateModel> cached = CacheData::getInstance().cells(DateModel::of(year, month));
    if (!cached.isEmpty())
        setCells(cached);
    else
        loadCells();
    if (m_logic) {
        connect(m_logic, &CalendarLogic::selectDateModelChanged, this, &MonthView::markSelection);
        connect(m_logic, &CalendarLogic::changed, this, &MonthView::rebuild);
    }
}

QCoro::Task<> MonthView::loadCells()
{
    // The view may be deleted while the job runs. After the co_await no member may be touched
    // until this pointer has been checked.
    QPointer<MonthView> self(this);
    MonthGridRequest request;
    request.year = m_year;
    request.month = m_month;
    request.minSelectDate = m_configuration->minSelectDate.date();
    request.maxSelectDate = m_configuration->maxSelectDate.date();
    request.extraDataMap = m_configuration->extraDataMap;
    request.offset = m_configuration->offset;
    // The lunar conversion of 42 days stays off the UI loop.
    const QList<DateModel> cells = co_await QtConcurrent::run(
        QThreadPool::globalInstance(), [](MonthGridRequest r) { return DateUtil::initCalendarForMonthView(r); },
        request);
    if (!self)
        co_return;
    // Another view of the same month may have filled the cache meanwhile; its
    // cells are the same.
    CacheData::getInstance().put(DateModel::of(m_year, m_month), cells);
    // Set before setCells(), because cellsReady is emitted from there and its listeners may ask
    // for this flag.
    m_computedInBackground = true;
    setCells(cells);
}

void MonthView::setCells(const QList<DateModel> &cells)
{
    m_items = cells;
    // Read now rather than when loading began, so a selection made while the job ran is marked
    // too.
    const DateModel selected = m_logic ? m_logic->selectDateModel() : DateModel{};
    QPointer<MonthView> self(this);
    for (int i = 0; i < m_items.size(); ++i) {
        DateModel &day = m_items[i];
        day.isSelected = day == selected;
        auto *item = new ItemContainer(
            day, m_configuration, m_logic,
            [self] {
                if (self)
                    self->markSelection();
            },
            this);
        item->setPageMonth(m_year, m_month);
        m_containers.append(item);
    }
    layOutCells();
    // Children added to a parent that is already visible stay hidden until shown, which is the
    // case after a background load.
    for (ItemContainer *item : std::as_const(m_containers))
        item->show();
    Q_EMIT cellsReady();
}

void MonthView::layOutCells()
{
    const int side = m_configuration->itemSize;
    const int spacing = m_configuration->verticalSpacing;
    for (int i = 0; i < m_containers.size(); ++i) {
        // With side 40 and spacing 5, cell 9 falls in column 2 of row 1, at x = 80 and y = 45. The
        // spacing applies between rows only.
        m_containers[i]->setGeometry(i % CalendarConstants::kColumns * side,
                                     i / CalendarConstants::kColumns * (side + spacing), side, side);
    }
}

void MonthView::markSelection()
{
    if (!m_logic)
        return;
    const DateModel &selected = m_logic->selectDateModel();
    for (int i = 0; i < m_containers.size(); ++i) {
        const bool isSelected = m_items[i] == selected;
        // Both copies of the flag are compared, since ItemContainer::click() changes the
        // container's copy without touching m_items.
        if (m_items[i].isSelected == isSelected && m_containers[i]->dateModel().isSelected == isSelected)
            continue;
        m_items[i].isSelected = isSelected;
        m_containers[i]->refreshItem(isSelected);
    }
}

void MonthView::rebuild()
{
    const DateModel selected = m_logic ? m_logic->selectDateModel() : DateModel{};
    for (int i = 0; i < m_containers.size(); ++i) {
        m_items[i].isSelected = m_items[i] == selected;
        m_containers[i]->refreshItem(m_items[i].isSelected);
    }
}

ItemContainer *MonthView::containerOf(const DateModel &day) const
{
    // Gives null for a day outside the grid, and for every day while the cells are still loading.
    for (ItemContainer *c : m_containers) {
        if (c->dateModel() == day)
            return c;
    }
    return nullptr;
}

QSize MonthView::sizeHint() const
{
    const int side = m_configuration->itemSize;
    const int rows = CalendarConstants::kRows;
    // Six rows have five gaps: side 40 and spacing 5 give 280 by 265.
    return {side * CalendarConstants::kColumns, side * rows + m_configuration->verticalSpacing * (rows - 1)};
}
