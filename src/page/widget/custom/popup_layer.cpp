/*
 * Keeps the program's lookup in a function-local static and runs it on each root() call; null
 * until one is set.
 */
#include "page/widget/custom/popup_layer.h"

namespace {
std::function<PopupLayer *()> &rootLookup()
{
    static std::function<PopupLayer *()> lookup;
    return lookup;
}
} // namespace

PopupLayer *PopupLayer::root()
{
    return rootLookup() ? rootLookup()() : nullptr;
}

void PopupLayer::setRootLookup(std::function<PopupLayer *()> lookup)
{
    rootLookup() = std::move(lookup);
}
