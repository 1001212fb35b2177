/*
 * Supplies the wording, object names and service calls that let one set of share dialogs serve
 * both portfolios and packages. Each function builds its kind on the first call and hands out a
 * reference to that same object from then on. The dialogs reach the services only through the
 * function pointers in the kind, so they need no branch on what is being shared.
 */
#include "page/widget/catalog/share_kinds.h"

#include "service/combo_service.h"
#include "service/portfolio_service.h"

namespace ShareKinds {

const ShareKind &portfolio()
{
    // Has to stay static: SelectCategoryToShare keeps the kind as a reference, which must outlive
    // this call.
    static const ShareKind kind{.itemFilePrefix = QStringLiteral("作品-"),
                                .selectTitle = QStringLiteral("选择需要分享的作品分类"),
                                .listTitle = QStringLiteral("分享作品集"),
                                .listHint = QStringLiteral("使用微信扫码观看作品"),
                                .listFilePrefix = QStringLiteral("作品集分享_"),
                                .itemDialogName = QStringLiteral("portQrCodeDialog"),
                                .selectName = QStringLiteral("portfolioSelectCatToShare"),
                                .listName = QStringLiteral("portfolioShareDialog"),
                                .itemCode = &PortfolioService::getMiniCode,
                                .listCode = &PortfolioService::getListMiniCode};
    return kind;
}

const ShareKind &combo()
{
    // The initialisers follow the field order of ShareKind, as C++20 demands. A field left out
    // compiles as an empty string or a null function pointer.
    static const ShareKind kind{.itemFilePrefix = QStringLiteral("套系-"),
                                .selectTitle = QStringLiteral("选择需要分享的套系分类"),
                                .listTitle = QStringLiteral("分享套系列表"),
                                .listHint = QStringLiteral("使用微信扫码观看套系"),
                                .listFilePrefix = QStringLiteral("套系列表分享_"),
                                .itemDialogName = QStringLiteral("comboQrCodeDialog"),
                                .selectName = QStringLiteral("comboSelectCatToShare"),
                                .listName = QStringLiteral("comboShareDialog"),
                                .itemCode = &ComboService::getMiniCode,
                                .listCode = &ComboService::getListMiniCode};
    return kind;
}

} // namespace ShareKinds
