#pragma once

#include "page/widget/navigation/navigator.h"

class FilterToolController;

// The split dialog's side dialogs.
namespace FilterToolHints {

// "温馨提示": this tool may not be needed for a project's picks.
RouteHandle openTips();

// "部分未匹配（N）": the unmatched names, editable, with "导出TXT".
RouteHandle openUnmatched(FilterToolController *controller);

// The files of a run that were not transferred, with why.
RouteHandle openFailures(FilterToolController *controller);

} // namespace FilterToolHints
