#pragma once

#include "controller/storage/pay_stage.h"
#include "model/storage_pack.h"

#include <QWidget>

class LoadFailedView;
class PayBox;
class ProgressRing;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QrCodeView;
class TextButton;

namespace StoragePay {

// A price in fen as yuan, shortest exact form: 1990 -> "19.9", 10000 -> "100".
[[nodiscard]] QString price(qint64 fen);
// The saving, old price minus price, in fen.
[[nodiscard]] qint64 saving(const StoragePack &pack);

} // namespace StoragePay

// "扫码支付": the pay code as a QR code on a white square (a ring until the
// code is there), beside it the price line (price, old price struck
// through, "已优惠" and the saving), "支持以下付款方式" and the WeChat Pay tag.
// A code that did not come is said in the square with "重试"; once a payment
// notice came, the code gives way to where the payment stands.
class PayBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PayBox)
public:
    static constexpr int kSquare = 120;

    // `codeSide`: the code's side inside the 120 square.
    explicit PayBox(int codeSide, QWidget *parent = nullptr);

    static inline const QString kCodeFailed = QStringLiteral("支付码获取失败");
    static inline const QString kCodeFailedNote = QStringLiteral("网络不佳，未能取得支付码，请点击「重试」");
    static inline const QString kConfirmingNote = QStringLiteral("已收到支付通知，正在确认支付结果…");
    static inline const QString kUnconfirmed = QStringLiteral("确认中");
    static inline const QString kUnconfirmedNote =
        QStringLiteral("支付结果确认中，请勿重复支付。稍后可在「存储空间管理」的容量包列表中查看");

    void setPack(const StoragePack &pack);
    // `payUrl`: the text the code shows at `PayStage::Code`.
    void setStage(PayStage stage, const QString &payUrl);

    [[nodiscard]] QrCodeView *code() const { return m_code; }
    [[nodiscard]] ProgressRing *ring() const { return m_ring; }
    [[nodiscard]] TextButton *retryButton() const { return m_retry; }
    // The line under the box telling where the payment stands; hidden while there is nothing to tell.
    [[nodiscard]] QLabel *note() const { return m_note; }
    [[nodiscard]] QString priceText() const;
    [[nodiscard]] QString savingText() const;

signals:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QrCodeView *m_code;
    ProgressRing *m_ring;
    QWidget *m_said; // in the square: what stands in for the code
    QLabel *m_saidText;
    TextButton *m_retry;
    QLabel *m_note;
    QLabel *m_price;
    QLabel *m_old;
    QLabel *m_saving;
};

// "购买即表示同意《青柚册用户协议》"; the link opens the website's "/agreement".
QWidget *agreementLine(QWidget *parent);

// The frame of the storage pay dialogs, built on `dialog`: a divider, then
// `body`, blank (page 0) until its content (page 1) can show, or `failed`
// (page 2) saying `failedText` with "重试" when what it shows could not be
// had. The content's column, for the caller's rows.
QVBoxLayout *addPayDialogBody(QWidget *dialog, int minHeight, QStackedWidget *&body, LoadFailedView *&failed,
                              const QString &failedText);
// The foot of that column: the pay box, and the agreement at the bottom.
PayBox *addPayFoot(QVBoxLayout *column, int codeSide);
// The pack is paid: a dialog still shown closes and the success dialog opens.
void closeAsPaid(QWidget *dialog);
