/*
 * Builds small image files in memory whose headers, scans or chunks ask far more of a decoder than
 * their bytes suggest. JPEGs come out of libjpeg through writeJpeg, driven by a JpegSpec that
 * compress or flatProgressive fills in; other functions then patch a finished JPEG or insert
 * segments into it. PNG, GIF and BMP files are put together byte by byte, with lengths, checksums
 * and code streams worked out here so that a decoder gets past the framing to the part under test.
 * The patching functions expect a complete, well-formed picture, since they find their place by
 * its markers or fixed offsets.
 */
#include "hostile_pictures.h"

#include "image_fixtures.h"

#include <QImage>
#include <QList>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#include <jpeglib.h> // after <cstdio>: it uses FILE
#include <vector>
#include <zlib.h>

namespace HostilePictures {

namespace {

// A photo's pixels as the writer wants them: R, G, B, or C, M, Y, K
// inverted as Adobe stores it (255 is no ink).
JpegSpec::Row rowsOf(const QImage &rgb, bool cmyk)
{
    // The image is captured by value, so the returned function stays usable after the caller's
    // image is gone. Pixels are read as QRgb, which needs a 32-bit format.
    return [rgb, cmyk](int y, uchar *to) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = pixels[x];
            if (cmyk) {
                // The brightest channel becomes K and the others are scaled up against it, so
                // colour times K / 255 gives the pixel back, less rounding. For (200, 100, 50), K
                // is 200 and C, M, Y are 255, 127, 63. Black has K = 0, which would divide by
                // zero, hence the test on each ink.
                const int k = std::max({qRed(p), qGreen(p), qBlue(p)});
                *to++ = uchar(k ? qRed(p) * 255 / k : 0);
                *to++ = uchar(k ? qGreen(p) * 255 / k : 0);
                *to++ = uchar(k ? qBlue(p) * 255 / k : 0);
                *to++ = uchar(k);
            } else {
                *to++ = uchar(qRed(p));
                *to++ = uchar(qGreen(p));
                *to++ = uchar(qBlue(p));
            }
        }
    };
}

QByteArray compress(const QImage &rgb, Coding coding)
{
    JpegSpec spec;
    spec.size = rgb.size();
    const bool cmyk = coding == Coding::Cmyk || coding == Coding::ProgressiveCmyk;
    spec.components = cmyk ? 4 : 3;
    spec.full444 = coding == Coding::Progressive444 || coding == Coding::ArithmeticProgressive444;
    spec.arithmetic = coding == Coding::Arithmetic || coding == Coding::ArithmeticProgressive444;
    spec.progressive = coding == Coding::Progressive || coding == Coding::Progressive444 ||
                       coding == Coding::ProgressiveCmyk || coding == Coding::ArithmeticProgressive444;
    // One scan for each component makes the file non-interleaved. A script given here takes
    // precedence over the progressive flag in writeJpeg.
    if (coding == Coding::ComponentScans) {
        for (int c = 0; c < 3; ++c)
            spec.scans.push_back({c});
    }
    spec.row = rowsOf(rgb, cmyk);
    return writeJpeg(spec);
}

// Where each marker segment starts (its 0xFF), up to the end-of-image.
QList<qsizetype> markersOf(const QByteArray &jpeg)
{
    QList<qsizetype> out;
    // Starts past the two bytes of the start-of-image marker, which is therefore not in the list.
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i) {
        if (quint8(jpeg[i]) != 0xFF)
            continue;
        const quint8 m = quint8(jpeg[i + 1]);
        // Not segments: FF 00 is a stuffed data byte, FF FF is fill before a marker, and D0 to D7
        // are restart markers, which carry no length. After FF FF the walk goes on at the second
        // FF, which may begin the real marker.
        if (m == 0x00 || m == 0xFF || (m >= 0xD0 && m <= 0xD7))
            continue;
        out.append(i);
        if (m == 0xD9)
            break;
        // The length field counts itself but not the marker, so the next segment is 2 + length
        // further on; the loop's own ++i supplies the last step. A segment at 2 with length 16
        // moves i to 19, then to 20.
        if (m != 0xDA) // skip the segment; a scan's data is walked byte by byte
            i += 1 + ((quint8(jpeg[i + 2]) << 8) | quint8(jpeg[i + 3]));
    }
    return out;
}

