#pragma once

#include <QByteArrayView>
#include <QColorSpace>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>

// libpng's decoder a few rows at a time, so a PNG of hundreds of megapixels
// can be shrunk, or drawn on and encoded, without ever existing whole (an
// interlaced one is read whole first, since its passes fill the whole
// picture: PictureGuard holds it to kMaxInterlacedPngPixels). Rows come as
// 8-bit red, green, blue and alpha, alpha premultiplied, whatever the file
// holds (grey, a palette, 16 bits). Of the chunks besides the pixels only
// transparency, the colour space (a profile of at most kMaxProfileBytes,
// sRGB, gamma and chromaticities) and the resolution are read; texts,
// compressed or not, and everything else are passed over unread, whatever
// they would inflate to: tags are read through exiv2, never here.
class PngRows
{
public:
    enum class Layout
    {
        Argb32Premultiplied, // QImage::Format_ARGB32_Premultiplied (RGB32 too when opaque)
        RgbaPremultiplied    // R, G, B, A bytes: QImage::Format_RGBA8888_Premultiplied
    };
    // The largest colour profile read; a larger one is passed over.
    static constexpr qint64 kMaxProfileBytes = 4LL * 1024 * 1024;

    PngRows();
    ~PngRows();
    Q_DISABLE_COPY_MOVE(PngRows)

    // Reads the chunks before the pixels; `bytes` must outlive the decoding.
    // False for data libpng cannot start on.
    [[nodiscard]] bool start(QByteArrayView bytes, Layout layout);

    // The next `count` rows into `rows` (width() * 4 bytes each); false when
    // the data is broken or ends early.
    [[nodiscard]] bool read(uchar **rows, int count);

    // How many bytes from the start the decoder has read so far; it never
    // looks before that again.
    [[nodiscard]] qsizetype consumed() const;

    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    // Whether the file holds transparency; without it every alpha is 255.
    [[nodiscard]] bool hasAlpha() const;
    // As Qt's reader sets it: the profile, else sRGB, else gamma and chromaticities.
    [[nodiscard]] QColorSpace colorSpace() const;
    [[nodiscard]] int dotsPerMeterX() const;
    [[nodiscard]] int dotsPerMeterY() const;
    [[nodiscard]] QString error() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// The PNG `bytes` as stored, at `size` (its own when invalid or not smaller
// both ways), shrunk by averaging while its rows are read, so that only a
// few of them exist at a time: RGB32, or premultiplied ARGB32 when it holds
// transparency, with its colour space and resolution. Null and `error` set
// when PictureGuard refuses the bytes or the data is broken or cut short.
[[nodiscard]] QImage decodePng(QByteArrayView bytes, QSize size = {}, QString *error = nullptr);
