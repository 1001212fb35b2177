/*
 * Shows visits grouped by day in a virtual grid, either the visits of all visitors as cards or
 * those of one visitor as a timeline. A UserFootprintLog holds the visits in one flat list, and
 * its day groups refer to them by index. When the log reports a change, refresh() passes the size
 * of each day to the grid, which calls back to fill its items and paint the day labels. Reaching
 * the end of the grid asks the log for more, and clicking a card opens the timeline of that
 * visitor.
 */
#include "page/widget/photog/user_footprint_dialog.h"

#include "controller/photog/user_footprint_log.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photog/footprint_items.h"
#include "platform/clock.h"
#include "widget/theme.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Space above the day label, its height and the space below it, 48 pixels together; the grid
// metrics and the heading painter must both use these.
constexpr int kLabelAbove = 20;
constexpr int kLabelHeight = 18;
constexpr int kLabelBelow = 10;

// The sections of the grid: the number of visits of each day.
QList<int> dayCounts(const UserFootprintLog *log)
{
    // Keeps the order of groupList(), as the grid's section numbers are later used as indexes into
    // it. Days with 3 and 5 visits give {3, 5}.
    QList<int> counts;
    counts.reserve(log->groupList().size());
    for (const FootprintDay &day : log->groupList())
        counts.append(int(day.visits.size()));
    return counts;
}

// Names a day after the time of its first visit, relative to the current clock.
QString labelOf(const UserFootprintLog *log, int section)
{
    const QList<FootprintDay> &days = log->groupList();
    // Returns no text for an unknown section or an empty day, where at() or first() would have
    // nothing to read.
    if (section < 0 || section >= days.size() || days.at(section).visits.isEmpty())
        return {};
    const qint64 at = log->printList().at(days.at(section).visits.first()).createTime;
    return FootprintText::dayLabel(at, Clock::instance().nowMs());
}

} // namespace