void putBe32(QByteArray &out, quint32 v)
{
    const quint32 be = qToBigEndian(v);
    out.append(reinterpret_cast<const char *>(&be), 4);
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray out;
    putBe32(out, quint32(data.size()));
    // The checksum covers the type and the data but not the length, so those two are joined first
    // and the length stays outside.
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    putBe32(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    return out;
}

QByteArray deflated(const QByteArray &data)
{
    // compressBound gives the worst case, so the output always fits. compress2 then lowers `size`
    // to the bytes really used, and the buffer is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), Z_BEST_COMPRESSION);
    out.resize(qsizetype(size));
    return out;
}

// A real 20 x 10 PNG with `chunks` after its header.
QByteArray pngWith(const QByteArray &chunks)
{
    QByteArray png = ImageFixtures::png(ImageFixtures::photoLike(QSize(20, 10)));
    // 25 is the whole header chunk: 4 bytes of length, 4 of type, 13 of data and 4 of checksum.
    // Going in here puts the chunks ahead of the pixel data, where a colour profile has to be.
    png.insert(8 + 25, chunks); // after the signature and the header chunk
    return png;
}

void putLe16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void putLe32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

} // namespace

// Encodes the picture that `spec` describes, asking spec.row for one row at a time, so the full
// picture need not exist in memory. libjpeg's standard error handler ends the process on a fatal
// error, so a specification it rejects stops the test program rather than returning empty bytes.
QByteArray writeJpeg(const JpegSpec &spec)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and may replace this buffer as it grows; `out` and `size` are final only
    // after jpeg_finish_compress. Destroying the compressor does not release it, so it is copied
    // and freed by hand below.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(spec.size.width());
    info.image_height = JDIMENSION(spec.size.height());
    info.input_components = spec.components;
    info.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 4 ? JCS_CMYK : JCS_RGB;
    // Needs the colour space and component count set above, and resets the other parameters, so
    // quality, sampling and coding have to be set after it.
    jpeg_set_defaults(&info); // CMYK goes out as YCCK with Adobe's marker
    jpeg_set_quality(&info, spec.quality, TRUE);
    // The defaults halve the colour channels both ways (4:2:0), and that stays unless the
    // specification asks otherwise. full444 wins over lumaAcross; a lumaAcross of 2 gives 4:2:2.
    if (spec.components == 3 && (spec.full444 || spec.lumaAcross > 1)) {
        info.comp_info[0].h_samp_factor = spec.full444 ? 1 : spec.lumaAcross;
        info.comp_info[0].v_samp_factor = 1;
        for (int c = 1; c < 3; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    info.arith_code = spec.arithmetic ? TRUE : FALSE;
    info.optimize_coding = spec.optimize && !spec.arithmetic ? TRUE : FALSE;
    // The compressor keeps a pointer into this vector, so it has to live, unchanged, until
    // jpeg_finish_compress.
    std::vector<jpeg_scan_info> script;
    for (const JpegSpec::Scan &scan : spec.scans) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = scan.component;
        s.Ss = scan.ss;
        s.Se = scan.se;
        s.Ah = scan.ah;
        s.Al = scan.al;
        script.push_back(s);
    }
    // An explicit script decides the scans by itself: libjpeg switches to progressive mode when a
    // scan covers less than coefficients 0 to 63.
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    } else if (spec.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uchar> row(size_t(spec.size.width()) * size_t(spec.components));
    // Exactly as many rows as the declared height must be written, or jpeg_finish_compress fails.
    for (int y = 0; y < spec.size.height(); ++y) {
        spec.row(y, row.data());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    free(out);
    return bytes;
}

QByteArray jpeg(QSize size, Coding coding)
{
    return compress(ImageFixtures::photoLike(size), coding);
}

// Rewrites only the dimensions in the first frame header; the coded data still describes the
// original picture. Each side is stored in 16 bits, so larger values lose their high bits. Without
// one of the frame markers listed here, the bytes come back unchanged.
QByteArray claimingSize(QByteArray jpeg, QSize claimed)
{
    for (const qsizetype at : markersOf(jpeg)) {
        const quint8 m = quint8(jpeg[at + 1]);
        if (m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA) {
            // From the marker's FF: two bytes of marker, two of length, one of precision, then
            // height before width, high byte first. A height of 30000 is stored as 75 30.
            jpeg[at + 5] = char(claimed.height() >> 8);
            jpeg[at + 6] = char(claimed.height());
            jpeg[at + 7] = char(claimed.width() >> 8);
            jpeg[at + 8] = char(claimed.width());
            break;
        }
    }
    return jpeg;
}

// Repeats the last scan until the file has `scans` of them; a file that already has as many is
// returned as it was. Ten scans with 500 asked for means 490 copies. The input needs at least one
// scan and its end-of-image marker.
QByteArray withScans(const QByteArray &progressive, int scans)
{
    const QList<qsizetype> markers = markersOf(progressive);
    QList<qsizetype> sos;
    for (const qsizetype at : markers) {
        if (quint8(progressive[at + 1]) == 0xDA)
            sos.append(at);
    }
    const qsizetype end = markers.last(); // the end-of-image marker
    // The copy starts at the scan header. Tables defined ahead of it stay in force, so the repeats
    // need none of their own.
    const QByteArray last = progressive.mid(sos.last(), end - sos.last());
    QByteArray out = progressive.left(end);
    for (qsizetype have = sos.size(); have < scans; ++have)
        out += last;
    return out + progressive.mid(end);
}

// The file stops inside a text chunk: signature, header chunk, the claimed length, the type, then
// a little text, with no checksum, pixel data or end chunk after it.
QByteArray pngWithLongChunk(quint32 claimed)
{
    QByteArray png = ImageFixtures::png(ImageFixtures::filled(QSize(20, 10))).left(8 + 25); // signature, IHDR
    putBe32(png, claimed);
    png += "iTXt";
    // The keyword and its terminator, then compression flag and method, both zero, then an empty
    // language and an empty translated keyword.
    png += QByteArray("Comment\0\0\0\0\0", 12);
    // 53 bytes are there by now, so 63 letters bring the file to 116, however much the chunk
    // claims.
    png += QByteArray(116 - png.size(), 'x');
    return png;
}

// Only width and height change; the pixel data remains that of a 20 x 10 picture. The checksum is
// worked out again, since a decoder may otherwise turn the header down before it looks at the
// size.
QByteArray pngClaiming(QSize claimed)
{
    QByteArray png = ImageFixtures::png(ImageFixtures::photoLike(QSize(20, 10)));
    QByteArray ihdr("IHDR");
    putBe32(ihdr, quint32(claimed.width()));
    putBe32(ihdr, quint32(claimed.height()));
    ihdr += png.mid(8 + 16, 5); // depth, colour type, compression, filter, interlace
    // Offset 12 is the chunk type, after the signature and the length. The 17 bytes are the type
    // and its 13 bytes of data, which is also what the checksum right after them covers.
    png.replace(8 + 4, 17, ihdr);
    QByteArray crc;
    putBe32(crc, quint32(crc32(0, reinterpret_cast<const Bytef *>(ihdr.constData()), uInt(ihdr.size()))));
    png.replace(8 + 4 + 17, 4, crc);
    return png;
}

QByteArray gif(QSize size)
{
    QByteArray gif("GIF89a");
    putLe16(gif, quint16(size.width()));
    putLe16(gif, quint16(size.height()));
    gif += QByteArray("\xF7\x00\x00", 3); // a 256-entry table: greys
    for (int i = 0; i < 256; ++i)
        gif += QByteArray(3, char(i));
    gif += '\x2C';
    putLe32(gif, 0);
    putLe16(gif, quint16(size.width()));
    putLe16(gif, quint16(size.height()));
    gif += '\0';
    gif += '\x08'; // 8-bit codes: 9 bits each, a clear code often enough that they never grow
    QByteArray codes;
    quint32 bits = 0;
    int held = 0;
    // Packs 9-bit codes lowest bit first and sends out each full byte. The first clear code, 256,
    // gives byte 00 and leaves one bit, a 1, for the next byte.
    const auto put = [&](int code) {
        bits |= quint32(code) << held;
        for (held += 9; held >= 8; held -= 8, bits >>= 8)
            codes += char(bits & 0xFF);
    };
    const int pixels = size.width() * size.height();
    for (int i = 0; i < pixels; ++i) {
        // After a clear, each code but the first adds a table entry from 258 on. 250 pixels add
        // 249, up to 506, short of the 512 at which codes would widen to 10 bits.
        if (i % 250 == 0)
            put(256);
        // Codes below 256 stand for themselves, so each pixel is its own code: black at the left
        // edge to white at the right. The lower bound of 1 avoids dividing by zero for a picture
        // one pixel wide.
        put((i % size.width()) * 255 / std::max(1, size.width() - 1));
    }
    put(257);
    if (held > 0)
        codes += char(bits & 0xFF);
    // GIF data goes in blocks that start with a length byte, hence at most 255 bytes each; an
    // empty block ends them.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += '\0';
    return gif + ';';
}

// Only the screen size is large: the single frame covers one pixel, so the file stays tiny
// whatever `screen` is.
QByteArray gifOnScreen(QSize screen)
{
    QByteArray gif("GIF89a");
    putLe16(gif, quint16(screen.width()));
    putLe16(gif, quint16(screen.height()));
    gif += QByteArray("\x80\x00\x00", 3);                // a two-colour table
    gif += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);    // black, white
    gif += QByteArray("\x2C\0\0\0\0\x01\0\x01\0\0", 10); // a 1 x 1 frame at the corner
    // Code size 2, a block of two bytes, then the empty block. Read lowest bit first in threes, 44
    // 01 is 4 (clear), 0 (a black pixel) and 5 (end).
    gif += QByteArray("\x02\x02\x44\x01\x00", 5);        // its LZW data
    return gif + ';';
}

