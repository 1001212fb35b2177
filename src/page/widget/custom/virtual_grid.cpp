/*
 * Lays out sections of equal cells by arithmetic alone and gives widgets only to the rows that
 * fall in the band TileBand::of() returns. relayout() turns the section counts, the metrics and
 * the top widget's height into one block per section and a scroll range; place() then matches
 * those blocks with the scroll position and hands widgets out. Whatever changes the counts, the
 * metrics or the width must therefore run relayout() before place(), while a plain scroll needs
 * place() alone. Blocks and rectangles are in content coordinates, and the scroll value is
 * subtracted only when a widget is placed or a heading painted.
 */
#include "page/widget/custom/virtual_grid.h"

#include "page/widget/custom/tile_recycler.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

VirtualGrid::VirtualGrid(Factory make, Binder bind, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_make(std::move(make))
    , m_bind(std::move(bind))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(48);
    // A list that fits has the range 0 to 0, where the value equals the maximum at once; the test
    // for a value above 0 keeps that from counting as the end.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A range that shrinks under the position during a relayout is no scroll to the end.
        if (!m_relayingOut && value > 0 && value == verticalScrollBar()->maximum())
            Q_EMIT reachedEnd();
    });
}

VirtualGrid::~VirtualGrid() = default;

void VirtualGrid::setMetricsFor(MetricsFor metricsFor)
{
    m_metricsFor = std::move(metricsFor);
    relayout();
    place();
}

void VirtualGrid::setTopWidget(QWidget *widget)
{
    if (m_top)
        m_top->removeEventFilter(this);
    m_top = widget;
    if (widget) {
        widget->setParent(viewport());
        widget->installEventFilter(this);
        // Changing a widget's parent hides it, so it has to be shown again.
        widget->show();
    }
    relayout();
    place();
}

void VirtualGrid::setSections(QList<int> counts)
{
    m_counts = std::move(counts);
    relayout();
    // Widgets that showed items beyond the new end are handed back.
    place();
    viewport()->update();
}

void VirtualGrid::rebind()
{
    // Each widget keeps its place; only its flat index is turned back into section and index. An
    // empty section has an empty range and so never matches.
    for (auto it = m_placed.cbegin(); it != m_placed.cend(); ++it) {
        const int flat = it.value();
        for (int s = 0; s < m_blocks.size(); ++s) {
            const Block &b = m_blocks.at(s);
            if (flat >= b.first && flat < b.first + b.count) {
                m_bind(it.key(), s, flat - b.first, flat);
                break;
            }
        }
    }
    viewport()->update();
}

int VirtualGrid::topHeight() const
{
    if (!m_top)
        return 0;
    // The height may depend on the width, which is one reason a resize has to run relayout() and
    // not just place().
    const int w = viewport()->width();
    return m_top->hasHeightForWidth() ? m_top->heightForWidth(w) : m_top->sizeHint().height();
}

int VirtualGrid::itemsLeft() const
{
    return m_metrics.padding.left() + m_metrics.headingWidth;
}

void VirtualGrid::relayout()
{
    if (m_metricsFor)
        m_metrics = m_metricsFor(viewport()->width());
    const Metrics &m = m_metrics;
    const int columns = std::max(1, m.columns);
    const int pitch = m.cell.height() + m.vSpacing;

    m_blocks.clear();
    m_blocks.reserve(m_counts.size());
    int y = topHeight() + m.padding.top();
    int first = 0;
    for (int s = 0; s < m_counts.size(); ++s) {
        Block b;
        b.first = first;
        b.count = std::max(0, m_counts.at(s));
        b.top = y;
        // With a heading column the items start level with the heading; otherwise they start below
        // it.
        b.itemsTop = y + (m.headingWidth > 0 ? 0 : m.headingHeight);
        // Rounded up, so a part-filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
        // rows.
        b.rows = (b.count + columns - 1) / columns;
        // The spacing after the last row is taken off: 3 rows of 100 with a spacing of 10 are 3 *
        // 110 - 10 = 320 high. An empty section would come out negative, hence the floor of 0.
        b.bottom = b.itemsTop + std::max(0, b.rows * pitch - m.vSpacing);
        m_blocks.append(b);
        first += b.count;
        y = b.bottom + (s + 1 < m_counts.size() ? m.sectionGap : 0);
    }
    m_total = first;
    m_contentHeight = y + m.padding.bottom() + m.bottomSpace;

    QScrollBar *bar = verticalScrollBar();
    // Blocks and heights must be complete by now: a range that cuts the current value makes the
    // scroll area call scrollContentsBy(), and with it place(), from inside setRange().
    m_relayingOut = true;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    m_relayingOut = false;
}

QWidget *VirtualGrid::takeItem()
{
    // A spare is still hidden and shows its former item; place() sets its geometry, binds it and
    // shows it.
    if (!m_spare.isEmpty())
        return m_spare.takeLast();
    QWidget *item = m_make(viewport());
    m_all.append(item);
    return item;
}

