/*
 * Supplies the portfolio side of the shared share dialogs: the texts, the service calls that fetch
 * the mini-program codes, and the openers. Sharing a list takes two steps, where the index picked
 * in the category dialog is passed on to the dialog that loads that list's code. Sharing one
 * portfolio needs a single dialog.
 */
#include "page/widget/portfolio/portfolio_share_dialogs.h"

#include "controller/portfolio/portfolio_controller.h"
#include "service/portfolio_service.h"

PortQrCodeDialog::PortQrCodeDialog(const Portfolio &portfolio, const HomeController *home, QWidget *parent)
    : ItemQrCodeDialog(portfolio::shareKind().itemFilePrefix, portfolio.cover, portfolio.title,
                       portfolio.desc.value_or(QString()), home, parent)
{
    setObjectName(QStringLiteral("portQrCodeDialog"));
    // The request is made during construction, so the code may arrive after the dialog is already
    // on screen.
    loadCode(PortfolioService::getMiniCode(portfolio.id));
}

RouteHandle PortQrCodeDialog::open(const Portfolio &portfolio, const HomeController *home)
{
    return openFramed(new PortQrCodeDialog(portfolio, home));
}

namespace portfolio {

// Built on the first call and kept until the program ends, so callers may hold the reference.
const ShareKind &shareKind()
{
    static const ShareKind kind{.itemFilePrefix = QStringLiteral("作品-"),
                                .selectTitle = QStringLiteral("选择需要分享的作品分类"),
                                .listTitle = QStringLiteral("分享作品集"),
                                .listHint = QStringLiteral("使用微信扫码观看作品"),
                                .listFilePrefix = QStringLiteral("作品集分享_")};
    return kind;
}

SelectCatToShareDialog::SelectCatToShareDialog(PortfolioController *controller, QWidget *parent)
    : SelectCategoryToShare(controller, parent)
{
    setObjectName(QStringLiteral("portfolioSelectCatToShare"));
}

RouteHandle SelectCatToShareDialog::open(PortfolioController *controller)
{
    return openFramed(new SelectCatToShareDialog(controller), shareKind().selectTitle);
}

// Passes on the position in the category bar, not a category id; ShareDialog asks the service by
// the same index.
void SelectCatToShareDialog::openShare(int index)
{
    ShareDialog::open(index);
}

ShareDialog::ShareDialog(int tab, QWidget *parent)
    : ListShare(shareKind(), tab, parent)
{
    setObjectName(QStringLiteral("portfolioShareDialog"));
    // The index of the category bar, as the list's code is asked by it.
    loadCode(PortfolioService::getListMiniCode(tab));
}

RouteHandle ShareDialog::open(int tab)
{
    return openFramed(new ShareDialog(tab), shareKind().listTitle);
}

} // namespace portfolio
