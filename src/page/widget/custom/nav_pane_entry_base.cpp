/*
 * Gives pane entries their shared state, background and input handling. State comes down from the
 * enclosing NavigationPane through syncFromPane, which runs on show and on a change of parent.
 * Activation goes the other way: a click or key calls activate, which passes the index to the pane
 * and does not mark the entry selected itself. Hover, press and keyboard focus are tracked here
 * and read by paintBackground.
 */
#include "page/widget/custom/nav_pane_entry_base.h"

#include "page/widget/custom/focus_frame.h"
#include "page/widget/custom/nav_pane_column.h"
#include "page/widget/custom/nav_pane_group.h"
#include "page/widget/custom/navigation_pane.h"
#include "widget/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace PaneMetrics;

PaneEntry::PaneEntry(int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    setAttribute(Qt::WA_Hover);
    // Tab reaches an entry, but a mouse click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

NavigationPane *PaneEntry::pane() const
{
    // Looked up afresh on each call, so moving the entry to another pane needs no cached pointer
    // updated. Null outside a pane.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *p = qobject_cast<NavigationPane *>(w))
            return p;
    return nullptr;
}

void PaneEntry::syncFromPane()
{
    NavigationPane *p = pane();
    if (!p)
        return;
    // The icon column is as wide as the compact pane, so an icon at depth 0 stays in place when
    // the pane folds.
    m_iconColumn = p->compactWidth();
    // An entry in a group inside another group gets depth 2. The pane's own body section adds
    // nothing, as its parent is not an expander.
    int depth = 0;
    // One step in for every group's children section this entry sits in.
    for (QWidget *w = parentWidget(); w && w != p; w = w->parentWidget())
        if (qobject_cast<PaneSection *>(w) && qobject_cast<PaneExpander *>(w->parentWidget()))
            ++depth;
    m_depth = depth;
    // The isSelectable test matters: an action entry's index of -1 would otherwise match a pane
    // whose selectedIndex() is -1.
    setSelected(isSelectable() && p->selectedIndex() == m_index);
    setLabelsShown(p->labelsShown());
}

void PaneEntry::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void PaneEntry::setHoldsSelection(bool holds)
{
    if (m_holdsSelection == holds)
        return;
    m_holdsSelection = holds;
    update();
}

void PaneEntry::setLabelsShown(bool shown)
{
    if (m_labelsShown == shown)
        return;
    m_labelsShown = shown;
    // Called after the new value is stored and just on a change, so an override can rely on
    // labelsShown().
    labelsShownChanged();
    update();
}

int PaneEntry::indent() const
{
    // Nesting disappears in a compact pane, which keeps its icons in one column.
    return m_labelsShown ? m_depth * kNestIndent : 0;
}

void PaneEntry::activate()
{
    if (!isSelectable())
        return;
    if (NavigationPane *p = pane())
        p->entryActivated(m_index);
}

QRectF PaneEntry::highlightRect() const
{
    return QRectF(rect()).adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY);
}

// Pressed beats hovered, and a selected entry gets the hover fill unless selectionFill is false. A
// disabled entry has no fill but can still carry the selection mark.
void PaneEntry::paintBackground(QPainter &p, bool selectionFill) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = highlightRect();
    QColor fill = Qt::transparent;
    if (isEnabled()) {
        if (m_pressed)
            fill = Theme::pressedOverlay;
        else if (m_hovered || (m_selected && selectionFill))
            fill = Theme::hoverOverlay;
    }
    if (fill.alpha()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, Theme::kRadius, Theme::kRadius);
    }
    if (m_selected || m_holdsSelection) {
        // Centred on the left edge: in a box 36 high, a mark 16 high would start 10 below the top.
        const QRectF mark(box.left(), box.center().y() - kIndicatorHeight / 2.0, kIndicatorWidth, kIndicatorHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawRoundedRect(mark, kIndicatorWidth / 2.0, kIndicatorWidth / 2.0);
    }
    if (m_keyboardFocus && showsFocusFrame(*this)) {
        p.setPen(QPen(Theme::textSecondary, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 px pen straddles its path; moving in by half a pixel puts the line on whole pixels
        // inside the box.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius, Theme::kRadius);
    }
}

void PaneEntry::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PaneEntry::leaveEvent(QEvent *event)
{
    m_hovered = false;
    // Leaving also ends the press, so the pressed fill cannot stay behind.
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void PaneEntry::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

void PaneEntry::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no press begun on this entry is not a click and goes to the base.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // State is settled and the event accepted before activate, which comes last because an action
    // may delete the entry. A release outside the entry cancels the click.
    m_pressed = false;
    update();
    event->accept();
    if (rect().contains(event->position().toPoint()))
        activate();
}

void PaneEntry::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate();
        return;
    // Moves along the tab chain with a Tab focus reason, which is why the ring shows after Up and
    // Down too.
    case Qt::Key_Down:
        focusNextChild();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PaneEntry::focusInEvent(QFocusEvent *event)
{
    // The ring marks keyboard travel only (Tab, or Up/Down between entries).
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void PaneEntry::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void PaneEntry::showEvent(QShowEvent *event)
{
    // Catches entries built before their section was put in a pane, when the earlier sync found
    // none.
    syncFromPane();
    QWidget::showEvent(event);
}

bool PaneEntry::event(QEvent *event)
{
    // Sent when the entry itself gets a new parent, not when an ancestor moves; showEvent covers
    // that case once the entry is shown again.
    if (event->type() == QEvent::ParentChange)
        syncFromPane();
    return QWidget::event(event);
}
