/*
 * Stacks a heading, a divider and a ProjectDrawer in a column of fixed width, and paints the
 * background behind them.
 */
#include "page/widget/project/pane_drawer.h"

#include "controller/project/project_detail_controller.h"
#include "page/widget/project/project_drawer.h"
#include "widget/theme.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PaneDrawer::PaneDrawer(ProjectDetailController *detail, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paneDrawer"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *title = Theme::label(QStringLiteral("项目信息"), {.weight = QFont::Medium}, this);
    // The margins sit on the label, not on the layout, so that the divider below runs from edge to
    // edge.
    title->setContentsMargins(16, 12, 16, 12);
    column->addWidget(title);
    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1").arg(Theme::css(Theme::divider)));
    column->addWidget(line);
    // The stretch of 1 gives the drawer all the height left under the heading and the line.
    column->addWidget(new ProjectDrawer(detail, this), 1);
}

void PaneDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::paneBg);
}
