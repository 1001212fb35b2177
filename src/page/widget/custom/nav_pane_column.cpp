/*
 * Builds a column of pane entries and keeps each new one in step with the pane around it. The add
 * methods create a widget with the section as its parent and pass it to append, which puts it in
 * the layout and hands it the pane's state. clear empties the layout at once but leaves the
 * widgets' deletion to the event loop.
 */
#include "page/widget/custom/nav_pane_column.h"

#include "page/widget/custom/nav_pane_group.h"
#include "page/widget/custom/nav_pane_spacers.h"
#include "page/widget/custom/navigation_pane.h"

#include <QVBoxLayout>

PaneSection::PaneSection(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Keeps the entries together at the top when the section is taller than they need.
    m_column->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Works before the section is in a pane too: the sync then finds none and changes nothing, and an
// entry catches up when it is shown. Headers are not PaneEntry objects, so they get the label
// state separately.
template <typename T> T *PaneSection::append(T *widget)
{
    m_column->addWidget(widget);
    if (auto *entry = qobject_cast<PaneEntry *>(widget))
        entry->syncFromPane();
    else if (auto *header = qobject_cast<PaneHeader *>(widget))
        if (NavigationPane *pane = NavigationPane::of(this))
            header->setLabelsShown(pane->labelsShown());
    return widget;
}

PaneItem *PaneSection::addItem(int index, KitIcon icon, const QString &title)
{
    return append(new PaneItem(index, std::move(icon), title, this));
}

PaneItem *PaneSection::addAction(KitIcon icon, const QString &title, std::function<void()> action)
{
    auto *item = new PaneItem(-1, std::move(icon), title, this);
    item->setAction(std::move(action));
    return append(item);
}

PaneTextItem *PaneSection::addTextItem(int index, const QString &text, int count)
{
    return append(new PaneTextItem(index, text, count, this));
}

PaneBodyItem *PaneSection::addBodyItem(int index, QWidget *body, QMargins inset)
{
    return append(new PaneBodyItem(index, body, inset, this));
}

PaneBodyItem *PaneSection::addActionBody(QWidget *body, QMargins inset)
{
    return append(new PaneBodyItem(-1, body, inset, this));
}

PaneExpander *PaneSection::addExpander(KitIcon icon, const QString &title, bool expanded, int index)
{
    auto *group = append(new PaneExpander(std::move(icon), title, index, this));
    group->setExpanded(expanded);
    // append syncs just the widget it is given; the header inside the group needs its own call.
    group->header()->syncFromPane();
    return group;
}

PaneHeader *PaneSection::addHeader(const QString &title, int top)
{
    return append(new PaneHeader(title, top, this));
}

QWidget *PaneSection::addBlank(int height)
{
    return append(new PaneBlank(height, this));
}

QWidget *PaneSection::addSeparator()
{
    return append(new PaneSeparator(this));
}

void PaneSection::addWidget(QWidget *widget)
{
    widget->setParent(this);
    append(widget);
}

void PaneSection::clear()
{
    // takeAt hands the item over, and deleting a layout item does not delete its widget, so both
    // are disposed of separately.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Later, not now: the press that asked for a rebuild may still be inside one of them.
            w->hide();
            // Detaching takes the widget out of the section's children straight away, while its
            // deletion is still pending.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

bool PaneSection::isEmpty() const
{
    // True right after clear(), even while the old widgets await deletion.
    return m_column->count() == 0;
}
