#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures of the stand-in picture host: sizes read from addresses the way
// the program reads them, thumbnails, and photo-like placeholders.
namespace DevPictures {

// The "<W>x<H>" of an address: its second-to-last part when split at "-";
// 720 x 720 when there is none or it does not read as a size.
QSize sizeFromAddress(const QString &address);

// The size "imageView2/2/w/N[/h/M]" in `query` asks for: the picture scaled
// in proportion to fit, never enlarged; `full` when the query asks nothing.
QSize thumbnailSize(QSize full, const QString &query);

// A landscape-like placeholder: sky, sun, hills, a few soft lights; the same
// for the same name at any size.
QImage placeholder(const QString &name, QSize size);

// The load benchmarks' pictures (addresses under "bench/"): photo-like, with
// grain and fine detail a JPEG decoder has to work through as it does with a
// camera's, unlike the smooth placeholders. A name picks one of a few scenes;
// the scenes are drawn once, on first use, at a camera thumbnail's size and
// scaled from there, so the stand-in starts as quickly as ever.
inline constexpr char kPhotoLikePrefix[] = "bench/";
[[nodiscard]] bool isPhotoLike(const QString &key);
QImage photoLike(const QString &name, QSize size);
// The JPEG of photoLike(name, size), encoded once per scene and size.
QByteArray photoLikeJpeg(const QString &name, QSize size);
// Draws and encodes every scene at each of `sizes` ahead of the requests.
void preparePhotoLike(const QList<QSize> &sizes);

// The preview of a showcase layout ("static/img/temp_2_white.jpg",
// "static/img/temp_port_3.jpg"): a phone screen drawn in that layout; a null
// image for any other name.
QImage templatePreview(const QString &name);

QByteArray encodeJpeg(const QImage &image, int quality = 85);

} // namespace DevPictures