UserFootprintDialog::UserFootprintDialog(UserFootprintLog *log, QWidget *parent)
    : QWidget(parent)
    , m_log(log ? log : new UserFootprintLog(std::nullopt))
{
    // Takes over a log passed in by the caller as well as one made here, so either is deleted with
    // the dialog.
    m_log->setParent(this);
    setObjectName(QStringLiteral("userFootprintDialog"));
    setFixedSize(kWidth, kBodyHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const qreal ratio = ViewUtil::getPxRatio(this);
    m_grid = new VirtualGrid(
        [this](QWidget *parent) {
            auto *card = new FootprintCard(parent);
            connect(card, &FootprintCard::userClicked, this,
                    [](const User &user) { UserFootprintDetailDialog::open(user); });
            return card;
        },
        [this, ratio](QWidget *item, int section, int index, int) {
            // Two steps: the section picks the day, and the day's list gives the position in
            // printList(). For a day with visits {3, 4, 5}, index 1 shows record 4.
            const int at = m_log->groupList().at(section).visits.at(index);
            static_cast<FootprintCard *>(item)->setVisit(m_log->printList().at(at), ratio);
        },
        this);
    m_grid->setObjectName(QStringLiteral("footprintGrid"));
    m_grid->setMetricsFor([](int width) {
        VirtualGrid::Metrics m;
        m.columns = 2;
        m.cell = FootprintCard::kSize;
        m.hSpacing = kSpacing;
        m.vSpacing = kSpacing;
        // Centres the two columns by halving what the cards and the gap leave over: 45 spare
        // pixels give 22 on each side. A grid too narrow for both gets 0, not a negative margin.
        const int side = std::max(0, (width - 2 * FootprintCard::kSize.width() - kSpacing) / 2);
        m.padding = QMargins(side, 0, side, 0);
        m.headingHeight = kLabelAbove + kLabelHeight + kLabelBelow;
        m.bottomSpace = 20;
        return m;
    });
    m_grid->setHeadingPainter([this](QPainter &p, const QRect &rect, int section) {
        p.setFont(Theme::font(12, QFont::DemiBold));
        p.setPen(Theme::textMuted);
        // Uses the same constants as headingHeight, so the label starts 20 pixels down and keeps
        // 10 pixels clear above the cards.
        p.drawText(QRect(rect.left(), rect.top() + kLabelAbove, rect.width(), kLabelHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, labelOf(m_log, section));
    });
    connect(m_grid, &VirtualGrid::reachedEnd, this, [this] {
        // The end may be reached again while a page is still on its way; this avoids asking for it
        // twice.
        if (!m_log->isLoadingMore())
            m_log->loadMore();
    });
    column->addWidget(m_grid);
    // Connected before loadData(), so that no change it reports is missed.
    connect(m_log, &Controller::changed, this, &UserFootprintDialog::refresh);
    m_log->loadData();
}

void UserFootprintDialog::open()
{
    CommonDialog::open(
        new CommonDialog({.width = kWidth, .height = 700, .title = QStringLiteral("访客")}, new UserFootprintDialog));
}

void UserFootprintDialog::refresh()
{
    m_grid->setSections(dayCounts(m_log));
}

UserFootprintDetailDialog::UserFootprintDetailDialog(const User &user, QWidget *parent)
    : QWidget(parent)
    , m_user(user)
    , m_log(new UserFootprintLog(user.id, this))
    , m_ring(new ProgressRing(this, 36, 4))
    , m_empty(Theme::label(QStringLiteral("暂无足迹"), {.color = Theme::textMuted, .align = Qt::AlignCenter}, this))
{
    setObjectName(QStringLiteral("userFootprintDetailDialog"));
    setFixedSize(kWidth, kBodyHeight);
    m_grid = new VirtualGrid([](QWidget *parent) { return new FootprintTile(parent); },
                             [this](QWidget *item, int section, int index, int flat) {
                                 // As with the cards, index counts within the day and leads to the
                                 // record in printList(). flat counts across all days, so the line
                                 // begins at the very first visit and ends at the last one loaded,
                                 // not at each day.
                                 const int at = m_log->groupList().at(section).visits.at(index);
                                 static_cast<FootprintTile *>(item)->setVisit(m_log->printList().at(at), flat == 0,
                                                                              flat == m_grid->itemCount() - 1);
                             },
                             this);
    m_grid->setObjectName(QStringLiteral("footprintTimeline"));
    m_grid->setMetricsFor([](int width) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.cell = FootprintTile::kSize;
        // The label column and its gap take 136 pixels; what the tile leaves of the remaining
        // width is halved. At a width of 600, the tile is centred in 464 pixels.
        const int side = std::max(0, (width - kLabelColumn - 16 - FootprintTile::kSize.width()) / 2);
        m.padding = QMargins(side, 10, side, 0);
        m.headingWidth = kLabelColumn + 16;
        m.sectionGap = 0;
        m.bottomSpace = 20;
        return m;
    });
    m_grid->setHeadingPainter([this](QPainter &p, const QRect &rect, int section) {
        p.setFont(Theme::font(12));
        p.setPen(Theme::textMuted);
        // Right-aligned within the 120-pixel column, which leaves the other 16 pixels of
        // headingWidth as a gap before the timeline.
        p.drawText(QRect(rect.left(), rect.top() + 24, kLabelColumn, 20), Qt::AlignRight | Qt::AlignVCenter,
                   labelOf(m_log, section));
    });
    connect(m_grid, &VirtualGrid::reachedEnd, this, [this] {
        if (!m_log->isLoadingMore())
            m_log->loadMore();
    });
    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *ringHolder = new QWidget(this);
    auto *ringColumn = new QVBoxLayout(ringHolder);
    ringColumn->addWidget(m_ring, 0, Qt::AlignCenter);
    // The order of these three calls sets the page numbers used in refresh(): 0 the ring, 1 the
    // empty text, 2 the grid.
    stack->addWidget(ringHolder);
    stack->addWidget(m_empty);
    stack->addWidget(m_grid);
    connect(m_log, &Controller::changed, this, &UserFootprintDetailDialog::refresh);
    // Chooses a page from the log's present state, without waiting for its first change signal.
    refresh();
    m_log->loadData();
}

void UserFootprintDetailDialog::open(const User &user)
{
    CommonDialog::open(
        new CommonDialog({.width = kWidth, .height = 700, .title = user.nickname + QStringLiteral("的访问足迹")},
                         new UserFootprintDetailDialog(user)));
}

bool UserFootprintDetailDialog::showsEmpty() const
{
    // isVisible() also depends on the parents, so this is false until the dialog itself is on
    // screen, whatever page is current.
    return m_empty->isVisible();
}

bool UserFootprintDetailDialog::showsRing() const
{
    return m_ring->isVisible();
}

void UserFootprintDetailDialog::refresh()
{
    // The cast holds because the constructor installs a QStackedLayout as this widget's layout.
    auto *stack = static_cast<QStackedLayout *>(layout());
    // Tested before the empty list, otherwise a log that is still loading would show "暂无足迹".
    if (m_log->isLoading()) {
        stack->setCurrentIndex(0);
        return;
    }
    if (m_log->printList().isEmpty()) {
        stack->setCurrentIndex(1);
        return;
    }
    stack->setCurrentIndex(2);
    m_grid->setSections(dayCounts(m_log));
    // The visit that was last before this page no longer ends the line.
    m_grid->rebind();
}
