#pragma once

#include <QString>

class Controller;

// Entries of a reply that could not be read are left out of what shows; the
// user is told so once per load, so that a gap is never taken for the whole.
namespace UnreadableNotice {

// Where the entries were left out of: what shows, or a file written.
enum class Left
{
    Unshown,
    Unexported,
};

// "有 2 条记录无法读取，未显示" ("…，未导出").
[[nodiscard]] QString text(qsizetype count, Left left = Left::Unshown);
// A warning over the controller's view while it is shown; nothing for 0.
void tell(Controller &controller, qsizetype count, Left left = Left::Unshown);

} // namespace UnreadableNotice
