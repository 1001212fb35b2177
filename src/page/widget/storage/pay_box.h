#pragma once

#include "model/storage_pack.h"

#include <QWidget>

class PayBox;
class ProgressRing;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QrCodeView;

namespace StoragePay {

// A price in fen as yuan, shortest exact form: 1990 -> "19.9", 10000 -> "100".
[[nodiscard]] QString price(qint64 fen);
// The saving, old price minus price, in fen.
[[nodiscard]] qint64 saving(const StoragePack &pack);

} // namespace StoragePay

// "扫码支付": the pay code as a QR code on a white square (a ring until the
// code is there), beside it the price line (price, old price struck
// through, "已优惠" and the saving), "支持以下付款方式" and the WeChat Pay tag.
class PayBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PayBox)
public:
    static constexpr int kSquare = 120;

    // `codeSide`: the code's side inside the 120 square.
    explicit PayBox(int codeSide, QWidget *parent = nullptr);

    void setPack(const StoragePack &pack);
    // The text the code shows; empty: the ring.
    void setPayUrl(const QString &payUrl);

    [[nodiscard]] QrCodeView *code() const { return m_code; }
    [[nodiscard]] ProgressRing *ring() const { return m_ring; }
    [[nodiscard]] QString priceText() const;
    [[nodiscard]] QString savingText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QrCodeView *m_code;
    ProgressRing *m_ring;
    QLabel *m_price;
    QLabel *m_old;
    QLabel *m_saving;
};

// "购买即表示同意《青柚册用户协议》"; the link opens the website's "/agreement".
QWidget *agreementLine(QWidget *parent);

// The frame of the storage pay dialogs, built on `dialog`: a divider, then
// `body`, blank (page 0) until its content (page 1) can show. The content's
// column, for the caller's rows.
QVBoxLayout *addPayDialogBody(QWidget *dialog, int minHeight, QStackedWidget *&body);
// The foot of that column: the pay box, and the agreement at the bottom.
PayBox *addPayFoot(QVBoxLayout *column, int codeSide);
// The pack is paid: a dialog still shown closes and the success dialog opens.
void closeAsPaid(QWidget *dialog);
