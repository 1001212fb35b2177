#include "page/widget/tools/tool_stand_ins.h"

#include "page/widget/common/common_dialog.h"
#include "widget/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

void openStandIn(const QString &title)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 32);
    auto *text = new QLabel(QStringLiteral("「%1」即将上线，敬请期待").arg(title), body);
    text->setObjectName(QStringLiteral("standInText"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(Theme::font(14));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::textSecondary)));
    column->addWidget(text);
    CommonDialog::open(new CommonDialog({.width = 360, .height = 200, .title = title}, body));
}

} // namespace

void openLocalPickingPage(QWidget *)
{
    openStandIn(QStringLiteral("本地选片"));
}
