#pragma once

#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/nav_pane_entries.h"

#include <QWidget>

#include <functional>

class PaneExpander;
class PaneHeader;
class QVBoxLayout;

// A column of navigation pane entries, top to bottom in the order they are
// added: the pane's body, its footer, or a group's children. The indexes
// are the caller's; the pane only compares them.
class PaneSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneSection)
public:
    explicit PaneSection(QWidget *parent = nullptr);

    // A selectable entry with an icon (a null KitIcon for none) and a title.
    PaneItem *addItem(int index, KitIcon icon, const QString &title);
    // An entry that runs `action` on a press and is never selected.
    PaneItem *addAction(KitIcon icon, const QString &title, std::function<void()> action);
    // A text-only selectable entry with a count at the right.
    PaneTextItem *addTextItem(int index, const QString &text, int count = 0);
    // A selectable entry whose body is `body`.
    PaneBodyItem *addBodyItem(int index, QWidget *body, QMargins inset = PaneBodyItem::kDefaultInset);
    // A hover area around `body`, which handles its own clicks; never selected.
    PaneBodyItem *addActionBody(QWidget *body, QMargins inset = PaneBodyItem::kDefaultInset);
    // A group that folds; add its children to expander->children().
    // With an index >= 0 the group's header is also selectable.
    PaneExpander *addExpander(KitIcon icon, const QString &title, bool expanded = false, int index = -1);
    PaneHeader *addHeader(const QString &title, int top = 20);
    QWidget *addBlank(int height = 8);
    QWidget *addSeparator();
    // Any widget, across the pane's width (taken by the section).
    void addWidget(QWidget *widget);

    // Removes every entry (safe from inside an entry's own action).
    void clear();
    [[nodiscard]] bool isEmpty() const;

private:
    template <typename T> T *append(T *widget);
    QVBoxLayout *m_column;
};
