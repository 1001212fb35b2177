/*
 * Turns the controller's groups into block geometry, binds recycled cards to the rows near the
 * viewport, and paints the month headers and the end text itself. relayout computes the blocks and
 * the scroll range that placeCards reads, so after a change of list, columns or size it has to run
 * first; plain scrolling needs placeCards alone. Geometry is kept in content coordinates, and the
 * scroll value is subtracted on the way to the viewport. Further pages are requested from three
 * places: the scroll handler, the retry button and fillIfShort, which sync queues.
 */
#include "page/widget/project/project_grid_view.h"

#include "controller/project/project_list_controller.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/project/project_item.h"
#include "widget/theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinCardWidth = 80;
constexpr int kRingSize = 32;
const QString kMoreFailed = QStringLiteral("加载失败，点击重试");
} // namespace

ProjectGridView::ProjectGridView(ProjectListController *controller, QString endText, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_controller(controller)
    , m_endText(std::move(endText))
    , m_cards([this] { return makeCard(); })
    , m_ring(new ProgressRing(viewport(), kRingSize, 4))
    , m_retry(new TextButton(kMoreFailed, TextButton::Tone::Accent, viewport()))
{
    setObjectName(QStringLiteral("projectGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(48);
    m_ring->hide();
    m_retry->setObjectName(QStringLiteral("loadMoreRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->hide();
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        // A further click while a page is on its way must not start a second request.
        if (m_controller && !m_controller->isLoadingMore())
            m_controller->loadMore();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A range that shrinks under the scroll position is no scroll to the end.
        if (m_controller && !m_relayingOut)
            m_controller->onScroll(value, verticalScrollBar()->maximum());
    });
    // Shows what the controller already holds, without waiting for its next change.
    sync();
}

ProjectGridView::~ProjectGridView() = default;

void ProjectGridView::setColumns(int columns)
{
    // relayout divides by the column count, so anything below 1 is raised to 1.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    relayout();
    placeCards();
}

void ProjectGridView::sync()
{
    // The controller's counter differs from the one seen last only after a reload has landed; a
    // page that was merely appended leaves it alone, and the scroll position is kept.
    if (m_controller && m_controller->landedReloads() != m_seenReloads) {
        // A new first page (another filter, a search, a refresh): back to the top.
        m_seenReloads = m_controller->landedReloads();
        verticalScrollBar()->setValue(0);
        relayout();
    } else {
        relayout();
    }
    placeCards();
    viewport()->update();
    // A page that does not fill the screen cannot be scrolled to its end.
    QMetaObject::invokeMethod(this, &ProjectGridView::fillIfShort, Qt::QueuedConnection);
}

// When everything fits, the scroll bar's maximum is 0 and no scroll signal can ask for the next
// page, so it is requested here. If that page leads to another sync, the check repeats until the
// content overflows or nothing more is to come. A hidden grid requests nothing, and an empty list
// is left alone.
void ProjectGridView::fillIfShort()
{
    if (!m_controller || !isVisible())
        return;
    // After a failed page only the user asks again.
    if (m_controller->hasMore() && !m_controller->isLoadingMore() && !m_controller->isMoreFailed() &&
        !m_controller->projectList().isEmpty() && verticalScrollBar()->maximum() == 0)
        m_controller->loadMore();
}

void ProjectGridView::relayout()
{
    const int width = viewport()->width();
    // What is left for the cards after both side paddings and the gaps between columns; three
    // columns have two gaps. A very narrow viewport gives 0 instead of a negative width.
    const int available = std::max(0, width - 2 * kSidePadding - (m_columns - 1) * ProjectGrid::kSpacing);
    const int cardWidth = std::max(kMinCardWidth, available / m_columns);
    m_cardSize = QSize(cardWidth, int(std::round(cardWidth / ProjectGrid::kCardAspect)));

    m_blocks.clear();
    int y = kTopPadding;
    if (m_controller) {
        const QList<ProjectGroup> &groups = m_controller->groupList();
        m_blocks.reserve(groups.size());
        for (const ProjectGroup &group : groups) {
            Block block;
            block.top = y;
            block.cardsTop = y + kHeaderHeight;
            // Rounds up so that a short last row counts: 7 projects in 3 columns give (7 + 2) / 3
            // = 3 rows, and an empty group gives 0.
            block.rows = int((group.rows.size() + m_columns - 1) / m_columns);
            // Gaps lie only between rows, so 3 rows have 2 of them; without rows the block ends
            // where its cards would start.
            block.bottom =
                block.cardsTop + block.rows * m_cardSize.height() + std::max(0, block.rows - 1) * ProjectGrid::kSpacing;
            m_blocks.append(block);
            y = block.bottom + kGroupGap;
        }
    }
    // The footer follows the gap after the last group, or the top padding directly when there are
    // no groups.
    m_footerTop = y;
    m_contentHeight = y + kFooterHeight;
    QScrollBar *bar = verticalScrollBar();
    // setRange clamps the scroll value and may signal a change, which the flag keeps from being
    // passed to onScroll. The same change can reach placeCards through scrollContentsBy, so
    // blocks, card size and footer position have to be final before this point.
    m_relayingOut = true;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    m_relayingOut = false;
}

// Called by the recycler when it needs another widget. The connections are made once per widget
// and outlast its projects, so they rely on the id or project the signal carries.
ProjectItem *ProjectGridView::makeCard()
{
    auto *card = new ProjectItem(viewport());
    connect(card, &ProjectItem::openRequested, this, &ProjectGridView::projectOpenRequested);
    connect(card, &ProjectItem::unlocked, this, [this](qint64 id) {
        if (m_controller)
            m_controller->markUnlocked(id);
    });
    return card;
}

void ProjectGridView::placeCards()
{
    const int scroll = verticalScrollBar()->value();
    const auto [top, bottom] = TileBand::of(*this);
    const int pitch = m_cardSize.height() + ProjectGrid::kSpacing;

    QList<TileRecycler<ProjectItem>::Slot> wanted;
    if (m_controller) {
        const QList<ProjectGroup> &groups = m_controller->groupList();
        // The blocks can be older than the groups: sync resets the scroll value before relayout,
        // and that may already bring us here. Hence both sizes bound the loop, and the index is
        // checked against the rows below.
        for (int g = 0; g < m_blocks.size() && g < groups.size(); ++g) {
            const Block &block = m_blocks.at(g);
            // The test starts at cardsTop because the header is painted and needs no widget. A
            // group without rows must be skipped, as clamp would otherwise get an upper bound of
            // -1.
            if (block.bottom < top || block.cardsTop > bottom || block.rows == 0)
                continue;
            // Row r starts at r * pitch below cardsTop. With a pitch of 200 and the band starting
            // 450 below cardsTop, the first row is 2; a band that starts above the cards gives a
            // negative offset, clamped to row 0.
            const int firstRow = std::clamp((top - block.cardsTop) / pitch, 0, block.rows - 1);
            const int lastRow = std::clamp((bottom - block.cardsTop) / pitch, 0, block.rows - 1);
            const QList<qsizetype> &rows = groups.at(g).rows;
            for (int r = firstRow; r <= lastRow; ++r) {
                for (int c = 0; c < m_columns; ++c) {
                    // The position within the group: row 2, column 1 of three columns is 7. The
                    // last row may be short, so the loop stops at the end of the rows.
                    const qsizetype i = qsizetype(r) * m_columns + c;
                    if (i >= rows.size())
                        break;
                    const QRect rect(kSidePadding + c * (m_cardSize.width() + ProjectGrid::kSpacing),
                                     block.cardsTop + r * pitch - scroll, m_cardSize.width(), m_cardSize.height());
                    // A group's rows hold indexes into the flat project list. The project's id
                    // goes into the slot as well, so a card can be matched to its project even
                    // when the index has moved.
                    const int row = int(rows.at(i));
                    wanted.append({m_controller->projectList().at(row).id, row, rect});
                }
            }
        }
    }
    // A card that already shows a project keeps it (its hover and cover stay).
    m_cards.place(wanted, [this](ProjectItem *card, const TileRecycler<ProjectItem>::Slot &slot) {
        // Slots are added only under the controller check above, so the pointer is not tested
        // again.
        card->setProject(m_controller->projectList().at(slot.index));
    });

    const bool footerOnScreen = m_footerTop < scroll + viewport()->height() && m_footerTop + kFooterHeight > scroll;
    // An empty list shows no ring, no retry and no end text. Ring and retry exclude each other,
    // since footerShowsRing is false after a failed page.
    const bool ring = footerShowsRing() && !m_blocks.isEmpty();
    m_ring->setVisible(ring && footerOnScreen);
    m_ring->move((viewport()->width() - kRingSize) / 2, m_footerTop - scroll + (kFooterHeight - kRingSize) / 2);
    const bool retry = m_controller && m_controller->isMoreFailed() && !m_blocks.isEmpty();
    m_retry->setVisible(retry && footerOnScreen);
    const QSize retrySize = m_retry->sizeHint();
    m_retry->setGeometry((viewport()->width() - retrySize.width()) / 2,
                         m_footerTop - scroll + (kFooterHeight - retrySize.height()) / 2, retrySize.width(),
                         retrySize.height());
}

// Replaces the base class's way of scrolling: the cards are placed anew from the current scroll
// value, and the viewport is repaired as a whole because headers and end text are painted on it.
void ProjectGridView::scrollContentsBy(int, int)
{
    placeCards();
    viewport()->update();
}

void ProjectGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    placeCards();
}

void ProjectGridView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::TextAntialiasing);
    const int scroll = verticalScrollBar()->value();
    // Moved into content coordinates to match headerRect; the footer further down is compared in
    // viewport coordinates instead.
    const QRect exposed = event->rect().translated(0, scroll);
    if (m_controller) {
        const QFont monthFont = Theme::font(28, QFont::DemiBold);
        const QFont yearFont = Theme::font(14);
        const QFontMetrics monthMetrics(monthFont);
        const QList<ProjectGroup> &groups = m_controller->groupList();
        for (int g = 0; g < m_blocks.size() && g < groups.size(); ++g) {
            const QRect header = headerRect(g);
            if (!header.intersects(exposed))
                continue;
            // The month large, the year small and dimmed, on one baseline.
            const QStringList parts = groups.at(g).key.split(QLatin1Char('-'));
            const int baseline = header.top() + 44 - scroll;
            p.setFont(monthFont);
            p.setPen(Theme::textPrimary);
            // value() returns an empty string for a missing part, so a key without a dash draws
            // just its first part.
            const QString month = parts.value(0);
            p.drawText(QPoint(kSidePadding, baseline), month);
            p.setFont(yearFont);
            p.setPen(Theme::textMuted);
            p.drawText(QPoint(kSidePadding + monthMetrics.horizontalAdvance(month) + 6, baseline), parts.value(1));
        }
    }
    if (!footerShowsRing() && !(m_controller && m_controller->isMoreFailed()) && !m_blocks.isEmpty()) {
        const QRect footer(0, m_footerTop - scroll, viewport()->width(), kFooterHeight);
        if (footer.intersects(event->rect())) {
            p.setFont(Theme::font(13));
            p.setPen(Theme::textMuted);
            p.drawText(footer, Qt::AlignCenter, m_endText);
        }
    }
}

QList<ProjectItem *> ProjectGridView::cards() const
{
    return m_cards.placed();
}

ProjectItem *ProjectGridView::cardFor(qint64 id) const
{
    return m_cards.tileFor(id);
}

// True as long as further pages are expected, not only while one is loading.
bool ProjectGridView::footerShowsRing() const
{
    return m_controller && m_controller->hasMore() && !m_controller->isMoreFailed();
}

// A failed page is tested first, and the empty string stands for the ring. Unlike the painting,
// this does not look at whether there are any groups.
QString ProjectGridView::footerText() const
{
    if (m_controller && m_controller->isMoreFailed())
        return kMoreFailed;
    return footerShowsRing() ? QString() : m_endText;
}

// An index out of range yields a null rectangle, which intersects nothing.
QRect ProjectGridView::headerRect(int group) const
{
    if (group < 0 || group >= m_blocks.size())
        return {};
    return QRect(0, m_blocks.at(group).top, viewport()->width(), kHeaderHeight);
}

void ProjectGridView::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