// The header promises a full picture and next to nothing follows. Run-length files have 8-bit
// pixels and a 256-colour table, so their data starts at 1078; the 24-bit ones have no table and
// start at 54.
QByteArray bmpClaiming(QSize size, bool runLength)
{
    const quint32 palette = runLength ? 256 * 4 : 0;
    QByteArray bmp("BM");
    putLe32(bmp, 14 + 40 + palette + 2);
    putLe32(bmp, 0);
    putLe32(bmp, 14 + 40 + palette);
    putLe32(bmp, 40);
    putLe32(bmp, quint32(size.width()));
    putLe32(bmp, quint32(size.height()));
    putLe16(bmp, 1);
    putLe16(bmp, runLength ? 8 : 24);
    putLe32(bmp, runLength ? 1 : 0);
    putLe32(bmp, 0);
    putLe32(bmp, 2835);
    putLe32(bmp, 2835);
    putLe32(bmp, runLength ? 256 : 0);
    putLe32(bmp, 0);
    bmp += QByteArray(int(palette), '\0');
    return bmp + QByteArray(runLength ? "\x00\x01" : "\x00\x00", 2); // the end of the picture, or two stray bytes
}

QByteArray paddedScan(QByteArray jpeg, qsizetype bytes)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    // The scan's data begins after the marker and its header: with a header length of 12, that is
    // 14 bytes past the marker's FF. Zero bytes cannot form a marker, so all the padding counts as
    // scan data.
    const qsizetype data = sos + 2 + ((quint8(jpeg[sos + 2]) << 8) | quint8(jpeg[sos + 3]));
    jpeg.insert(data, QByteArray(bytes, '\x00'));
    return jpeg;
}

