#include "imaging/watermark_export.h"

#include "imaging/imaging_pool.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString kEncodeFailed = QStringLiteral("JPEG编码失败");
const QString kWriteFailed = QStringLiteral("无法写入文件");
const QString kSameAsSource = QStringLiteral("与原图是同一个文件，已跳过");
const QString kNoPixels = QStringLiteral("未能生成图片");
} // namespace

WatermarkResult renderWatermark(const WatermarkJob &job)
{
    using Kind = WatermarkJob::Kind;
    using Layout = WatermarkJob::Layout;
    if (job.kind == Kind::Text) {
        return job.layout == Layout::Single
                   ? WaterMarkUtil::addSingleTextMark(job.color, job.text, job.fontSize, job.photoPath, job.offset,
                                                      job.opacity, job.reference, job.rotation)
                   : WaterMarkUtil::addMultiTextMark(job.color, job.text, job.fontSize, job.photoPath, job.opacity,
                                                     job.reference, job.rotation);
    }
    return job.layout == Layout::Single
               ? WaterMarkUtil::addSingleImageMark(job.photoPath, job.markPath, job.markSize.width(), job.offset,
                                                   job.opacity, job.reference, job.rotation)
               : WaterMarkUtil::addMultiImageMark(job.photoPath, job.markPath, job.markSize, job.opacity, job.reference,
                                                  job.rotation);
}

QString writeReplacing(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return kWriteFailed;
    return {};
}

WatermarkOutcome runWatermarkJob(const WatermarkJob &job)
{
    const QFileInfo output(job.outputPath);
    if (output.exists() && output.canonicalFilePath() == QFileInfo(job.photoPath).canonicalFilePath())
        return {kSameAsSource};
    QByteArray jpeg;
    {
        WatermarkResult rendered = renderWatermark(job);
        if (!rendered.ok())
            return {rendered.error};
        if (!rendered.image.hasPixels())
            return {kNoPixels};
        jpeg = getJpgData(rendered.image);
    } // the pixels go before the file is written
    if (jpeg.isEmpty())
        return {kEncodeFailed};
    return {writeReplacing(job.outputPath, jpeg)};
}

QFuture<WatermarkOutcome> runWatermarkJobAsync(WatermarkJob job)
{
    return QtConcurrent::run(&imagingPool(), [job = std::move(job)] { return runWatermarkJob(job); });
}
