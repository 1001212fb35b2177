#pragma once

#include "model/combo.h"
#include "page/widget/catalog/share_dialogs.h"

class ComboController;

// The package's card with its mini-program code ("套系-<title>.png"),
// opened from a card's "分享" and the package page's share button.
class ComboQrCodeDialog final : public ItemQrCodeDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboQrCodeDialog)
public:
    ComboQrCodeDialog(const Combo &item, const HomeController *home, QWidget *parent = nullptr);

    static RouteHandle open(const Combo &item, const HomeController *home);
};

namespace combo {

// The package kind's texts of the share dialogs.
[[nodiscard]] const ShareKind &shareKind();

// "选择需要分享的套系分类", reading the categories of `controller`.
class SelectCatToShareDialog final : public SelectCategoryToShare
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectCatToShareDialog)
public:
    explicit SelectCatToShareDialog(ComboController *controller, QWidget *parent = nullptr);

    static RouteHandle open(ComboController *controller);

protected:
    void openShare(int index) override;
};

// "分享套系列表": the code of the list at the chosen index of the category bar.
class ShareDialog final : public ListShare
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShareDialog)
public:
    explicit ShareDialog(int tab, QWidget *parent = nullptr);

    static RouteHandle open(int tab);
};

} // namespace combo