// Makes a flat grey picture with the number of scans asked for, so that the work lies in the scans
// and not in the data. The count is held to 4 to 127: one scan for the DC value, 63 for the other
// coefficients and 63 more to refine them.
QByteArray flatProgressive(QSize size, int scans, bool arithmetic)
{
    scans = std::clamp(scans, 4, 127);
    JpegSpec spec;
    const auto add = [&spec](int ss, int se, int ah, int al) { spec.scans.push_back({0, ss, se, ah, al}); };
    add(0, 0, 0, 0);
    const int ac = scans - 1;
    if (ac <= 63) {
        // The 63 coefficients in `ac` bands, each read once.
        for (int band = 0, first = 1; band < ac; ++band) {
            // The last band takes what the division leaves over. With 11 scans there are ten
            // bands: nine of 6 coefficients, up to 54, and a last one from 55 to 63.
            const int last = band + 1 == ac ? 63 : first + 63 / ac - 1;
            add(first, last, 0, 0);
            first = last + 1;
        }
    } else {
        // More scans than coefficients: each coefficient is first sent without its lowest bit, and
        // later scans add that bit, which is only allowed after the first pass. With 100 scans, 64
        // are used up by then and coefficients 1 to 36 are refined.
        for (int k = 1; k <= 63; ++k)
            add(k, k, 0, 1);
        for (int k = 1; int(spec.scans.size()) < scans; ++k)
            add(k, k, 1, 0);
    }
    spec.size = size;
    spec.components = 1;
    spec.quality = 75;
    spec.arithmetic = arithmetic;
    // 128 is the middle of the range and becomes 0 before the transform, so all coefficients are
    // zero.
    spec.row = [width = size.width()](int, uchar *to) { std::memset(to, 128, size_t(width)); };
    return writeJpeg(spec);
}

