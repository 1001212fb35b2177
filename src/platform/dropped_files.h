#pragma once

#include <QStringList>

class QMimeData;

// Files and folders dragged onto a view from the system's file manager.
namespace DroppedFiles {

// The local paths a drag carries, in its order; web addresses and other
// data are left out.
[[nodiscard]] QStringList localPaths(const QMimeData *mime);
// Whether a drag carries at least one local path (so the view accepts it).
[[nodiscard]] bool hasLocalPaths(const QMimeData *mime);

} // namespace DroppedFiles
