#include "filetools/compress_output.h"

#include "filetools/file_names.h"
#include "platform/native_file.h"

#include <sys/stat.h>

namespace {

const QString kInsideOutput = QStringLiteral("照片就在“压缩图”文件夹中，已跳过");

// Compresses `job` and writes it into `out` under `name`.
CompressOutcome compressAs(const ToolCompressJob &job, const QByteArray &name, const SafeFileOps::OpenFolder &out)
{
    CompressOutcome outcome;
    const ToolCompressResult result = compressToolImage(job);
    if (!result.ok()) {
        outcome.error = result.error;
        return outcome;
    }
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

} // namespace

CompressOutcome compressInto(const ToolCompressJob &job, const SafeFileOps::OpenFolder &out)
{
    const QByteArray path = job.nativeFile.isEmpty() ? NativeFile::pathBytes(job.file) : job.nativeFile;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : path.left(slash);
    struct stat st;
    if (::stat(folder.constData(), &st) == 0 && out.isFolder(st))
        return {false, kInsideOutput, {}, false};
    return compressAs(job, path.mid(slash + 1), out);
}

CompressOutcome compressInto(ToolCompressJob job, const HeldPhoto &photo, const SafeFileOps::OpenFolder &out)
{
    if (!photo.folder)
        return {false, SafeFileOps::describe(SafeFileOps::Status::Missing), {}, false};
    if (photo.folder->device() == out.device() && photo.folder->inode() == out.inode())
        return {false, kInsideOutput, {}, false};
    job.folder = photo.folder->fd();
    job.nativeFile = photo.name;
    return compressAs(job, photo.name, out);
}
