#include "page/item_page_opener.h"

#include "page/widget/navigation/navigator.h"
#include "controller/controller.h"
#include "page/pane/pane_placeholder.h"
#include "page/widget/common/common_dialog.h"
#include "widget/window_buttons.h"

#include <QVBoxLayout>

namespace {

// A page with the window buttons in page mode (its close pops it) over the
// item's title.
QWidget *standInPage(const QString &objectName, const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MyTitleBar(true, true, page));
    auto *body = new QWidget(page);
    fillPlaceholderPane(body, title);
    column->addWidget(body, 1);
    return page;
}

bool canOpen(QWidget *context)
{
    return Navigator::root() && (!context || Controller::isShown(context));
}

void openPresets(QWidget *context, const QString &objectName)
{
    if (!canOpen(context))
        return;
    auto *body = new QWidget;
    body->setObjectName(objectName);
    body->setMinimumHeight(240);
    fillPlaceholderPane(body, QStringLiteral("水印预设"));
    CommonDialog::open(new CommonDialog({.width = 560, .height = 420, .title = QStringLiteral("水印预设")}, body));
}

} // namespace

void openPortfolioPage(QWidget *context, const Portfolio &portfolio)
{
    if (canOpen(context))
        Navigator::root()->push(standInPage(QStringLiteral("portfolioPage"), portfolio.title));
}

void openComboPage(QWidget *context, const Combo &combo)
{
    if (canOpen(context))
        Navigator::root()->push(standInPage(QStringLiteral("comboPage"), combo.title));
}

void openPortfolioPresets(QWidget *context)
{
    openPresets(context, QStringLiteral("portfolioPresets"));
}

void openComboPresets(QWidget *context)
{
    openPresets(context, QStringLiteral("comboPresets"));
}
