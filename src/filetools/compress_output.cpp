#include "filetools/compress_output.h"

#include "filetools/file_names.h"
#include "filetools/safe_file_ops.h"

#include <QFileInfo>

CompressOutcome compressInto(const ToolCompressJob &job, const QString &outDir)
{
    CompressOutcome out;
    if (SafeFileOps::sameEntry(QFileInfo(job.file).path(), outDir)) {
        out.error = QStringLiteral("照片就在“压缩图”文件夹中，已跳过");
        return out;
    }
    const ToolCompressResult result = compressToolImage(job);
    if (!result.ok()) {
        out.error = result.error;
        return out;
    }
    const QString name = FileNames::fileName(job.file);
    const SafeFileOps::Result written = SafeFileOps::writeNew(outDir, name, result.bytes, &out.writtenName);
    if (!written.ok()) {
        out.error = written.message;
        return out;
    }
    out.ok = true;
    out.renamed = out.writtenName != name;
    return out;
}
