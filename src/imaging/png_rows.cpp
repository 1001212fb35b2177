/*
 * Decodes PNG data through libpng, a few rows at a time, into 8-bit four-channel pixels with
 * premultiplied alpha. start() has to come first: it hands the bytes to header(), which sets up
 * libpng and its conversions, and then settles the colour space. read() then gives rows from top
 * to bottom and cannot go back. The decoder, the read position and the last error text live in one
 * State, which libpng's callbacks get back as a plain pointer. decodePng() drives all this to a
 * finished QImage, either filling it directly or feeding single rows to a shrinking routine.
 */
#include "imaging/png_rows.h"

#include "imaging/image_geometry.h"
#include "imaging/picture_guard.h"

#include <QPointF>
#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

// libpng reports errors by a long jump, so every call into it sits in a
// function of its own that holds nothing with a destructor.
struct PngRows::State
{
    // Both stay null until header() creates them. They belong to this State, and the destructor
    // frees them after success and failure alike.
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump;
    // Empty until something fails. decodePng() relies on that to tell broken data from a lack of
    // memory.
    char message[256] = {};

    QByteArrayView bytes;
    qsizetype at = 0; // the next byte libpng reads
    Layout layout = Layout::Argb32Premultiplied;
    int width = 0;
    int height = 0;
    bool alpha = false;
    int alphaAt = 3; // the alpha byte of a pixel
    // 1 for a plain picture, 7 for an interlaced one; read() picks its path by it.
    int passes = 1;
    int next = 0; // the next row given
    // An interlaced picture, whole, and its rows.
    std::vector<uchar> whole;
    // Pointers into `whole`, so that vector must not be resized once these are filled.
    std::vector<png_bytep> wholeRows;
    QColorSpace colorSpace;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;

    ~State()
    {
        // Frees the info struct along with the decoder. The null check covers a State that never
        // got as far as header().
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }

    static void onError(png_structp png, png_const_charp message)
    {
        auto *state = static_cast<State *>(png_get_error_ptr(png));
        std::snprintf(state->message, sizeof state->message, "%s", message);
        // The jump lands in the function that last called setjmp, and that function must still be
        // running. This is why header(), readRows() and readWhole() each arm `jump` anew.
        std::longjmp(state->jump, 1);
    }
    // Warnings leave a usable picture (a damaged ancillary chunk is dropped).
    static void onWarning(png_structp, png_const_charp) {}
    static void onRead(png_structp png, png_bytep data, size_t length)
    {
        auto *state = static_cast<State *>(png_get_io_ptr(png));
        // `at` never passes the end, so the difference is not negative. png_error() does not
        // return, so the copy below runs only when enough bytes are left.
        if (length > size_t(state->bytes.size() - state->at))
            png_error(png, "Premature end of PNG data");
        std::memcpy(data, state->bytes.data() + state->at, length);
        state->at += qsizetype(length);
    }

    bool header();
    void readColourSpace();
    bool readRows(uchar **rows, int count);
    bool readWhole();
    void premultiply(uchar *row) const;
};

namespace {

// Known chunks that no decode here needs: libpng passes over them as it
// does over chunks it does not know, never inflating or keeping them.
constexpr png_byte kPassedOver[] = "bKGD\0eXIf\0hIST\0iTXt\0oFFs\0pCAL\0sCAL\0sBIT\0sPLT\0tEXt\0tIME\0zTXt";
// Each name takes five bytes, four letters and a zero, the last zero being the literal's own: 60 /
// 5 = 12 names. A name added to the list is counted by itself.
constexpr int kPassedOverCount = int(sizeof kPassedOver / 5);

constexpr bool kLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

} // namespace

