#pragma once

#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/nav_pane_column.h"

#include <QWidget>

class QScrollArea;
class QVariantAnimation;

// The left navigation pane of a page: a scrolling column of entries (body)
// above a fixed footer, on the pane background, either open (its open
// width, icons and titles) or compact (its compact width, icons only).
//
// What the owner gives: the entries, each selectable one with an index of
// the owner's choosing (indexes need not be contiguous; groups, spacers and
// action entries take none), the selected index, and open or compact.
// What it reports: indexRequested(index) when a selectable entry is pressed
// (or chosen with Enter/Space). The pane keeps showing the index the owner
// set until the owner sets another, so an owner that refuses a change needs
// do nothing; setAutoSelect(true) makes a press select at once as well.
//
// Opening widens the pane first and shows the titles once it is wide;
// compacting hides them at once and then narrows it.
class NavigationPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationPane)
public:
    static constexpr int kDefaultOpenWidth = 235;
    static constexpr int kDefaultCompactWidth = 50;
    static constexpr int kAnimationMs = 160;

    explicit NavigationPane(QWidget *parent = nullptr);

    // The pane that holds `w`, if any.
    [[nodiscard]] static NavigationPane *of(const QWidget *w);

    [[nodiscard]] PaneSection *body() const { return m_body; }
    [[nodiscard]] PaneSection *footer() const { return m_footer; }

    void setOpenWidth(int width);
    [[nodiscard]] int openWidth() const { return m_openWidth; }
    void setCompactWidth(int width);
    [[nodiscard]] int compactWidth() const { return m_compactWidth; }

    void setOpen(bool open, bool animated = true);
    [[nodiscard]] bool isOpen() const { return m_open; }
    // Titles, counts and group titles show (the pane is open and done widening).
    [[nodiscard]] bool labelsShown() const { return m_labelsShown; }
    // Adds to the body the usual toggle entry: a three-line glyph that opens or compacts the pane.
    PaneItem *addToggleEntry(bool animated = true);

    void setSelectedIndex(int index);
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    // The entry with `index`, if one is built (body or footer, groups included).
    [[nodiscard]] PaneEntry *entryAt(int index) const;

    // Called by the entries.
    void entryActivated(int index);

public slots:
    void toggle() { setOpen(!m_open); }

signals:
    void indexRequested(int index);
    void openChanged(bool open);
    void labelsShownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setLabelsShown(bool shown);
    void applySelection();

    PaneSection *m_body;
    PaneSection *m_footer;
    QScrollArea *m_scroll;
    QVariantAnimation *m_widthAnimation;
    int m_openWidth = kDefaultOpenWidth;
    int m_compactWidth = kDefaultCompactWidth;
    int m_selected = -1;
    bool m_open = true;
    bool m_labelsShown = true;
    bool m_autoSelect = false;
};
