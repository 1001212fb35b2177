#include "page/widget/upload/uploading_opener.h"

namespace UploadingOpener {

namespace {
Handler &testHandler()
{
    static Handler handler;
    return handler;
}
} // namespace

void setForTests(Handler handler)
{
    testHandler() = std::move(handler);
}

void open(QWidget *context, Kind kind, qint64 ownerId, const QStringList &files)
{
    Q_UNUSED(context);
    if (testHandler()) {
        testHandler()(kind, ownerId, files);
        return;
    }
    // The upload dialogs are not built yet.
}

} // namespace UploadingOpener