bool PngRows::State::header()
{
    if (setjmp(jump))
        return false;
    // `this` becomes the error pointer that onError() casts back, so the State must stay at one
    // address while the decoder lives.
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &State::onError, &State::onWarning);
    if (!png) {
        std::snprintf(message, sizeof message, "no room for a decoder");
        return false;
    }
    info = png_create_info_struct(png);
    if (!info) {
        std::snprintf(message, sizeof message, "no room for a decoder");
        return false;
    }
    png_set_read_fn(png, this, &State::onRead);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's reader: files whose deflate reaches further back than it says still decode.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_set_user_limits(png, png_uint_32(PictureGuard::kMaxPngSide), png_uint_32(PictureGuard::kMaxPngSide));
    // Keeps a chunk that inflates to something huge from taking that much memory.
    png_set_chunk_malloc_max(png, png_alloc_size_t(kMaxProfileBytes));
    // With no list this sets the rule for chunks libpng does not know; the next call extends it to
    // the known ones named in kPassedOver.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kPassedOver, kPassedOverCount);
    png_read_info(png, info);

    png_uint_32 w = 0;
    png_uint_32 h = 0;
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Transparency may come from an alpha channel or from a tRNS chunk, which a palette, grey or
    // RGB picture can carry. png_set_expand() turns the latter into a real alpha channel.
    alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    // 8-bit red, green, blue and alpha (or a filler of 255) from anything.
    if (colour == PNG_COLOR_TYPE_PALETTE || depth < 8 || transparency)
        png_set_expand(png);
    if (depth == 16)
        png_set_scale_16(png);
    // Grey has no colour bit in its type. A palette has one, and its expansion already gives RGB.
    if ((colour & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    const bool argb = layout == Layout::Argb32Premultiplied;
    if (argb && kLittleEndian)
        png_set_bgr(png); // B, G, R, A: QImage's ARGB32 in memory
    // Opaque pictures have three channels at this point. The filler brings them to four bytes a
    // pixel, on the side where the layout has its alpha.
    if (!alpha)
        png_set_filler(png, 0xFF, argb && !kLittleEndian ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
    else if (argb && !kLittleEndian)
        png_set_swap_alpha(png);
    alphaAt = argb && !kLittleEndian ? 0 : 3;
    // Must come before png_read_update_info(), which fixes the row layout from the transformations
    // asked for so far.
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Buffers elsewhere are sized as width * 4, so a picture 100 wide must give rows of 400 bytes.
    // Longer rows would be written past their end.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        std::snprintf(message, sizeof message, "unexpected row layout");
        return false;
    }
    width = int(w);
    height = int(h);
    dotsPerMeterX = int(png_get_x_pixels_per_meter(png, info));
    dotsPerMeterY = int(png_get_y_pixels_per_meter(png, info));
    return true;
}

void PngRows::State::readColourSpace()
{
    // The order Qt's reader takes them in: a profile, then sRGB, then gamma.
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_valid(png, info, PNG_INFO_iCCP) && png_get_iCCP(png, info, &name, &compression, &profile, &length) &&
        profile) {
        // A profile Qt cannot use leaves the colour space invalid, and the search goes on with the
        // sRGB chunk.
        colorSpace = QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char *>(profile), length));
        if (colorSpace.isValid())
            return;
    }
    // The PNG rendering intents run from 0 to 3; another value makes the chunk count as absent.
    int intent = -1;
    if (png_get_valid(png, info, PNG_INFO_sRGB) && png_get_sRGB(png, info, &intent) && intent >= 0 && intent <= 3) {
        colorSpace = QColorSpace::SRgb;
        return;
    }
    double gamma = 0;
    if (!png_get_valid(png, info, PNG_INFO_gAMA) || !png_get_gAMA(png, info, &gamma) || !(gamma > 0))
        return;
    double wx = 0, wy = 0, rx = 0, ry = 0, gx = 0, gy = 0, bx = 0, by = 0;
    if (png_get_valid(png, info, PNG_INFO_cHRM) && png_get_cHRM(png, info, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by)) {
        const QColorSpace chromatic(QPointF(wx, wy), QPointF(rx, ry), QPointF(gx, gy), QPointF(bx, by),
                                    QColorSpace::TransferFunction::Gamma, float(gamma));
        if (chromatic.isValid()) {
            colorSpace = chromatic;
            return;
        }
    }
    colorSpace = QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, float(gamma));
}

