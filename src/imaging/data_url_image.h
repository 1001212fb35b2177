#pragma once

#include <QImage>
#include <QString>

// Pictures that the service sends inline as data addresses
// ("data:image/png;base64,...."), such as mini-program codes. The text comes
// from outside, so it is held to a size before it is decoded, and the
// picture to a size before its pixels are allocated.
namespace DataUrlImage {

// The longest data address read (Base64 text included): a mini-program code
// is a few tens of kilobytes.
inline constexpr qsizetype kMaxTextLength = 4 * 1024 * 1024;
// The largest picture decoded, per side and in all.
inline constexpr int kMaxSide = 4096;
inline constexpr qint64 kMaxPixels = 4096LL * 4096;

// The picture after the first comma of `address`; a null image when there is
// no comma, the text is too long, the Base64 or the picture cannot be read,
// or the picture is too large. Runs on any thread.
[[nodiscard]] QImage decode(const QString &address);

} // namespace DataUrlImage
