#include "filetools/compress_output.h"

#include "filetools/file_names.h"
#include "filetools/safe_file_ops.h"

#include <QFile>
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
    const QByteArray path = job.nativeFile.isEmpty() ? QFile::encodeName(job.file) : job.nativeFile;
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    QByteArray written;
    const SafeFileOps::Result stored = SafeFileOps::writeNew(outDir, name, result.bytes, &written);
    if (!stored.ok()) {
        out.error = stored.message;
        return out;
    }
    out.ok = true;
    out.writtenName = FileNames::readableName(written);
    out.renamed = written != name;
    return out;
}