// On failure some of the rows may already be written, and the caller must not use them.
bool PngRows::State::readRows(uchar **rows, int count)
{
    if (setjmp(jump))
        return false;
    for (int i = 0; i < count; ++i)
        png_read_row(png, rows[i], nullptr);
    return true;
}

bool PngRows::State::readWhole()
{
    if (setjmp(jump))
        return false;
    png_read_image(png, wholeRows.data());
    return true;
}

// As Qt's conversion to a premultiplied format rounds it.
void PngRows::State::premultiply(uchar *row) const
{
    // Works in place, so it may run just once on a row: a second pass would darken it again.
    for (int x = 0; x < width; ++x, row += 4) {
        const uint a = row[alphaAt];
        if (a == 255)
            continue;
        for (int c = 0; c < 4; ++c) {
            if (c == alphaAt)
                continue;
            // Divides by 255 with rounding, without a division. For colour 200 and alpha 128, t is
            // 25600, and (25600 + 100 + 128) >> 8 gives 100, where the exact value is 100.39.
            const uint t = row[c] * a;
            row[c] = uchar((t + (t >> 8) + 0x80) >> 8);
        }
    }
}

PngRows::PngRows()
    : d(std::make_unique<State>())
{}

PngRows::~PngRows() = default;

bool PngRows::start(QByteArrayView bytes, Layout layout)
{
    d->bytes = bytes;
    d->layout = layout;
    if (bytes.isEmpty()) {
        std::snprintf(d->message, sizeof d->message, "no data");
        return false;
    }
    if (!d->header())
        return false;
    d->readColourSpace();
    return true;
}

bool PngRows::read(uchar **rows, int count)
{
    // Refuses a read before start(). After a header that failed, `height` is still 0, so asking
    // for a row is refused as well.
    if (!d->png || count < 0 || d->next + count > d->height) {
        std::snprintf(d->message, sizeof d->message, "no more rows");
        return false;
    }
    const size_t rowBytes = size_t(d->width) * 4;
    if (d->passes > 1) {
        // Every pass reaches down the whole picture: it is read whole the first time.
        if (d->whole.empty()) {
            try {
                d->whole.resize(rowBytes * size_t(d->height));
                d->wholeRows.resize(size_t(d->height));
            } catch (const std::bad_alloc &) {
                std::snprintf(d->message, sizeof d->message, "no room for an interlaced picture");
                return false;
            }
            for (int y = 0; y < d->height; ++y)
                d->wholeRows[size_t(y)] = d->whole.data() + rowBytes * size_t(y);
            if (!d->readWhole())
                return false;
        }
        // `whole` keeps its rows as libpng gave them; the premultiplying below touches the
        // caller's copies.
        for (int i = 0; i < count; ++i)
            std::memcpy(rows[i], d->wholeRows[size_t(d->next + i)], rowBytes);
    } else if (!d->readRows(rows, count)) {
        return false;
    }
    // Moves on only after success, so a failed read does not count its rows as given.
    d->next += count;
    if (d->alpha) {
        for (int i = 0; i < count; ++i)
            d->premultiply(rows[i]);
    }
    return true;
}

qsizetype PngRows::consumed() const
{
    return d->at;
}

int PngRows::width() const
{
    return d->width;
}

int PngRows::height() const
{
    return d->height;
}

bool PngRows::hasAlpha() const
{
    return d->alpha;
}

QColorSpace PngRows::colorSpace() const
{
    return d->colorSpace;
}

int PngRows::dotsPerMeterX() const
{
    return d->dotsPerMeterX;
}

int PngRows::dotsPerMeterY() const
{
    return d->dotsPerMeterY;
}

QString PngRows::error() const
{
    return QString::fromLocal8Bit(d->message);
}

