/*
 * Turns plain descriptions of pane entries into widgets: each addTo() hands its fields to the
 * matching builder of the given PaneSection and returns what that builder made. Optional fields
 * are settled here, just before the call.
 */
#include "page/widget/custom/nav_pane_entry_kinds.h"

#include "iconfont/icon_art.h"
#include "page/widget/custom/nav_pane_column.h"
#include "page/widget/custom/nav_pane_entries.h"
#include "page/widget/custom/nav_pane_spacers.h"

#include <QPainter>

PaneBodyItem *MyPaneItemAction::addTo(PaneSection *section) const
{
    // Only an absent inset becomes 6 px on each side; a given inset of zeros is kept.
    return section->addActionBody(child, inset.value_or(kEvenInset));
}

PaneBodyItem *MyPaneItem::addTo(PaneSection *section, int index) const
{
    return section->addBodyItem(index, child);
}

PaneTextItem *MyPaneItemNoIcon::addTo(PaneSection *section, int index) const
{
    PaneTextItem *item = section->addTextItem(index, text, count);
    if (isSelected)
        item->setSelected(true);
    return item;
}

QWidget *MyPaneItemBlank::addTo(PaneSection *section) const
{
    return section->addBlank(height.value_or(PaneBlank::kDefaultHeight));
}

PaneHeader *MyPaneItemGroup::addTo(PaneSection *section) const
{
    return section->addHeader(title, top.value_or(PaneHeader::kDefaultTop));
}

QWidget *MyPaneItemSeparator::addTo(PaneSection *section) const
{
    return section->addSeparator();
}
