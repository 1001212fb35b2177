#pragma once

#include <QWidget>

class NavigationPane;
class QPainter;

// Geometry shared by the entries of a navigation pane.
namespace PaneMetrics {
inline constexpr int kItemHeight = 40;
inline constexpr int kInsetX = 4; // the highlight stops short of the pane's edges
inline constexpr int kInsetY = 2;
inline constexpr int kIconPx = 16;
inline constexpr int kTextPadding = 16; // left of an icon-less text, right of a trailing text
inline constexpr int kNestIndent = 20;  // children of a group, while the labels show
inline constexpr int kIndicatorWidth = 3;
inline constexpr int kIndicatorHeight = 16;
inline constexpr int kTrailingTextPx = 12;
} // namespace PaneMetrics

// The base of every pointer-sensitive entry of a NavigationPane: it tracks
// hover and press, draws the highlight (and the accent mark of the selected
// entry), and on a press hands its index to the pane. An entry's index is
// the caller's: -1 means the entry is never selected. The pane tells each
// entry whether it is the selected one and whether labels show (open pane).
class PaneEntry : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneEntry)
public:
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] bool isSelectable() const { return m_index >= 0; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool holdsSelection() const { return m_holdsSelection; }
    [[nodiscard]] bool labelsShown() const { return m_labelsShown; }
    [[nodiscard]] bool isHovered() const { return m_hovered; }
    [[nodiscard]] bool isPressed() const { return m_pressed; }
    // The pane that holds this entry, if any.
    [[nodiscard]] NavigationPane *pane() const;

    // Set by the pane.
    void setSelected(bool selected);
    void setLabelsShown(bool shown);
    // Marks the entry as holding the selection without being it (a folded group).
    void setHoldsSelection(bool holds);
    // Takes the selection, label and geometry state from the pane again.
    void syncFromPane();

protected:
    PaneEntry(int index, QWidget *parent);

    // What a press does: by default asks the pane to select this index.
    virtual void activate();
    virtual void labelsShownChanged() {}
    // The width of the icon column (the pane's compact width).
    [[nodiscard]] int iconColumn() const { return m_iconColumn; }
    // Extra left offset of a nested entry while labels show.
    [[nodiscard]] int indent() const;
    [[nodiscard]] QRectF highlightRect() const;
    // The hover, press and selection fill, the selection mark and the keyboard focus ring.
    void paintBackground(QPainter &p, bool selectionFill = true) const;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    int m_index;
    int m_iconColumn = 50;
    int m_depth = 0;
    bool m_selected = false;
    bool m_holdsSelection = false;
    bool m_labelsShown = true;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};
