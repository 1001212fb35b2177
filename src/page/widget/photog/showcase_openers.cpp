#include "page/widget/photog/showcase_openers.h"

#include "model/portfolio.h"
#include "page/pane/pane_placeholder.h"
#include "page/widget/common/common_dialog.h"

namespace {

// Stands in for a feature that is not built yet: its title, dimmed.
void openStandIn(const QString &title)
{
    auto *body = new QWidget;
    body->setMinimumHeight(240);
    fillPlaceholderPane(body, title);
    CommonDialog::open(new CommonDialog({.width = 560, .height = 420, .title = title}, body));
}

} // namespace

void openPortfolioPage(QWidget *, const Portfolio &portfolio)
{
    openStandIn(portfolio.title);
}
