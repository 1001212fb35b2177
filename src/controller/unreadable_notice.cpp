/*
 * Builds the warning that some entries of a reply could not be read, worded by whether they are
 * absent from a view or from a written file, and shows it through the controller's shell.
 */
#include "controller/unreadable_notice.h"

#include "controller/controller.h"

namespace UnreadableNotice {

namespace {
constexpr int kSeconds = 5; // longer than a passing notice: it explains what is missing
} // namespace

QString text(qsizetype count, Left left)
{
    return (left == Left::Unexported ? QStringLiteral("有 %1 条记录无法读取，未导出")
                                     : QStringLiteral("有 %1 条记录无法读取，未显示"))
        .arg(count);
}

void tell(Controller &controller, qsizetype count, Left left)
{
    // Checked before the shell and context are used; a negative count is dropped like zero.
    if (count <= 0 || controller.isClosed() || !controller.isMounted())
        return;
    controller.shell().notify(controller.context(),
                              {.title = text(count, left), .severity = Shell::Severity::Warning, .seconds = kSeconds});
}

} // namespace UnreadableNotice
