#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringView>

// Pictures that the service sends inline as data addresses
// ("data:image/png;base64,...": mini-program codes, binding codes, share
// codes). The text comes from outside: it is held to a length before it is
// decoded, its Base64 must be clean, and the picture is held to a size (and
// to what its bytes hold, PictureGuard) before its pixels are allocated.
// Decoding takes a while: views get the picture later, through
// decodeImageLater or RemotePicture::setDataAddress, never on the UI thread.
namespace DataUrl {

// The longest address taken: a code picture is a few dozen kilobytes.
inline constexpr qsizetype kMaxLength = 4 * 1024 * 1024;
// The largest picture decoded, per side and in all.
inline constexpr int kMaxSide = 4096;
inline constexpr qint64 kMaxPixels = 4096LL * 4096;

// The picture of `address`: only a "data:image/<type>;base64," address of at
// most kMaxLength characters whose bytes decode within kMaxSide and
// kMaxPixels. A null image for anything else.
[[nodiscard]] QImage decodeImage(QStringView address);

// decodeImage on the imaging pool: co_await it from the UI loop.
[[nodiscard]] QFuture<QImage> decodeImageLater(QString address);

} // namespace DataUrl
