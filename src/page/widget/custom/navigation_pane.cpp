/*
 * Holds a scrolled body above a footer, animates the pane's width and pushes selection and label
 * state to the entries. State goes down by walking the child widgets of both sections; a press
 * comes back up through entryActivated(). m_open changes as soon as a switch begins, while
 * m_labelsShown follows at the end when opening and at the start when compacting.
 */
#include "page/widget/custom/navigation_pane.h"

#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/nav_pane_group.h"
#include "page/widget/custom/nav_pane_spacers.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

NavigationPane::NavigationPane(QWidget *parent)
    : QWidget(parent)
    , m_body(new PaneSection)
    , m_footer(new PaneSection(this))
    , m_scroll(new QScrollArea(this))
    , m_widthAnimation(new QVariantAnimation(this))
{
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The scroll area takes ownership here; m_body was created without a parent.
    m_scroll->setWidget(m_body);
    // The pane paints the background; the scroll area and the column stay see-through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns auto-fill on for the widget it is given.
    m_body->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_footer);

    setFixedWidth(m_openWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    m_widthAnimation->setDuration(kAnimationMs);
    m_widthAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setFixedWidth(v.toInt()); });
    connect(m_widthAnimation, &QVariantAnimation::finished, this, [this] {
        // The animation also finishes after narrowing, when the labels must stay hidden.
        if (m_open)
            setLabelsShown(true);
    });
}

NavigationPane *NavigationPane::of(const QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *pane = qobject_cast<NavigationPane *>(p))
            return pane;
    return nullptr;
}

void NavigationPane::setOpenWidth(int width)
{
    m_openWidth = width;
    // A width set during the animation would be overwritten by its next step.
    if (m_open && m_widthAnimation->state() != QAbstractAnimation::Running)
        setFixedWidth(width);
}

void NavigationPane::setCompactWidth(int width)
{
    m_compactWidth = width;
    if (!m_open && m_widthAnimation->state() != QAbstractAnimation::Running)
        setFixedWidth(width);
    for (PaneEntry *e : findChildren<PaneEntry *>())
        e->syncFromPane();
}

void NavigationPane::setOpen(bool open, bool animated)
{
    // On a settled pane a repeated call only reasserts the width and emits nothing. While the
    // animation runs the call goes on, so setOpen(open, false) can end a running animation at
    // once.
    if (open == m_open && m_widthAnimation->state() != QAbstractAnimation::Running) {
        setFixedWidth(open ? m_openWidth : m_compactWidth);
        return;
    }
    m_open = open;
    m_widthAnimation->stop();
    const int target = open ? m_openWidth : m_compactWidth;
    if (!open)
        setLabelsShown(false);
    if (animated && isVisible()) {
        // Starting from the current width avoids a jump when a switch is reversed midway:
        // compacting from 235 to 50 and reopened at 120, the pane widens from 120 to 235.
        m_widthAnimation->setStartValue(width());
        m_widthAnimation->setEndValue(target);
        m_widthAnimation->start();
    } else {
        setFixedWidth(target);
        if (open)
            setLabelsShown(true);
    }
    Q_EMIT openChanged(open);
}

PaneItem *NavigationPane::addToggleEntry(bool animated)
{
    QPointer<NavigationPane> self(this);
    return m_body->addAction(KitGlyphs::hamburger(), QString(), [self, animated] {
        if (self)
            self->setOpen(!self->isOpen(), animated);
    });
}

void NavigationPane::setLabelsShown(bool shown)
{
    if (m_labelsShown == shown)
        return;
    m_labelsShown = shown;
    for (PaneEntry *e : findChildren<PaneEntry *>())
        e->setLabelsShown(shown);
    for (PaneHeader *h : findChildren<PaneHeader *>())
        h->setLabelsShown(shown);
    Q_EMIT labelsShownChanged(shown);
}

void NavigationPane::setSelectedIndex(int index)
{
    m_selected = index;
    applySelection();
}

void NavigationPane::applySelection()
{
    // The isSelectable() test matters when m_selected is -1, which would otherwise equal the index
    // of each action entry and select them all.
    for (PaneEntry *e : findChildren<PaneEntry *>())
        e->setSelected(e->isSelectable() && e->index() == m_selected);
    for (PaneExpander *g : findChildren<PaneExpander *>())
        g->syncFromPane();
}

PaneEntry *NavigationPane::entryAt(int index) const
{
    if (index < 0)
        return nullptr;
    for (PaneEntry *e : findChildren<PaneEntry *>())
        if (e->index() == index && e->parentWidget())
            return e;
    return nullptr;
}

void NavigationPane::entryActivated(int index)
{
    // Selecting before the signal lets a receiver read the new selectedIndex(), or set another one
    // that then stays.
    if (m_autoSelect)
        setSelectedIndex(index);
    Q_EMIT indexRequested(index);
}

void NavigationPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::paneBg);
}
