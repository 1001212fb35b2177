#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>

// libjpeg's decoder a few rows at a time, so a photo can be drawn on, shrunk
// or turned without ever existing whole. The rows are the pixels
// libturbojpeg gives for the same file and scale (the same library and
// settings underneath); CMYK comes as RGB the way Qt's reader makes it.
// Bounded behind PictureGuard's checks: libjpeg may hold at most
// PictureGuard::kDecoderMemory, read at most PictureGuard::kMaxScans scans
// and walk at most PictureGuard::kMaxScanBlocks blocks in them, and data
// that ends before the frame does is a failure.
class JpegRows
{
public:
    enum class Layout
    {
        Rgba,  // R, G, B, 255
        Rgb32, // QImage::Format_RGB32
        Rgb    // R, G, B: three bytes a pixel
    };

    JpegRows();
    ~JpegRows();
    Q_DISABLE_COPY_MOVE(JpegRows)

    // Reads the header and starts decoding at 1/`denominator` (1, 2, 4 or 8)
    // of the stored size; `bytes` must outlive the decoding. False for data
    // libjpeg cannot start on (a progressive frame is read whole here: false
    // too when its data ends early or it passes the bounds).
    [[nodiscard]] bool start(QByteArrayView bytes, Layout layout, int denominator = 1);

    // The next `count` rows into `rows`; false when the data is broken or
    // ends early (its lower part would be grey).
    [[nodiscard]] bool read(uchar **rows, int count);

    // Passes over the next `count` rows without giving them: their data is
    // still read (nothing in a JPEG says where a row starts) but not turned
    // into pixels. The rows after come out as a plain read gives them once
    // the row group before them has been read. False as read() is.
    [[nodiscard]] bool skip(int count);

    // Rows that are decoded together (a row group of the largest sampling):
    // a read that starts on a group's first row after the whole group
    // before it has been read gives the rows a read from the top gives.
    [[nodiscard]] int rowGroup() const;
    // Whether the file holds several scans (progressive, say): its data is
    // all read before the first row, so rows cannot be had cheaply by part.
    [[nodiscard]] bool multiScan() const;
    // Whether its data is arithmetic-coded (it may then end anywhere: libjpeg reads zeros past it).
    [[nodiscard]] bool arithmetic() const;
    // How many bytes from the start the decoder has read so far; it never
    // looks before that again.
    [[nodiscard]] qsizetype consumed() const;

    // The size of the rows given (the scaled size).
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] QString error() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
