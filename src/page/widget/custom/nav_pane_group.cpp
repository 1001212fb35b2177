/*
 * Stacks a header entry over a section of children and keeps the children's visibility, the
 * chevron and the header's selection mark in step with m_expanded. A header press folds or unfolds
 * first and then, if the header has an index, reports it to the enclosing pane. The mark is
 * computed from the pane's selected index, so it is refreshed on a fold change and whenever the
 * pane applies its selection.
 */
#include "page/widget/custom/nav_pane_group.h"

#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/nav_pane_column.h"
#include "page/widget/custom/navigation_pane.h"

#include <QVBoxLayout>

PaneExpander::PaneExpander(KitIcon icon, const QString &title, int index, QWidget *parent)
    : QWidget(parent)
    , m_header(new PaneItem(index, std::move(icon), title, this))
    , m_children(new PaneSection(this))
    , m_headerIndex(index)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_children);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setTrailingGlyph(KitGlyphs::chevron(KitGlyphs::Direction::Down));
    m_header->setAction([this] {
        toggle();
        // The pane may be rebuilt by the owner's answer; nothing of this runs after it.
        if (m_headerIndex >= 0)
            if (NavigationPane *pane = NavigationPane::of(this))
                pane->entryActivated(m_headerIndex);
    });
    // Must match the initial m_expanded of false: setExpanded(false) on a new group returns early
    // and would not hide them.
    m_children->hide();
}

void PaneExpander::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_children->setVisible(expanded);
    m_header->setTrailingGlyph(KitGlyphs::chevron(expanded ? KitGlyphs::Direction::Up : KitGlyphs::Direction::Down));
    m_header->setAccessibleDescription(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
    syncFromPane();
    Q_EMIT expandedChanged(expanded);
}

bool PaneExpander::holdsIndex(int index) const
{
    // Never-selected entries carry -1, so without this check a pane with nothing selected (-1)
    // would match them.
    if (index < 0)
        return false;
    const auto entries = m_children->findChildren<PaneEntry *>();
    return std::any_of(entries.begin(), entries.end(), [index](const PaneEntry *e) { return e->index() == index; });
}

void PaneExpander::syncFromPane()
{
    NavigationPane *pane = NavigationPane::of(this);
    m_header->setHoldsSelection(!m_expanded && pane && holdsIndex(pane->selectedIndex()));
}
