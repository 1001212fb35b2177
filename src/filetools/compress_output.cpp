#include "filetools/compress_output.h"

#include "filetools/file_names.h"
#include "platform/native_file.h"

#include <sys/stat.h>

CompressOutcome compressInto(const ToolCompressJob &job, const SafeFileOps::OpenFolder &out)
{
    CompressOutcome outcome;
    const QByteArray path = job.nativeFile.isEmpty() ? NativeFile::pathBytes(job.file) : job.nativeFile;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : path.left(slash);
    struct stat st;
    if (::stat(folder.constData(), &st) == 0 && out.isFolder(st)) {
        outcome.error = QStringLiteral("照片就在“压缩图”文件夹中，已跳过");
        return outcome;
    }
    const ToolCompressResult result = compressToolImage(job);
    if (!result.ok()) {
        outcome.error = result.error;
        return outcome;
    }
    const QByteArray name = path.mid(slash + 1);
    QByteArray written;
    const SafeFileOps::Result stored = SafeFileOps::writeNew(out, name, result.bytes, &written);
    if (!stored.ok()) {
        outcome.error = stored.message;
        return outcome;
    }
    outcome.ok = true;
    outcome.writtenName = FileNames::readableName(written);
    outcome.renamed = written != name;
    return outcome;
}