QByteArray mostlyWhite(QSize size, Coding coding)
{
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    // A twentieth of each side, so about 1/400 of the area. For 2000 x 1000, a 100 x 50 patch has
    // its top left corner at (1000, 500). The copy below moves 4 bytes a pixel and so relies on
    // both images being 32-bit.
    const QSize patch = size / 20;
    const QImage photo = ImageFixtures::photoLike(patch);
    for (int y = 0; y < patch.height(); ++y)
        std::memcpy(white.scanLine(size.height() / 2 + y) + size_t(size.width() / 2) * 4, photo.constScanLine(y),
                    size_t(patch.width()) * 4);
    return compress(white, coding);
}

QByteArray pngWithTexts(Text kind, int chunks, qsizetype bytes)
{
    // One repeated letter deflates to roughly a thousandth of its size, so the compressed kinds
    // stay small in the file and are long only once unpacked.
    const QByteArray letters(bytes, 'a');
    QByteArray body("Comment");
    body += '\0';
    switch (kind) {
    case Text::Compressed:
        body += '\0'; // deflate
        body += deflated(letters);
        break;
    case Text::CompressedInternational:
        body += QByteArray("\x01\x00\x00\x00", 4); // compressed, deflate, no language, no translated keyword
        body += deflated(letters);
        break;
    case Text::Plain:
        body += letters;
        break;
    }
    const char *type = kind == Text::Compressed ? "zTXt" : kind == Text::Plain ? "tEXt" : "iTXt";
    // The chunk is built once and repeated; the type has to match the body laid out above, as each
    // kind places its flags differently.
    const QByteArray chunk = pngChunk(type, body);
    QByteArray all;
    for (int i = 0; i < chunks; ++i)
        all += chunk;
    return pngWith(all);
}

QByteArray pngWithProfile(qsizetype bytes)
{
    QByteArray profile(bytes, '\0');
    // Writes a big-endian number into the profile header. The last one ends at byte 79, so `bytes`
    // has to be at least 80.
    const auto put = [&profile](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            profile[at + i] = char(v >> (24 - 8 * i));
    };
    put(0, quint32(bytes));
    put(8, 0x02100000);  // version 2.1
    put(12, 0x6D6E7472); // "mntr"
    put(16, 0x52474220); // "RGB "
    put(20, 0x58595A20); // "XYZ "
    put(36, 0x61637370); // "acsp"
    put(68, 0x0000F6D6); // D50
    put(72, 0x00010000);
    put(76, 0x0000D32D);
    QByteArray body("profile");
    body += '\0';
    body += '\0'; // deflate
    body += deflated(profile);
    return pngWith(pngChunk("iCCP", body));
}

