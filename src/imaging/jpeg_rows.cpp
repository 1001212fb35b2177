#include "imaging/jpeg_rows.h"

#include "imaging/picture_guard.h"

#include <QColor>
#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h> // after <cstdio>: it uses FILE
#include <vector>

// libjpeg reports errors by a long jump, so every call into it sits in a
// function of its own that holds nothing with a destructor.
struct JpegRows::State
{
    struct Errors
    {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX] = {};
        bool cutShort = false;
    };

    jpeg_decompress_struct info{};
    Errors errors{};
    jpeg_progress_mgr progress{};
    Layout layout = Layout::Rgba;
    bool cmyk = false;          // CMYK or YCCK, which libjpeg gives as CMYK only
    std::vector<uchar> cmykRow; // a row as libjpeg gives it, before it is turned into RGB
    bool created = false;
    bool multiScan = false;
    size_t total = 0; // the bytes given to the decoder
    int scanSeen = 0; // the last scan whose blocks are counted
    qint64 work = 0;  // blocks walked by the scans so far

    static void onError(j_common_ptr info)
    {
        auto *errors = reinterpret_cast<Errors *>(info->err);
        (*info->err->format_message)(info, errors->message);
        std::longjmp(errors->jump, 1);
    }
    // Warnings leave a usable picture (stray bytes before a marker, say),
    // except data that ends early or a scan whose data ends before its
    // blocks do: what is missing would be grey, and a header that claims
    // far more than its file holds would give a blank picture.
    static void onMessage(j_common_ptr info, int level)
    {
        if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
            reinterpret_cast<Errors *>(info->err)->cutShort = true;
    }
    // Each scan walks every block of its components again, whatever its
    // data holds: a file of thousands of tiny scans, or of a hundred over a
    // large frame, would take minutes. The guard's bounds, once more.
    static void onProgress(j_common_ptr info)
    {
        auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
        auto *state = static_cast<State *>(decompress->client_data);
        const char *why = nullptr;
        if (decompress->input_scan_number > PictureGuard::kMaxScans) {
            why = "too many scans";
        } else if (decompress->input_scan_number != state->scanSeen) {
            state->scanSeen = decompress->input_scan_number;
            for (int i = 0; i < decompress->comps_in_scan; ++i) {
                const jpeg_component_info *c = decompress->cur_comp_info[i];
                const auto whole = [](qint64 blocks, qint64 factor) { return (blocks + factor - 1) / factor * factor; };
                state->work +=
                    whole(c->width_in_blocks, c->h_samp_factor) * whole(c->height_in_blocks, c->v_samp_factor);
            }
            if (state->work > PictureGuard::kMaxScanBlocks)
                why = "too much work in its scans";
        }
        if (!why)
            return;
        std::snprintf(state->errors.message, sizeof state->errors.message, "%s", why);
        std::longjmp(state->errors.jump, 1);
    }
};

JpegRows::JpegRows()
    : d(std::make_unique<State>())
{
    d->info.err = jpeg_std_error(&d->errors.pub);
    d->info.client_data = d.get();
    d->errors.pub.error_exit = &State::onError;
    d->errors.pub.emit_message = &State::onMessage;
    d->progress.progress_monitor = &State::onProgress;
}

JpegRows::~JpegRows()
{
    if (d->created)
        jpeg_destroy_decompress(&d->info);
}

