// The watermark's mark picture, a file the user picks: sized as the tool
// sizes it from its header, drawn into the tool's tiled preview from its
// bytes, and read from its file into the export's single and tiled patterns.

#include "fuzz_support.h"
#include "imaging/image_metadata.h"
#include "imaging/tool_compress.h"
#include "imaging/watermark_pattern.h"
#include "imaging/watermark_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool limited = (ensureDecoderAllocationLimit(), true);
    Q_UNUSED(limited);
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);

    // The preview: the mark 150 units wide, in proportion to its upright size.
    QSizeF mark(150, 100);
    if (const std::optional<QSize> upright = readUprightSize(bytes); upright && !upright->isEmpty())
        mark.setHeight(150.0 * upright->height() / upright->width());
    const QSizeF canvas(600, 400);
    const QImage preview = WaterMarkUtil::imagePattern(bytes, mark, 0.5, canvas, 30);
    FUZZ_CHECK(preview.isNull() || QSizeF(preview.size()) == canvas, "the preview is of the canvas's size");

    // The export: the mark read from its file for a photo twice the preview's size.
    WatermarkJob job;
    job.kind = WatermarkJob::Kind::Image;
    job.markPath = FuzzSupport::writeScratch(QStringLiteral("mark"), bytes);
    job.markSize = QSizeF(80, 40);
    job.reference = QSizeF(300, 200);
    job.rotation = 45;
    for (const WatermarkJob::Layout layout : {WatermarkJob::Layout::Single, WatermarkJob::Layout::Tiled}) {
        job.layout = layout;
        const WatermarkPattern::Made made = WatermarkPattern::make(job, QSize(600, 400));
        FUZZ_CHECK(made.pattern || !made.error.isEmpty(), "a mark that cannot be drawn says why");
        if (made.pattern) {
            QByteArray rows(600 * 4 * 8, '\0');
            made.pattern->paintRows(reinterpret_cast<uchar *>(rows.data()), 600 * 4, 196, 8);
        }
    }
    return 0;
}
