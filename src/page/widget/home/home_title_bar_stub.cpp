#include "iconfont/icon_font.h"
#include "page/widget/home/home_title_bar.h"
#include "widget/my_move_window.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>

// Stand-in until the real title bar lands: the logo, the drag strip and the
// window buttons.
HomeTitleBar::HomeTitleBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeTitleBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new IconFont(IconNames::qingyouce_1, 18, QString(), this));
    row->addWidget(new MyMoveWindow(this), 1);
    row->addWidget(new WindowButtons(false, this));
}
