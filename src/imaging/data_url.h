#pragma once

#include <QImage>
#include <QStringView>

// Pictures that the service sends inline as data addresses
// ("data:image/png;base64,...": mini-program codes, binding codes).
namespace DataUrl {

// The longest address taken: a code picture is a few dozen kilobytes.
inline constexpr qsizetype kMaxLength = 4 * 1024 * 1024;
// The most pixels a picture may decode to.
inline constexpr qint64 kMaxPixels = 4096LL * 4096;

// The picture of `address`: only a "data:image/<type>;base64," address of at
// most kMaxLength characters whose bytes decode within kMaxPixels. A null
// image for anything else.
[[nodiscard]] QImage decodeImage(QStringView address);

} // namespace DataUrl
