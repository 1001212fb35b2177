/*
 * Fills the page with the theme's window colour, centres a progress ring on it and lays a title
 * bar across the top. No layout manages the two children, so resizeEvent places both.
 */
#include "page/starting_page.h"

#include "page/widget/custom/progress_ring.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QPainter>

StartingPage::StartingPage(QWidget *parent)
    : QWidget(parent)
    , m_ring(new ProgressRing(this))
    , m_titleBar(new MyTitleBar(false, true, this))
{
    setObjectName(QStringLiteral("startingPage"));
    m_ring->setColor(Theme::accent);
    // In a very low window the centred ring would otherwise cover the bar.
    m_titleBar->raise();
}

void StartingPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Theme::windowBg);
}

void StartingPage::resizeEvent(QResizeEvent *)
{
    const QSize ring = m_ring->sizeHint();
    m_ring->setGeometry((width() - ring.width()) / 2, (height() - ring.height()) / 2, ring.width(), ring.height());
    m_titleBar->setGeometry(0, 0, width(), WindowButtons::kRowHeight);
}
