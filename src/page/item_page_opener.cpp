/*
 * Opens item pages and watermark presets for views that may already be gone from the screen. Each
 * function first asks canOpen(), then pushes a new page on the root navigator or opens the preset
 * body for its kind.
 */
#include "page/item_page_opener.h"

#include "controller/controller.h"
#include "page/combo_page.h"
#include "page/portfolio_page.h"
#include "page/widget/catalog/watermark_preset_dialog.h"
#include "page/widget/navigation/navigator.h"

namespace {

bool canOpen(QWidget *context)
{
    // A null context counts as present, so callers without a view can still open; a missing root
    // navigator blocks all four.
    return Navigator::root() && (!context || Controller::isShown(context));
}

} // namespace

void openPortfolioPage(QWidget *context, const Portfolio &portfolio, HomeController *home)
{
    if (canOpen(context))
        Navigator::root()->push(new PortfolioPage(portfolio, home));
}

void openComboPage(QWidget *context, const Combo &combo, HomeController *home)
{
    if (canOpen(context))
        Navigator::root()->push(new ComboPage(combo, home));
}

void openPortfolioPresets(QWidget *context)
{
    if (canOpen(context))
        WatermarkPresetBody::open(GlobalWatermarkController::Kind::Portfolio);
}

void openComboPresets(QWidget *context)
{
    if (canOpen(context))
        WatermarkPresetBody::open(GlobalWatermarkController::Kind::Combo);
}