bool JpegRows::start(QByteArrayView bytes, Layout layout, int denominator)
{
    if (bytes.isEmpty()) {
        std::snprintf(d->errors.message, sizeof d->errors.message, "no data");
        return false;
    }
    if (setjmp(d->errors.jump))
        return false;
    jpeg_create_decompress(&d->info);
    d->created = true;
    // A frame read in several scans keeps all its coefficients: past this,
    // libjpeg stops (it has no disk to spill to) instead of allocating.
    d->info.mem->max_memory_to_use = long(PictureGuard::kDecoderMemory);
    d->info.progress = &d->progress;
    jpeg_mem_src(&d->info, reinterpret_cast<const unsigned char *>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    d->total = size_t(bytes.size());
    jpeg_read_header(&d->info, TRUE);
    d->multiScan = jpeg_has_multiple_scans(&d->info);
    if (d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK) {
        // No RGB from libjpeg: the rows come as CMYK and are turned here, as Qt's reader turns them.
        d->cmyk = true;
    }
    constexpr J_COLOR_SPACE kRgb32 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    d->info.out_color_space = layout == Layout::Rgba ? JCS_EXT_RGBA : layout == Layout::Rgb ? JCS_EXT_RGB : kRgb32;
    d->info.scale_num = 1;
    d->info.scale_denom = static_cast<unsigned int>(denominator);
    d->layout = layout;
    if (d->cmyk)
        d->info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&d->info);
    if (d->errors.cutShort) { // a progressive frame is read whole at the start
        std::snprintf(d->errors.message, sizeof d->errors.message, "Premature end of JPEG data");
        return false;
    }
    if (d->cmyk)
        d->cmykRow.resize(size_t(d->info.output_width) * 4);
    return true;
}

namespace {

// libjpeg gives CMYK as Adobe writes it (inverted); turned into RGB as
// Qt's reader turns it, so a picture looks the same whichever decoded it.
void cmykToRgb(const uchar *in, uchar *out, int width, JpegRows::Layout layout)
{
    for (int x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        const auto r = uchar(k * in[0] / 255);
        const auto g = uchar(k * in[1] / 255);
        const auto b = uchar(k * in[2] / 255);
        if (layout == JpegRows::Layout::Rgb32) {
            reinterpret_cast<QRgb *>(out)[x] = qRgb(r, g, b);
            continue;
        }
        *out++ = r;
        *out++ = g;
        *out++ = b;
        if (layout == JpegRows::Layout::Rgba)
            *out++ = 255;
    }
}

} // namespace

bool JpegRows::read(uchar **rows, int count)
{
    if (setjmp(d->errors.jump))
        return false;
    const bool cmyk = d->cmyk;
    int done = 0;
    while (done < count) {
        uchar *cmykRow = d->cmykRow.data();
        const JDIMENSION got = cmyk ? jpeg_read_scanlines(&d->info, &cmykRow, 1)
                                    : jpeg_read_scanlines(&d->info, rows + done, JDIMENSION(count - done));
        if (got == 0 || d->errors.cutShort) {
            std::snprintf(d->errors.message, sizeof d->errors.message, "Premature end of JPEG file");
            return false;
        }
        if (cmyk)
            cmykToRgb(cmykRow, rows[done], int(d->info.output_width), d->layout);
        done += int(got);
    }
    return true;
}

bool JpegRows::skip(int count)
{
    if (setjmp(d->errors.jump))
        return false;
    if (count <= 0)
        return true;
    const JDIMENSION skipped = jpeg_skip_scanlines(&d->info, JDIMENSION(count));
    if (skipped != JDIMENSION(count) || d->errors.cutShort) {
        std::snprintf(d->errors.message, sizeof d->errors.message, "Premature end of JPEG file");
        return false;
    }
    return true;
}

int JpegRows::rowGroup() const
{
    return d->info.max_v_samp_factor * d->info.min_DCT_scaled_size;
}

bool JpegRows::multiScan() const
{
    return d->multiScan;
}

bool JpegRows::arithmetic() const
{
    return d->created && d->info.arith_code;
}

qsizetype JpegRows::consumed() const
{
    if (!d->created || !d->info.src)
        return 0;
    return qsizetype(d->total) - qsizetype(d->info.src->bytes_in_buffer);
}

int JpegRows::width() const
{
    return int(d->info.output_width);
}

int JpegRows::height() const
{
    return int(d->info.output_height);
}

QString JpegRows::error() const
{
    return QString::fromLocal8Bit(d->errors.message);
}
