#include "page/widget/custom/qr_code.h"

#include "platform/optional_library.h"

#include <QPainter>
#include <qrencode.h>

#include <cstdio>
#include <memory>

namespace {

// libqrencode, loaded with the first code drawn rather than at every start
// (the sign-in page shows none). The pointers keep the types of the header
// we build against.
struct Encoder
{
    decltype(&::QRcode_encodeString) encode = nullptr;
    decltype(&::QRcode_free) free = nullptr;
};

// Null when libqrencode cannot be loaded (said once on the terminal); loaded
// once, from any thread.
const Encoder *encoder()
{
    return OptionalLibrary::once<Encoder>([](Encoder &table) {
        const OptionalLibrary::Loaded library =
            OptionalLibrary::load(QStringLiteral("qrencode"), 4, // libqrencode.so.4, Debian's libqrencode4
                                  {{table.encode, "QRcode_encodeString"}, {table.free, "QRcode_free"}});
        if (!library)
            std::fprintf(stderr, "qingyouce: QR codes are not drawn: cannot load libqrencode (%s)\n",
                         qPrintable(library.why));
        return bool(library);
    });
}

} // namespace

namespace QrCode {

bool available()
{
    return encoder() != nullptr;
}

Matrix encode(const QString &text)
{
    Matrix matrix;
    if (text.isEmpty())
        return matrix;
    const Encoder *qr = encoder();
    if (!qr)
        return matrix;
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(qr->encode(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                     qr->free);
    if (!code)
        return matrix; // too long, or a NUL inside
    matrix.size = code->width;
    matrix.dark.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0; // bit 0: dark module
    return matrix;
}

Placement place(int codeSize, int pixels)
{
    const int side = codeSize + 2 * kQuietZone;
    Placement p;
    p.module = std::max(1, pixels / side);
    p.origin = (pixels - p.module * side) / 2 + kQuietZone * p.module;
    return p;
}

QImage image(const Matrix &matrix, int pixelSize)
{
    QImage out(std::max(1, pixelSize), std::max(1, pixelSize), QImage::Format_RGB32);
    out.fill(Qt::white);
    if (matrix.isEmpty())
        return out;
    QPainter p(&out);
    Placement at = place(matrix.size, out.width());
    if (matrix.sideModules() > out.width()) {
        // Fewer pixels than modules: draw one pixel a module and scale down.
        at = {1, kQuietZone};
        const qreal scale = qreal(out.width()) / matrix.sideModules();
        p.scale(scale, scale);
    }
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (matrix.at(x, y))
                p.fillRect(at.origin + x * at.module, at.origin + y * at.module, at.module, at.module, Qt::black);
        }
    }
    return out;
}

QImage image(const QString &text, int pixelSize)
{
    return image(encode(text), pixelSize);
}

} // namespace QrCode

QrCodeView::QrCodeView(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("qrCode"));
    setText(text);
}

void QrCodeView::setText(const QString &text)
{
    if (text == m_text && !m_matrix.isEmpty())
        return;
    m_text = text;
    m_matrix = QrCode::encode(text);
    m_cache = QImage();
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    const int side = std::min(width(), height());
    if (side <= 0)
        return;
    // Drawn in device pixels so every module keeps sharp edges on scaled
    // screens, and in a saved picture rendered at a ratio of its own.
    QPainter p(this);
    const qreal scale = p.deviceTransform().m11();
    const qreal dpr = scale > 0 ? scale : devicePixelRatioF();
    const int pixels = int(side * dpr);
    if (m_cache.width() != pixels) {
        m_cache = QrCode::image(m_matrix, pixels);
        m_cache.setDevicePixelRatio(dpr);
    }
    const QPointF corner((width() - side) / 2.0, (height() - side) / 2.0);
    p.drawImage(corner, m_cache);
    // Without the encoder the square would stand white with no word of why.
    if (m_matrix.isEmpty() && !m_text.isEmpty() && !QrCode::available()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(corner, QSizeF(side, side)), Qt::AlignCenter | Qt::TextWordWrap, kNoEncoderText);
    }
}
