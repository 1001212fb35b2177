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

// The preview of a showcase layout ("static/img/temp_2_white.jpg",
// "static/img/temp_port_3.jpg"): a phone screen drawn in that layout; a null
// image for any other name.
QImage templatePreview(const QString &name);

QByteArray encodeJpeg(const QImage &image, int quality = 85);

} // namespace DevPictures
