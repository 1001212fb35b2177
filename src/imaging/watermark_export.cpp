#include "imaging/watermark_export.h"

namespace {
const QString kEncodeFailed = QStringLiteral("JPEG编码失败");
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

WatermarkJpeg encodeWatermark(const WatermarkJob &job)
{
    WatermarkJpeg out;
    {
        WatermarkResult rendered = renderWatermark(job);
        if (!rendered.ok())
            return {{}, rendered.error};
        if (!rendered.image.hasPixels())
            return {{}, kNoPixels};
        out.bytes = getJpgData(rendered.image);
    } // the pixels go before the file is written
    if (out.bytes.isEmpty())
        out.error = kEncodeFailed;
    return out;
}
