#pragma once

#include "iconfont/icon_names.h"
#include "page/widget/custom/kit_icon.h"

#include <QMargins>
#include <QString>

#include <optional>

class PaneBodyItem;
class PaneHeader;
class PaneSection;
class PaneTextItem;
class QWidget;

// The pane entry controls of the program's navigation panes (the home page,
// the project page, the upload task centre): each describes one entry and
// adds it to a pane section, where the kit's entry does the drawing, hover
// and selection. Selectable entries take the index the caller gives.

// An action entry: a hover area around `child`, which handles its own taps;
// never selected. `inset` is the inner spacing (even on all sides when absent).
struct MyPaneItemAction
{
    static constexpr QMargins kEvenInset{6, 6, 6, 6};

    QWidget *child = nullptr;
    std::optional<QMargins> inset;

    PaneBodyItem *addTo(PaneSection *section) const;
};

// A selectable entry whose body is `child` (a column); pressing it selects it.
struct MyPaneItem
{
    QWidget *child = nullptr;

    PaneBodyItem *addTo(PaneSection *section, int index) const;
};

// A selectable text entry with `count` at the right when above 0; text and
// count are white while selected, hovered or pressed, else at 50 %.
struct MyPaneItemNoIcon
{
    QString text;
    bool isSelected = false;
    int count = 0;

    PaneTextItem *addTo(PaneSection *section, int index) const;
};

// Empty space of `height` (8 px when absent).
struct MyPaneItemBlank
{
    std::optional<int> height;

    QWidget *addTo(PaneSection *section) const;
};

// A dimmed group title with `top` px of space above it (20 when absent).
struct MyPaneItemGroup
{
    QString title;
    std::optional<int> top;

    PaneHeader *addTo(PaneSection *section) const;
};

// A divider line in the page's background colour.
struct MyPaneItemSeparator
{
    QWidget *addTo(PaneSection *section) const;
};