// Writes a PNG whose samples are all zero, for the given depth, colour type and interlacing. Rows
// are fed to zlib one by one, so memory holds a row and the compressed output but never the whole
// picture.
QByteArray flatPng(QSize size, int depth, int colourType, bool interlaced)
{
    QByteArray header;
    putBe32(header, quint32(size.width()));
    putBe32(header, quint32(size.height()));
    header += char(depth);
    header += char(colourType);
    header += QByteArray(2, '\0');
    header += char(interlaced ? 1 : 0);
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Rounds up to whole bytes: 20 pixels of 1 bit take 3 bytes. The 64-bit width keeps the
    // product from overflowing.
    const auto rowBytes = [&](qint64 width) { return (width * channels * depth + 7) / 8; };
    // Adam7's passes: where each starts and how far apart its pixels lie.
    struct Pass
    {
        int x0, y0, dx, dy;
    };
    const QList<Pass> passes = interlaced ? QList<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                          : QList<Pass>{{0, 0, 1, 1}};
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    QByteArray data;
    std::vector<char> buffer(1 << 16);
    const auto feed = [&](const QByteArray &in, bool last) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        // A completely filled buffer may mean more output is waiting, so deflate is called again
        // until it leaves room; by then it has taken all the input.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(buffer.data(), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    for (const Pass &p : passes) {
        // Counts the pixels of this pass, rounding up. At width 20 the second pass starts at 4 in
        // steps of 8: (20 - 4 + 7) / 8 = 2, columns 4 and 12.
        const qint64 across = size.width() > p.x0 ? (size.width() - p.x0 + p.dx - 1) / p.dx : 0;
        const qint64 down = size.height() > p.y0 ? (size.height() - p.y0 + p.dy - 1) / p.dy : 0;
        // A pass without columns has no rows either, not even their filter bytes, so it must add
        // nothing to the stream.
        if (across == 0)
            continue;
        // The extra leading byte is the row's filter type, 0 for none.
        const QByteArray row(1 + rowBytes(across), '\0');
        for (qint64 y = 0; y < down; ++y)
            feed(row, false);
    }
    feed({}, true);
    deflateEnd(&z);
    QByteArray chunks = pngChunk("IHDR", header);
    // Colour type 3 needs a palette before the pixel data. All pixels are index 0, the first of
    // the two colours.
    if (colourType == 3)
        chunks += pngChunk("PLTE", QByteArray("\x20\x40\x60\xFF\xFF\xFF", 6));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunks + pngChunk("IDAT", data) + pngChunk("IEND", {});
}

QByteArray bmpBlankPage(QSize size)
{
    // The rows are coded first because the header states their size.
    QByteArray rows;
    for (int y = 0; y < size.height(); ++y) {
        // A run's length is one byte, so a row is cut into runs of at most 255. A width of 600
        // gives 255, 255 and 90: 8 bytes with the end-of-row mark.
        for (int left = size.width(); left > 0; left -= 255) {
            rows += char(std::min(left, 255));
            rows += '\xFF';
        }
        rows += QByteArray("\x00\x00", 2); // the end of the row
    }
    rows += QByteArray("\x00\x01", 2); // the end of the picture
    const quint32 offset = 14 + 40 + 256 * 4;
    QByteArray bmp("BM");
    putLe32(bmp, offset + quint32(rows.size()));
    putLe32(bmp, 0);
    putLe32(bmp, offset);
    putLe32(bmp, 40);
    putLe32(bmp, quint32(size.width()));
    putLe32(bmp, quint32(size.height()));
    putLe16(bmp, 1);
    putLe16(bmp, 8);
    putLe32(bmp, 1); // run-length coded, 8 bits
    putLe32(bmp, quint32(rows.size()));
    putLe32(bmp, 23622); // 600 dpi
    putLe32(bmp, 23622);
    putLe32(bmp, 256);
    putLe32(bmp, 0);
    // Equal blue, green and red make a grey ramp, so the index FF used in the runs is white.
    for (int i = 0; i < 256; ++i)
        putLe32(bmp, quint32(i * 0x010101));
    return bmp + rows;
}

