/*
 * Provides the package versions of the share dialogs. The shared base classes are given the
 * package's texts, and the two dialogs that show a code start loading it in their constructors.
 * Each open function creates its dialog and passes it to openFramed; choosing a category leads on
 * to the list dialog with the chosen index.
 */
#include "page/widget/combo/combo_share_dialogs.h"

#include "controller/combo/combo_controller.h"
#include "service/combo_service.h"

ComboQrCodeDialog::ComboQrCodeDialog(const Combo &item, const HomeController *home, QWidget *parent)
    : ItemQrCodeDialog(combo::shareKind().itemFilePrefix, item.cover, item.title, item.desc.value_or(QString()), home,
                       parent)
{
    setObjectName(QStringLiteral("comboQrCodeDialog"));
    // The card's code is requested by the package's id, unlike the list's, which goes by a
    // category index.
    loadCode(ComboService::getMiniCode(item.id));
}

RouteHandle ComboQrCodeDialog::open(const Combo &item, const HomeController *home)
{
    return openFramed(new ComboQrCodeDialog(item, home));
}

namespace combo {

const ShareKind &shareKind()
{
    // Built on the first call and kept until the program ends, so references to it stay valid for
    // every dialog.
    static const ShareKind kind{.itemFilePrefix = QStringLiteral("套系-"),
                                .selectTitle = QStringLiteral("选择需要分享的套系分类"),
                                .listTitle = QStringLiteral("分享套系列表"),
                                .listHint = QStringLiteral("使用微信扫码观看套系"),
                                .listFilePrefix = QStringLiteral("套系列表分享_")};
    return kind;
}

SelectCatToShareDialog::SelectCatToShareDialog(ComboController *controller, QWidget *parent)
    : SelectCategoryToShare(controller, parent)
{
    setObjectName(QStringLiteral("comboSelectCatToShare"));
}

RouteHandle SelectCatToShareDialog::open(ComboController *controller)
{
    return openFramed(new SelectCatToShareDialog(controller), shareKind().selectTitle);
}

void SelectCatToShareDialog::openShare(int index)
{
    ShareDialog::open(index);
}

ShareDialog::ShareDialog(int tab, QWidget *parent)
    : ListShare(shareKind(), tab, parent)
{
    setObjectName(QStringLiteral("comboShareDialog"));
    // The index of the category bar, as the list's code is asked by it.
    loadCode(ComboService::getListMiniCode(tab));
}

RouteHandle ShareDialog::open(int tab)
{
    return openFramed(new ShareDialog(tab), shareKind().listTitle);
}

} // namespace combo
