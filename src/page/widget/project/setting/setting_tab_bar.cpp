/*
 * Draws a row of text tabs and turns presses into requests. tabRect is the single source of
 * geometry: painting, hit testing and the size hint all use it, so they agree on where a tab lies.
 * A press does not move the selection; the owner answers tabRequested by calling setCurrent.
 */
#include "page/widget/project/setting/setting_tab_bar.h"

#include "widget/my_radius_tab_indicator.h"
#include "widget/theme.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTabTextPx = 15;
}

SettingTabBar::SettingTabBar(QStringList labels, QWidget *parent)
    : QWidget(parent)
    , m_labels(std::move(labels))
{
    setObjectName(QStringLiteral("settingTabBar"));
    setFont(Theme::font(kTabTextPx, QFont::Medium));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
}

void SettingTabBar::setCurrent(int index)
{
    if (index != m_current) {
        m_current = index;
        update();
    }
}

// Adds up widths from the left edge at 12. With texts 60 and 40 wide, tab 0 starts at 12 and is 96
// wide, and tab 1 starts at 108 and is 76 wide. An index out of range gives a null rectangle.
QRect SettingTabBar::tabRect(int index) const
{
    const QFontMetrics fm(font());
    int x = 12;
    for (int i = 0; i < m_labels.size(); ++i) {
        const int w = fm.horizontalAdvance(m_labels.at(i)) + 2 * kTabPadding;
        if (i == index)
            return {x, 0, w, kHeight};
        x += w;
    }
    return {};
}

QSize SettingTabBar::sizeHint() const
{
    const QRect last = tabRect(count() - 1);
    return {last.right() + 12, kHeight};
}

void SettingTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The indicator is painted first so that the label lies on top of it. A current index outside
    // the labels draws none.
    if (m_current >= 0 && m_current < count())
        MyRadiusTabIndicator::paint(p, tabRect(m_current));
    p.setFont(font());
    for (int i = 0; i < count(); ++i) {
        p.setPen(i == m_current ? Theme::textPrimary : Theme::textMuted);
        p.drawText(tabRect(i), Qt::AlignCenter, m_labels.at(i));
    }
}

void SettingTabBar::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(event->position().toPoint())) {
            Q_EMIT tabRequested(i);
            return;
        }
    }
}