// The frame claims the whole screen, yet its `coded` bytes hold nothing but clear codes: a decoder
// reads through them all without getting a single pixel, and no end code comes.
QByteArray gifHolding(QSize screen, qsizetype coded)
{
    QByteArray gif("GIF89a");
    putLe16(gif, quint16(screen.width()));
    putLe16(gif, quint16(screen.height()));
    gif += QByteArray("\x80\x00\x00", 3);             // a two-colour table
    gif += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6); // black, white
    gif += '\x2C';
    putLe32(gif, 0);
    putLe16(gif, quint16(screen.width()));
    putLe16(gif, quint16(screen.height()));
    gif += '\0';
    gif += '\x02'; // 2-bit codes: 3 bits each; clear is 4
    // Clear codes, eight of them in three bytes.
    const QByteArray clears = QByteArray("\x24\x49\x92", 3).repeated((coded + 2) / 3).left(coded);
    for (qsizetype at = 0; at < clears.size(); at += 255) {
        const QByteArray block = clears.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += '\0';
    return gif + ';';
}

namespace {

// The length counts its own two bytes but not the marker, so a body of 16 bytes is stored as 18.
// It has 16 bits, which limits the body to 65533 bytes.
QByteArray segment(int marker, const QByteArray &body)
{
    QByteArray out;
    out += char(0xFF);
    out += char(marker);
    out += char((body.size() + 2) >> 8);
    out += char((body.size() + 2) & 0xFF);
    return out + body;
}

} // namespace

QByteArray withSegments(const QByteArray &jpeg, int marker, int count, const QByteArray &body)
{
    const QByteArray one = segment(marker, body);
    QByteArray all;
    all.reserve(one.size() * count);
    for (int i = 0; i < count; ++i)
        all += one;
    // The first two bytes are the start-of-image marker, which has to stay first; the new segments
    // go before all the others.
    return jpeg.left(2) + all + jpeg.mid(2);
}

QByteArray withProfile(const QByteArray &jpeg, qsizetype bytes, int segments)
{
    QByteArray profile(bytes, '\0');
    for (qsizetype i = 128; i < bytes; ++i)
        profile[i] = char(i * 7 % 251); // a table's worth of values, not a run deflate would shrink
    for (int i = 0; i < 4; ++i)
        profile[i] = char(quint32(bytes) >> (24 - 8 * i));
    profile.replace(36, 4, "acsp");
    QByteArray all;
    // Rounded up so that no byte is left over: 100000 bytes in 3 segments are 33334, 33334 and
    // 33332. `segments` must be at least 1.
    const qsizetype per = (bytes + segments - 1) / segments;
    for (int n = 0; n < segments; ++n) {
        QByteArray body("ICC_PROFILE", 12);
        // Each piece carries its number, from 1, and the total, in one byte each, so there can be
        // at most 255. With the 12-byte name that adds 14 bytes to each body.
        body += char(n + 1);
        body += char(segments);
        body += profile.mid(n * per, per);
        all += segment(0xE2, body);
    }
    return jpeg.left(2) + all + jpeg.mid(2);
}

QByteArray withOrientation(const QByteArray &jpeg, int orientation, int claimedEntries)
{
    // The Exif name, then a little-endian TIFF header. The offset 8 that follows counts from the
    // II, so the directory comes straight after it.
    QByteArray exif("Exif\0\0II*\0", 10);
    putLe32(exif, 8);
    // A positive `claimedEntries` is written as the directory's count although only one entry
    // follows; zero or less gives the true count of 1.
    putLe16(exif, quint16(claimedEntries > 0 ? claimedEntries : 1));
    putLe16(exif, 0x0112); // Orientation
    putLe16(exif, 3);      // SHORT
    putLe32(exif, 1);
    // The value field is 4 bytes wide and a SHORT fills its first two, so two zero bytes pad it.
    putLe16(exif, quint16(orientation));
    putLe16(exif, 0);
    putLe32(exif, 0); // no next directory
    return jpeg.left(2) + segment(0xE1, exif) + jpeg.mid(2);
}

} // namespace HostilePictures
