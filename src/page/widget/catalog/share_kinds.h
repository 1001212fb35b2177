#pragma once

#include "page/widget/catalog/share_dialogs.h"

// The share dialogs' kinds: what they say, how they are named, and the
// service they ask for the codes.
namespace ShareKinds {

// "作品-<title>.png", "选择需要分享的作品分类", "分享作品集"…
[[nodiscard]] const ShareKind &portfolio();
// "套系-<title>.png", "选择需要分享的套系分类", "分享套系列表"…
[[nodiscard]] const ShareKind &combo();

} // namespace ShareKinds
