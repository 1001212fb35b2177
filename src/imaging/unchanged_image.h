#pragma once

#include "imaging/image_file.h"

#include <QFuture>
#include <QString>

// A photo uploaded as it lies on the disk ("原图"): what the queue needs to
// know of it without re-encoding. The bytes are not kept: the upload streams
// the file. Runs on a worker thread.
//
// The picture's upright pixel size (read from its headers), its EXIF values
// (with the XMP rating) and its format's extension; `size` is `fileSize`.
// A file that cannot be read or is no picture gives a failure with a message.
[[nodiscard]] ImageResult readUnchangedImage(const QString &path, qint64 fileSize);

// The same in the imaging pool: co_await it from the UI loop.
[[nodiscard]] QFuture<ImageResult> readUnchangedImageAsync(QString path, qint64 fileSize);
