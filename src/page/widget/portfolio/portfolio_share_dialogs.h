#pragma once

#include "model/portfolio.h"
#include "page/widget/catalog/share_dialogs.h"

class PortfolioController;

// The portfolio's card with its mini-program code ("作品-<title>.png"),
// opened from a card's "分享" and the portfolio page's share button.
class PortQrCodeDialog final : public ItemQrCodeDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortQrCodeDialog)
public:
    PortQrCodeDialog(const Portfolio &portfolio, const HomeController *home, QWidget *parent = nullptr);

    static RouteHandle open(const Portfolio &portfolio, const HomeController *home);
};

namespace portfolio {

// The portfolio kind's texts of the share dialogs.
[[nodiscard]] const ShareKind &shareKind();

// "选择需要分享的作品分类", reading the categories of `controller`.
class SelectCatToShareDialog final : public SelectCategoryToShare
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectCatToShareDialog)
public:
    explicit SelectCatToShareDialog(PortfolioController *controller, QWidget *parent = nullptr);

    static RouteHandle open(PortfolioController *controller);

protected:
    void openShare(int index) override;
};

// "分享作品集": the code of the list at the chosen index of the category bar.
class ShareDialog final : public ListShare
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareDialog)
public:
    explicit ShareDialog(int tab, QWidget *parent = nullptr);

    static RouteHandle open(int tab);
};

} // namespace portfolio
