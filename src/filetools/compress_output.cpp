/*
 * Takes one photo through the batch: finds the real file behind the entry, compresses it, and
 * stores the bytes as a new file in the output folder. Each failing step returns early with a
 * message for the user.
 */
#include "filetools/compress_output.h"

#include "filetools/file_names.h"
#include "filetools/link_entries.h"

namespace {

const QString kInsideOutput = QStringLiteral("照片就在“压缩图”文件夹中，已跳过");

bool isFolder(const SafeFileOps::OpenFolder &a, const SafeFileOps::OpenFolder &b)
{
    // An inode number is unique only within its device, so both must match; paths are not
    // compared, as two can lead to one folder.
    return a.device() == b.device() && a.inode() == b.inode();
}

} // namespace

CompressOutcome compressInto(ToolCompressJob job, const SourcePhoto &photo, const SafeFileOps::OpenFolder &out)
{
    if (!photo.folder)
        return {false, SafeFileOps::describe(SafeFileOps::Status::Missing), {}, false};
    if (isFolder(*photo.folder, out))
        return {false, kInsideOutput, {}, false};
    // A link to a photo is read through; the output bears the link's name.
    const SafeFileOps::FileBehind source = SafeFileOps::fileBehind(*photo.folder, photo.name);
    if (!source.ok())
        return {false, source.result.message, {}, false};
    const SafeFileOps::OpenFolder &folder = source.folderIn(*photo.folder);
    // Checked again because a link in another folder may point to a photo inside the output
    // folder.
    if (isFolder(folder, out))
        return {false, kInsideOutput, {}, false};
    job.folder = folder.fd();
    job.nativeFile = source.name;
    const ToolCompressResult result = compressToolImage(job);
    CompressOutcome outcome;
    if (!result.ok()) {
        outcome.error = result.error;
        return outcome;
    }
    QByteArray written;
    const SafeFileOps::Result stored = SafeFileOps::writeNew(out, photo.name, result.bytes, &written);
    if (!stored.ok()) {
        outcome.error = stored.message;
        return outcome;
    }
    outcome.ok = true;
    outcome.writtenName = FileNames::readableName(written);
    // writeNew() reports the name it used, so a difference from the wanted bytes means that name
    // was taken.
    outcome.renamed = written != photo.name;
    return outcome;
}
