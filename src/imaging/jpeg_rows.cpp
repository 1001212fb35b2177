#include "imaging/jpeg_rows.h"

#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h> // after <cstdio>: it uses FILE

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
    bool created = false;
    bool multiScan = false;
    size_t total = 0; // the bytes given to the decoder

    static void onError(j_common_ptr info)
    {
        auto *errors = reinterpret_cast<Errors *>(info->err);
        (*info->err->format_message)(info, errors->message);
        std::longjmp(errors->jump, 1);
    }
    // Warnings leave a usable picture (stray bytes before a marker, say),
    // except data that ends early.
    static void onMessage(j_common_ptr info, int level)
    {
        if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
            reinterpret_cast<Errors *>(info->err)->cutShort = true;
    }
};

JpegRows::JpegRows()
    : d(std::make_unique<State>())
{
    d->info.err = jpeg_std_error(&d->errors.pub);
    d->errors.pub.error_exit = &State::onError;
    d->errors.pub.emit_message = &State::onMessage;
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
    jpeg_mem_src(&d->info, reinterpret_cast<const unsigned char *>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    d->total = size_t(bytes.size());
    jpeg_read_header(&d->info, TRUE);
    d->multiScan = jpeg_has_multiple_scans(&d->info);
    if (d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK) {
        std::snprintf(d->errors.message, sizeof d->errors.message, "CMYK");
        return false;
    }
    constexpr J_COLOR_SPACE kRgb32 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    d->info.out_color_space = layout == Layout::Rgba ? JCS_EXT_RGBA : layout == Layout::Rgb ? JCS_EXT_RGB : kRgb32;
    d->info.scale_num = 1;
    d->info.scale_denom = static_cast<unsigned int>(denominator);
    jpeg_start_decompress(&d->info);
    return true;
}

bool JpegRows::read(uchar **rows, int count)
{
    if (setjmp(d->errors.jump))
        return false;
    int done = 0;
    while (done < count) {
        const JDIMENSION got = jpeg_read_scanlines(&d->info, rows + done, JDIMENSION(count - done));
        if (got == 0 || d->errors.cutShort) {
            std::snprintf(d->errors.message, sizeof d->errors.message, "Premature end of JPEG file");
            return false;
        }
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
