#pragma once

#include "page/widget/custom/kit_icon.h"

#include <QWidget>

class PaneItem;
class PaneSection;

// A group of a navigation pane: a header entry (icon, title, chevron) and
// its children below it, shown while the group is expanded. A press on the
// header folds or unfolds the group (and, when the header was given an
// index, also asks for that index). While folded, the header carries the
// selection mark if one of its children is the selected entry.
class PaneExpander final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneExpander)
public:
    PaneExpander(KitIcon icon, const QString &title, int index = -1, QWidget *parent = nullptr);

    [[nodiscard]] PaneItem *header() const { return m_header; }
    // Where the children go (addItem and the rest).
    [[nodiscard]] PaneSection *children() const { return m_children; }

    void setExpanded(bool expanded);
    [[nodiscard]] bool isExpanded() const { return m_expanded; }
    void toggle() { setExpanded(!m_expanded); }

    // True when a child entry has `index`.
    [[nodiscard]] bool holdsIndex(int index) const;
    // Takes the selection mark of the header from the pane again.
    void syncFromPane();

signals:
    void expandedChanged(bool expanded);

private:
    PaneItem *m_header;
    PaneSection *m_children;
    int m_headerIndex;
    bool m_expanded = false;
};
