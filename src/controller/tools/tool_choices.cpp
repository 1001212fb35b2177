#include "controller/tools/tool_choices.h"

#include "controller/controller.h"
#include "filetools/plain_folder.h"
#include "imaging/work_pools.h"
#include "platform/native_file.h"
#include "platform/url_opener.h"

#include <QCoroFuture>

QCoro::Task<bool> refusedChoice(QPointer<Controller> controller, QString path)
{
    if (!mayHaveLostName(path))
        co_return false;
    QFuture<QString> looking = onFilePool(&lostNameRefusal, path);
    const QString refusal = co_await looking;
    if (refusal.isEmpty())
        co_return false;
    if (controller && controller->isMounted())
        controller->shell().notify(controller->context(),
                                   {.title = refusal, .severity = Shell::Severity::Warning, .seconds = 5});
    co_return true;
}

void openResultFolder(Controller &controller, const QString &folder, const QString &outputs)
{
    QPointer<Controller> to(&controller);
    UrlOpener::openLocal(folder, &controller, [to, outputs] {
        if (to && to->isMounted())
            to->shell().notify(to->context(), {.title = QStringLiteral("无法打开文件夹"),
                                               .content = QStringLiteral("文件在：") + NativeFile::shownPath(outputs),
                                               .severity = Shell::Severity::Warning,
                                               .seconds = 8});
    });
}
