#include "filetools/watermark_output.h"

#include "filetools/link_entries.h"
#include "imaging/work_pools.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kSameAsSource = QStringLiteral("与原图是同一个文件，已跳过");
const QString kSkippedInput = QStringLiteral("与导入的照片是同一个文件，已跳过");

// Why the output must not be written: its name leads to a photo of the run,
// or, when an earlier output is to be replaced, that entry is the photo
// itself (the same file under another name).
QString refusal(const WatermarkJob &job, const WatermarkOutput &output)
{
    const std::optional<struct stat> led = output.folder->entry(output.name, true);
    if (led && output.inputs && output.inputs->contains(identityOf(*led)))
        return kSkippedInput;
    if (output.ifTaken != SafeFileOps::IfTaken::ReplaceFile)
        return {};
    const std::optional<struct stat> target = output.folder->entry(output.name);
    struct stat source;
    const bool found = ::fstatat(job.photoFolder, job.photoName.constData(), &source, AT_SYMLINK_NOFOLLOW) == 0;
    if (target && found && identityOf(*target) == identityOf(source))
        return kSameAsSource;
    return {};
}

} // namespace

FileIdentity identityOf(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

WatermarkOutcome watermarkInto(WatermarkJob job, const SourcePhoto &photo, const WatermarkOutput &output)
{
    if (!photo.folder)
        return {SafeFileOps::describe(SafeFileOps::Status::Missing), {}};
    // A link to a photo is read through; nothing is written through it.
    const SafeFileOps::FileBehind source = SafeFileOps::fileBehind(*photo.folder, photo.name);
    if (!source.ok())
        return {source.result.message, {}};
    job.photoFolder = source.folderIn(*photo.folder).fd();
    job.photoName = source.name;
    if (QString why = refusal(job, output); !why.isEmpty())
        return {why, {}};
    const WatermarkJpeg jpeg = encodeWatermark(job);
    if (!jpeg.ok())
        return {jpeg.error, {}};
    WatermarkOutcome out;
    const SafeFileOps::Result written =
        SafeFileOps::writeNew(*output.folder, output.name, jpeg.bytes, &out.writtenName, output.ifTaken);
    if (!written.ok())
        out.error = written.message;
    return out;
}

QFuture<WatermarkOutcome> watermarkIntoAsync(WatermarkJob job, SourcePhoto photo, WatermarkOutput output)
{
    return onPicturePool([job = std::move(job), photo = std::move(photo), output = std::move(output)] {
        return watermarkInto(job, photo, output);
    });
}