void VirtualGrid::place()
{
    const int scroll = verticalScrollBar()->value();
    if (m_top) {
        m_top->setGeometry(0, -scroll, viewport()->width(), topHeight());
    }
    const auto [top, bottom] = TileBand::of(*this);
    const Metrics &m = m_metrics;
    const int columns = std::max(1, m.columns);
    // At least 1, because the row numbers below are divided by it.
    const int pitch = std::max(1, m.cell.height() + m.vSpacing);

    struct Wanted
    {
        int section;
        int index;
        int flat;
    };
    QList<Wanted> wanted;
    for (int s = 0; s < m_blocks.size(); ++s) {
        const Block &b = m_blocks.at(s);
        if (b.rows == 0 || b.bottom < top || b.itemsTop > bottom)
            continue;
        // The clamp handles a band that starts above the section or ends below it. With items from
        // 200, a pitch of 110, 3 rows and a band from 350 to 700, the first row is 150 / 110 = 1
        // and the last is 500 / 110 = 4, cut to 2.
        const int firstRow = std::clamp((top - b.itemsTop) / pitch, 0, b.rows - 1);
        const int lastRow = std::clamp((bottom - b.itemsTop) / pitch, 0, b.rows - 1);
        for (int r = firstRow; r <= lastRow; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int i = r * columns + c;
                if (i >= b.count)
                    break;
                wanted.append({s, i, b.first + i});
            }
        }
    }

    // An item already on screen keeps its widget (its hover and picture stay).
    QHash<int, QWidget *> byFlat;
    for (auto it = m_placed.cbegin(); it != m_placed.cend(); ++it)
        byFlat.insert(it.value(), it.key());
    QHash<QWidget *, int> placed;
    for (const Wanted &w : std::as_const(wanted)) {
        // Taking the entry out leaves in byFlat just the widgets whose items are no longer wanted.
        if (QWidget *kept = byFlat.take(w.flat))
            placed.insert(kept, w.flat);
    }
    // These become spares before new items are served, so a row scrolling in can reuse the widgets
    // of a row scrolling out in the same call.
    for (QWidget *gone : std::as_const(byFlat)) {
        gone->hide();
        m_spare.append(gone);
    }
    for (const Wanted &w : std::as_const(wanted)) {
        QWidget *item = nullptr;
        for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
            if (it.value() == w.flat) {
                item = it.key();
                break;
            }
        }
        if (!item) {
            item = takeItem();
            placed.insert(item, w.flat);
        }
        item->setGeometry(itemRect(w.flat).translated(0, -scroll));
        // Kept widgets are bound again too, so the binder runs for every wanted item on each
        // scroll and should be cheap when nothing changed.
        m_bind(item, w.section, w.index, w.flat);
        item->show();
    }
    // Replaced only at the end: a binder that asks for itemAt() or flatIndexOf() during the loop
    // still gets the previous placement.
    m_placed = placed;
}

QRect VirtualGrid::itemRect(int flat) const
{
    const Metrics &m = m_metrics;
    const int columns = std::max(1, m.columns);
    for (const Block &b : m_blocks) {
        if (flat < b.first || flat >= b.first + b.count)
            continue;
        // Flat index 11 in a section that starts at 7 is its item 4, which with 3 columns is row
        // 1, column 1.
        const int i = flat - b.first;
        const int row = i / columns;
        const int col = i % columns;
        return {itemsLeft() + col * (m.cell.width() + m.hSpacing), b.itemsTop + row * (m.cell.height() + m.vSpacing),
                m.cell.width(), m.cell.height()};
    }
    return {};
}

QRect VirtualGrid::headingRect(int section) const
{
    if (section < 0 || section >= m_blocks.size())
        return {};
    const Block &b = m_blocks.at(section);
    // An empty section has no height here, so 1 pixel is kept for its heading rectangle.
    if (m_metrics.headingWidth > 0)
        return {m_metrics.padding.left(), b.top, m_metrics.headingWidth, std::max(b.bottom - b.top, 1)};
    return {m_metrics.padding.left(), b.top, viewport()->width() - m_metrics.padding.left() - m_metrics.padding.right(),
            m_metrics.headingHeight};
}

QList<QWidget *> VirtualGrid::items() const
{
    QList<QWidget *> out = m_placed.keys();
    // The hash has no order of its own, so the widgets are sorted by the item they show.
    std::sort(out.begin(), out.end(), [this](QWidget *a, QWidget *b) { return m_placed[a] < m_placed[b]; });
    return out;
}

QWidget *VirtualGrid::itemAt(int flat) const
{
    for (auto it = m_placed.cbegin(); it != m_placed.cend(); ++it) {
        if (it.value() == flat)
            return it.key();
    }
    return nullptr;
}

void VirtualGrid::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void VirtualGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    place();
}

void VirtualGrid::scrollContentsBy(int, int)
{
    // The distances are ignored because place() works from the absolute scroll value.
    place();
    viewport()->update();
}

bool VirtualGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The top widget's content changed its height: the grid moves with it.
    if (watched == m_top && event->type() == QEvent::LayoutRequest) {
        relayout();
        place();
        viewport()->update();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void VirtualGrid::paintEvent(QPaintEvent *event)
{
    if (!m_paintHeading)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::TextAntialiasing);
    const int scroll = verticalScrollBar()->value();
    // The exposed area is moved into content coordinates to compare with headingRect(); the
    // heading is moved back for painting.
    const QRect exposed = event->rect().translated(0, scroll);
    for (int s = 0; s < m_blocks.size(); ++s) {
        const QRect heading = headingRect(s);
        if (heading.intersects(exposed))
            m_paintHeading(p, heading.translated(0, -scroll), s);
    }
}
