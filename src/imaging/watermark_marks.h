#pragma once

#include "imaging/picture_guard.h"
#include "imaging/watermark_util.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// Drawing one watermark: a line of text or a (faded) picture, turned about
// its own centre. The photo exports and the previews draw every mark with
// these, so both show the same glyphs and edges.
namespace WatermarkMarks {

// Texts for the user, shared by the photo operations.
inline const QString kUnreadable = QStringLiteral("无法读取照片");
inline const QString kUndecodable = QStringLiteral("无法识别的图片");
inline const QString kTooLarge = QStringLiteral("图片像素过多");
inline const QString kMarkUnreadable = QStringLiteral("无法读取水印图片");
inline const QString kNoReference = QStringLiteral("预览尚未就绪，无法换算水印大小");
inline const QString kEmptyMark = QStringLiteral("水印大小为0");
inline const QString kOutOfMemory = QStringLiteral("内存不足");

inline const QString kNotAFile = QStringLiteral("不是普通文件，已跳过");

// A mark picture refused for its size, as its choice and every photo of a
// run tell it ("水印图片像素过多，不能超过2亿像素").
[[nodiscard]] QString markTooLargeText(const PictureGuard::Verdict &verdict);
// Why the mark picture `bytes` cannot be drawn at all (kMarkUnreadable, or
// markTooLargeText), as its choice and every photo of a run tell it; empty
// when the guard admits it.
[[nodiscard]] QString markRefusal(QByteArrayView bytes);

// The largest photo or mark file read.
inline constexpr qint64 kMaxFileBytes = qint64(1) << 31;
// The whole file at `path` (NativeFile::pathText); none when it cannot be
// read or is no regular file (`notAFile` then says so): a FIFO or device is
// never waited on.
[[nodiscard]] std::optional<QByteArray> readFile(const QString &path, bool *notAFile = nullptr);
// The same for the entry `name` of the open folder `folder`, a link not followed.
[[nodiscard]] std::optional<QByteArray> readEntry(int folder, const QByteArray &name, bool *notAFile = nullptr);

struct TextMark
{
    QString text;
    QFont font;
    QColor color;
    QSizeF size;
    qreal ascent = 0;
};

[[nodiscard]] TextMark textMark(MarkColor color, const QString &text, qreal fontSize, int alpha);

void prepare(QPainter &p);
void drawText(QPainter &p, const TextMark &m, QPointF centre, int rotation);

// The picture with every (premultiplied) channel multiplied by alpha / 255,
// as a paint of that alpha would draw it.
[[nodiscard]] QImage faded(QImage mark, int alpha);
// `box` is the size the mark is centred by; the picture (already faded) is
// drawn at its own size.
void drawPicture(QPainter &p, const QImage &mark, QSizeF box, QPointF centre, int rotation);

// Where the text's ink and box can reach once drawn about `centre`, turned.
[[nodiscard]] QRectF textBounds(const TextMark &m, QPointF centre, int rotation);
// The same for a picture of `box` size.
[[nodiscard]] QRectF pictureBounds(QSizeF box, QPointF centre, int rotation);

// A picture mark's width in whole pixels; none when under one pixel or absurd.
[[nodiscard]] std::optional<int> wholeWidth(qreal width);

// Whether a mark of `mark` size turned about `centre` can reach the canvas.
[[nodiscard]] bool reaches(QPointF centre, QSizeF mark, QSizeF canvas);

} // namespace WatermarkMarks
