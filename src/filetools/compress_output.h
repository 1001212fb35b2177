#pragma once

#include "filetools/folder_listing.h"
#include "filetools/safe_file_ops.h"
#include "imaging/tool_compress.h"

#include <QString>

// One photo of the batch compress tool, compressed and written into the
// output folder. Blocking: runs in a compress worker.
struct CompressOutcome
{
    bool ok = false;
    QString error;        // for the user, when !ok
    QString writtenName;  // the output's name in the folder, as shown
    bool renamed = false; // its own name was taken, so it got a number
};

// Never writes over anything: a photo that lies in `out` itself is
// skipped, and an output whose name is taken (an earlier run, another photo
// of the same name) is written as "name (2).jpg" and so on. The photo is
// read relative to the folder the run opened, through a link where its
// entry is one; the output bears the entry's name as the folder gave it
// (its bytes, UTF-8 or not). `out` is the run's output folder, opened once
// (openOutputFolder).
[[nodiscard]] CompressOutcome compressInto(ToolCompressJob job, const SourcePhoto &photo,
                                           const SafeFileOps::OpenFolder &out);

// The folder the tool writes into: "压缩图" inside the destination.
inline const QString kCompressFolderName = QStringLiteral("压缩图");
