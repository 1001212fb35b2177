/*
 * Shows a project's log on a stack of three pages: a progress ring, a notice for an empty log and
 * a scrolling timeline. The controller loads and holds the entries; its changed signal makes the
 * dialog append what it does not show yet and then pick the page. Entries already shown are not
 * rebuilt, so the code relies on the controller's list growing at its end. Reaching the bottom of
 * the scroll area asks the controller for more.
 */
#include "page/widget/project/project_log_dialog.h"

#include "controller/project/project_log_controller.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/navigator.h"
#include "utils/date_format_util.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These are indexes into the stack, so they must match the order in which the constructor adds the
// pages: ring, notice, scroll area.
enum Page
{
    Loading = 0,
    Empty = 1,
    List = 2
};

const QStringList kTimeFormat{QStringLiteral("yyyy"), QStringLiteral("-"),  QStringLiteral("mm"),
                              QStringLiteral("-"),    QStringLiteral("dd"), QStringLiteral(" "),
                              QStringLiteral("HH"),   QStringLiteral(":"),  QStringLiteral("nn")};

QColor white(qreal alpha)
{
    // The shade is the theme's primary text colour; just the alpha is replaced.
    QColor c = Theme::textPrimary;
    c.setAlphaF(alpha);
    return c;
}

// One entry: a dot on the timeline's line, the title, the time and the detail.
class LogEntry final : public QWidget
{
public:
    LogEntry(const ProjectLog &log, bool first, bool last)
        : m_first(first)
        , m_last(last)
    {
        auto *column = new QVBoxLayout(this);
        // The left margin of 28 clears the dot, which spans x 3 to 13. The gap of 16 below the
        // text lies inside the widget, so the line can be painted through it.
        column->setContentsMargins(28, 0, 0, 16);
        column->setSpacing(4);
        column->addWidget(Theme::label(
            log.title, {.px = 18, .color = first ? white(1) : white(0.6), .weight = QFont::Medium, .wrap = true}));
        column->addWidget(Theme::label(DateFormatUtil::formatSimple(log.createTime, kTimeFormat),
                                       {.px = 12, .color = first ? white(1) : white(0.5), .wrap = true}));
        column->addWidget(Theme::label(log.detail, {.px = 13, .color = first ? white(0.8) : white(0.5), .wrap = true}));
    }

    void setLast(bool last)
    {
        m_last = last;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF dot(8, 12);
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
        // The halves of the line go first so that the dot covers their ends. A middle entry draws
        // 0 to 12 and 12 to its height, and with no spacing in the timeline the halves of
        // neighbours meet. A sole entry draws the dot alone.
        if (!m_last)
            p.drawLine(QPointF(dot.x(), dot.y()), QPointF(dot.x(), height()));
        if (!m_first)
            p.drawLine(QPointF(dot.x(), 0), dot);
        p.setPen(Qt::NoPen);
        p.setBrush(m_first ? QColor(Qt::white) : QColor(0x88, 0x88, 0x88));
        p.drawEllipse(dot, 5, 5);
    }

private:
    bool m_first;
    bool m_last;
};

} // namespace

ProjectLogDialog::ProjectLogDialog(qint64 projectId, QWidget *parent)
    : ContentDialog(parent)
    , m_controller(new ProjectLogController(this, projectId))
    , m_stack(new QStackedWidget)
    , m_scroll(new QScrollArea)
    , m_timeline(nullptr)
{
    setObjectName(QStringLiteral("projectLogDialog"));
    setTitle(QStringLiteral("项目日志"));
    setMaxSize(QSize(600, 600));
    m_stack->setFixedHeight(kBodyHeight);
    m_stack->setMinimumWidth(480);

    auto *ring = new QWidget;
    auto *ringColumn = new QVBoxLayout(ring);
    ringColumn->addWidget(new ProgressRing(ring), 0, Qt::AlignCenter);
    m_stack->addWidget(ring);

    QLabel *empty =
        Theme::label(QStringLiteral("暂无日志"), {.color = Theme::textMuted, .wrap = true, .align = Qt::AlignCenter});
    empty->setObjectName(QStringLiteral("emptyLogs"));
    m_stack->addWidget(empty);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    m_timeline = new QVBoxLayout(list);
    m_timeline->setContentsMargins(4, 8, 12, 8);
    m_timeline->setSpacing(0);
    // This stretch stays the last item and keeps a short log at the top; entries are inserted
    // before it.
    m_timeline->addStretch(1);
    m_scroll->setWidget(list);
    m_stack->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ProjectLogDialog::onScrolled);
    // The maximum can move while the value stays, for instance from 400 down to 300 with the view
    // at 300. That reaches the bottom without valueChanged, so the check runs here too.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { onScrolled(m_scroll->verticalScrollBar()->value()); });

    setBody(m_stack);
    connect(m_controller, &Controller::changed, this, [this] {
        appendEntries();
        showState();
    });
    showState();
    // Loading starts after the connection above, so its first change is not missed.
    m_controller->loadFirst();
}

void ProjectLogDialog::open(qint64 projectId)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return;
    DialogOptions options;
    options.barrierDismissible = true;
    nav->showDialog(new MyDragToMoveArea(new ProjectLogDialog(projectId)), options);
}

void ProjectLogDialog::onScrolled(int value)
{
    // With a maximum of 800, a value of 799 does nothing and 800 asks. The loading tests keep
    // repeated scroll signals from starting a second request.
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // The bottom edge asks for more; the top never does.
    if (!isLoading() && !isLoadingMore() && value > 0 && value >= bar->maximum())
        loadMore();
}

QCoro::Task<> ProjectLogDialog::loadMore()
{
    return m_controller->loadMore();
}

const QList<ProjectLog> &ProjectLogDialog::logs() const
{
    return m_controller->logs();
}

bool ProjectLogDialog::isLoading() const
{
    return m_controller->isLoading();
}

bool ProjectLogDialog::isLoadingMore() const
{
    return m_controller->isLoadingMore();
}

void ProjectLogDialog::appendEntries()
{
    const QList<ProjectLog> &logs = m_controller->logs();
    // A change that brought no entries, such as a new loading state, ends here.
    if (m_shown >= logs.size())
        return;
    const bool hadEntries = m_shown > 0;
    // The line below the former last entry now goes on.
    if (m_lastEntry)
        static_cast<LogEntry *>(m_lastEntry.data())->setLast(false);
    // With 50 entries shown and 100 held, this runs from 50 to 99: entry 49 has just lost its end
    // mark and 99 gets it. The highlight of the first entry is given in the first batch alone.
    for (qsizetype i = m_shown; i < logs.size(); ++i) {
        const bool first = !hadEntries && i == m_shown;
        const bool last = i == logs.size() - 1;
        auto *entry = new LogEntry(logs.at(i), first, last);
        m_timeline->insertWidget(m_timeline->count() - 1, entry);
        // Kept as a plain QWidget because LogEntry is local to this source; the cast above holds
        // as long as nothing but a LogEntry is stored here.
        m_lastEntry = entry;
    }
    m_shown = logs.size();
}

void ProjectLogDialog::showState()
{
    // Loading is tested first, so an empty list is not reported before the first answer. Loading a
    // further page has its own flag and leaves the timeline visible.
    m_stack->setCurrentIndex(isLoading() ? Loading : logs().isEmpty() ? Empty : List);
}
