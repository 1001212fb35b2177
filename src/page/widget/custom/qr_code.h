#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

// QR codes of a text (a web address, a binding link, a payment link), drawn
// as dark modules on a white square with a quiet zone of four modules.
namespace QrCode {

inline constexpr int kQuietZone = 4; // modules of white around the code

// The modules of a code: `size` x `size`, row by row, true for dark.
struct Matrix
{
    int size = 0;
    QList<bool> dark;

    [[nodiscard]] bool isEmpty() const { return size == 0; }
    [[nodiscard]] bool at(int x, int y) const { return dark.at(y * size + x); }
    // Modules across the whole white square, quiet zone included.
    [[nodiscard]] int sideModules() const { return size + 2 * kQuietZone; }
};

// Whether codes can be made: false when libqrencode, loaded with the first
// code, cannot be loaded.
[[nodiscard]] bool available();

// The code of `text` (UTF-8, error correction level M); empty for an empty
// text, one too long for any QR version, or without libqrencode.
[[nodiscard]] Matrix encode(const QString &text);

// Where the code lands in a white square of `pixels`: the module size in
// whole pixels and the top-left corner of the first module. Whole pixels keep
// every module sharp; the spare pixels are shared out round the code.
struct Placement
{
    int module = 0;
    int origin = 0;
};
[[nodiscard]] Placement place(int codeSize, int pixels);

// The white square of `pixelSize` x `pixelSize` holding the code of `text`
// (white only when there is no code), e.g. for saving as a picture.
[[nodiscard]] QImage image(const QString &text, int pixelSize);
[[nodiscard]] QImage image(const Matrix &matrix, int pixelSize);

} // namespace QrCode

// A white square showing the code of a text, as large as the widget's
// shorter side, centred.
class QrCodeView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrCodeView)
public:
    explicit QrCodeView(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] const QrCode::Matrix &matrix() const { return m_matrix; }

    [[nodiscard]] QSize sizeHint() const override { return {200, 200}; }

    // Written over the square when a text has no code for want of libqrencode.
    static inline const QString kNoEncoderText = QStringLiteral("无法生成二维码");

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QrCode::Matrix m_matrix;
    QImage m_cache; // the square at the last painted size
};
