/*
 * Extracts local paths from drag data; the yes-or-no test uses the same filter, so the two agree.
 */
#include "platform/dropped_files.h"

#include <QMimeData>
#include <QUrl>

namespace DroppedFiles {

QStringList localPaths(const QMimeData *mime)
{
    QStringList out;
    // Null data counts as carrying nothing.
    if (!mime || !mime->hasUrls())
        return out;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            out << url.toLocalFile();
    }
    return out;
}

bool hasLocalPaths(const QMimeData *mime)
{
    return !localPaths(mime).isEmpty();
}

} // namespace DroppedFiles
