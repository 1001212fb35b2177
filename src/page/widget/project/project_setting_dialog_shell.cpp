/*
 * Paints the tab strip by hand instead of using child widgets. tabRect() is the single source of
 * geometry for both painting and hit testing, so a press selects the title drawn under it. The
 * press goes through setCurrentTab(), which stores the index and schedules the repaint.
 */
#include "page/widget/project/project_setting_dialog_shell.h"

#include "widget/my_radius_tab_indicator.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTabTop = 8;
constexpr int kTabHeight = 52;
constexpr int kTabLeft = 32;
constexpr int kTabGap = 32;
} // namespace

ProjectSettingDialog::ProjectSettingDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("projectSettingDialog"));
    setMinimumHeight(556);
}

QStringList ProjectSettingDialog::tabTitles()
{
    return {QStringLiteral("选片设置"), QStringLiteral("版权保护"), QStringLiteral("标签备注"),
            QStringLiteral("背景音乐")};
}

void ProjectSettingDialog::setCurrentTab(int tab)
{
    // With four titles, 7 becomes 3 and -1 becomes 0.
    m_tab = std::clamp(tab, 0, int(tabTitles().size()) - 1);
    update();
}

QRectF ProjectSettingDialog::tabRect(int tab) const
{
    // Must be the font paintEvent() draws with, or the rectangles no longer fit the titles.
    const QFontMetrics metrics(Theme::font(15, QFont::Medium));
    qreal x = kTabLeft;
    const QStringList titles = tabTitles();
    // Adds up the titles before this one: if each were 60 wide, tab 2 would start at 32 + 2 * (60
    // + 32) = 216.
    for (int i = 0; i < tab; ++i)
        x += metrics.horizontalAdvance(titles.at(i)) + kTabGap;
    return {x, qreal(kTabTop), qreal(metrics.horizontalAdvance(titles.value(tab))), qreal(kTabHeight)};
}

void ProjectSettingDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList titles = tabTitles();
    MyRadiusTabIndicator::paint(p, tabRect(m_tab));
    p.setFont(Theme::font(15, QFont::Medium));
    for (int i = 0; i < titles.size(); ++i) {
        p.setPen(i == m_tab ? Theme::textPrimary : Theme::textMuted);
        p.drawText(tabRect(i), Qt::AlignCenter, titles.at(i));
    }
    p.setPen(QPen(Theme::divider, 1));
    // The half pixel centres the line on one pixel row, y = 60.5; on a whole number antialiasing
    // would smear it over two.
    p.drawLine(QPointF(0, kTabTop + kTabHeight + 0.5), QPointF(width(), kTabTop + kTabHeight + 0.5));
}

void ProjectSettingDialog::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < tabTitles().size(); ++i) {
        // A press in the gap between two titles hits no rectangle and goes on to the base class.
        if (tabRect(i).contains(event->position())) {
            setCurrentTab(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}
