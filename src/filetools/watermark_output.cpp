#include "filetools/watermark_output.h"

#include "imaging/imaging_pool.h"

#include <QFile>

#include <sys/stat.h>

namespace {

const QString kSameAsSource = QStringLiteral("与原图是同一个文件，已跳过");

// Whether `name` in `dir` is the photo itself (the same file under any name).
bool isThePhoto(const WatermarkOutput &output, const QString &photo)
{
    struct stat target;
    struct stat source;
    const QByteArray path = QFile::encodeName(output.dir) + '/' + output.name;
    return ::lstat(path.constData(), &target) == 0 && ::stat(QFile::encodeName(photo).constData(), &source) == 0 &&
           target.st_dev == source.st_dev && target.st_ino == source.st_ino;
}

} // namespace

WatermarkOutcome watermarkInto(const WatermarkJob &job, const WatermarkOutput &output)
{
    if (output.ifTaken == SafeFileOps::IfTaken::ReplaceFile && isThePhoto(output, job.photoPath))
        return {kSameAsSource, {}};
    const WatermarkJpeg jpeg = encodeWatermark(job);
    if (!jpeg.ok())
        return {jpeg.error, {}};
    WatermarkOutcome out;
    const SafeFileOps::Result written =
        SafeFileOps::writeNew(output.dir, output.name, jpeg.bytes, &out.writtenName, output.ifTaken);
    if (!written.ok())
        out.error = written.message;
    return out;
}

QFuture<WatermarkOutcome> watermarkIntoAsync(WatermarkJob job, WatermarkOutput output)
{
    return onImagingPool([job = std::move(job), output = std::move(output)] { return watermarkInto(job, output); });
}