QImage decodePng(QByteArrayView bytes, QSize size, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    // The callers with bytes from outside ask PictureGuard first; asked again here, it holds for any caller.
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
    if (!seen.ok() || seen.format != PictureGuard::Format::Png)
        return failed(QStringLiteral("refused: broken headers, or a picture its data cannot hold"));
    PngRows rows;
    if (!rows.start(bytes, PngRows::Layout::Argb32Premultiplied))
        return failed(rows.error());
    const QSize from(rows.width(), rows.height());
    // A size of no pixels one way (a picture a thousand times wider than tall, fitted) is one pixel.
    const QSize to = size.isValid() ? size.expandedTo(QSize(1, 1)) : from;
    // RGB32 wants its unused byte at 255, which the filler set in header() provides.
    const QImage::Format format = rows.hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out;
    try {
        // One side not smaller is enough to decode at full size: 4000 x 100 asked at 1000 x 100
        // comes back as 4000 x 100.
        if (to.width() >= from.width() || to.height() >= from.height()) {
            out = QImage(from, format);
            // QImage reports failed allocation by being null, not by throwing, so the catch below
            // would miss it.
            if (out.isNull())
                return failed(QStringLiteral("out of memory"));
            std::vector<uchar *> lines(size_t(from.height()));
            for (int y = 0; y < from.height(); ++y)
                lines[size_t(y)] = out.scanLine(y);
            if (!rows.read(lines.data(), from.height()))
                return failed(rows.error());
        } else {
            // Averaged down as the rows come; far larger than asked, every
            // few rows and columns are taken first (the shrink averages
            // at most 64 pixels into one).
            const QSize mid =
                ImageGeometry::shrinksByAveraging(from, to)
                    ? from
                    : QSize(std::min(from.width(), to.width() * 8), std::min(from.height(), to.height() * 8));
            std::vector<uchar> line(size_t(from.width()) * 4);
            std::vector<uchar> thinned(mid.width() < from.width() ? size_t(mid.width()) * 4 : 0);
            std::vector<int> columns(thinned.empty() ? 0 : size_t(mid.width()));
            // Takes the stored column under the middle of each thinned one. From 100 columns to
            // 40, x = 0 takes column 1 and x = 39 takes column 98, so the index stays inside the
            // row.
            for (int x = 0; x < int(columns.size()); ++x)
                columns[size_t(x)] = int((2 * qint64(x) + 1) * from.width() / (2 * qint64(mid.width())));
            int next = 0; // the next stored row read
            // Rows can only be read forwards, so `y` must not decrease between calls. Rows skipped
            // by thinning are still decoded, each overwriting the last in `line`. The pointer
            // returned holds good until the next call, and null means the data failed.
            const auto rowOf = [&](int y) -> const uchar * {
                const int wanted = mid.height() == from.height()
                                       ? y
                                       : int((2 * qint64(y) + 1) * from.height() / (2 * qint64(mid.height())));
                for (uchar *into = line.data(); next <= wanted; ++next) {
                    if (!rows.read(&into, 1))
                        return nullptr;
                }
                if (thinned.empty())
                    return line.data();
                // Whole pixels are moved as 32-bit units, so the order of their bytes does not
                // matter.
                const auto *in = reinterpret_cast<const quint32 *>(line.data());
                auto *outRow = reinterpret_cast<quint32 *>(thinned.data());
                for (size_t x = 0; x < columns.size(); ++x)
                    outRow[x] = in[columns[x]];
                return thinned.data();
            };
            out = ImageGeometry::shrunkUpright(mid, rowOf, to, 1);
            // A null picture has two causes: rowOf() failed, which left a message, or there was no
            // memory for the result.
            if (out.isNull())
                return failed(rows.error().isEmpty() ? QStringLiteral("out of memory") : rows.error());
            // Changes the label and not the pixels, as both formats share the same 32-bit layout.
            if (format != out.format())
                out.reinterpretAsFormat(format);
        }
    } catch (const std::bad_alloc &) {
        return failed(QStringLiteral("out of memory"));
    }
    // Scaled so that the printed size stays the same: 4000 pixels at 11811 per metre shrunk to
    // 1000 become 2952 per metre. The 64-bit product avoids overflow.
    out.setDotsPerMeterX(int(qint64(rows.dotsPerMeterX()) * out.width() / from.width()));
    out.setDotsPerMeterY(int(qint64(rows.dotsPerMeterY()) * out.height() / from.height()));
    if (rows.colorSpace().isValid())
        out.setColorSpace(rows.colorSpace());
    return out;
}
