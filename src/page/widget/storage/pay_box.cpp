/*
 * Builds the payment parts of the storage dialogs: the pay box, the agreement line, the paged
 * dialog frame and the closing step after payment. A dialog first calls addPayDialogBody, puts its
 * own rows into the returned column and ends it with addPayFoot. From then on it feeds the box
 * through setPack for the prices and setStage for the QR square and the note, which do not depend
 * on each other. The box decides nothing about the payment; its retry button only emits
 * retryRequested.
 */
#include "page/widget/storage/pay_box.h"

#include "controller/controller.h"
#include "iconfont/icon_font.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/common/pay_success_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/qr_code.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util_web_page.h"
#include "utils/money.h"
#include "widget/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// QLabel::font() gives a copy, so the changed font has to be set back for the strike-out to show.
QLabel *struck(const QString &s, int px, QWidget *parent)
{
    QLabel *l = Theme::label(s, {.px = px, .color = Theme::textMuted}, parent);
    QFont f = l->font();
    f.setStrikeOut(true);
    l->setFont(f);
    return l;
}

} // namespace

namespace StoragePay {

// The pack cards and the pay box both format through here, so the same amount reads the same in
// both places.
QString price(qint64 fen)
{
    return fenToYuanShort(fen);
}

// The result is still in fen and has to pass through price() to be shown: 2990 and 1990 give 1000,
// printed as "10".
qint64 saving(const StoragePack &pack)
{
    return pack.priceOld - pack.price;
}

} // namespace StoragePay

PayBox::PayBox(int codeSide, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("payBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(12);
    column->addWidget(Theme::label(QStringLiteral("扫码支付"), {.px = 15, .weight = QFont::Medium}, this));

    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    auto *square = new QWidget(this);
    square->setObjectName(QStringLiteral("codeSquare"));
    square->setFixedSize(kSquare, kSquare);
    square->setAttribute(Qt::WA_StyledBackground);
    // The name in the selector limits the white background to the square itself; a bare rule would
    // also reach the widgets inside it.
    square->setStyleSheet(QStringLiteral("QWidget#codeSquare { background: white; border-radius: 6px; }"));
    auto *inSquare = new QGridLayout(square);
    inSquare->setContentsMargins(0, 0, 0, 0);
    m_code = new QrCodeView(QString(), square);
    m_code->setObjectName(QStringLiteral("payCode"));
    m_code->setFixedSize(codeSide, codeSide);
    m_ring = new ProgressRing(square, 24, 3);
    m_ring->setColor(Theme::accent);
    m_said = new QWidget(square);
    auto *saidColumn = new QVBoxLayout(m_said);
    saidColumn->setContentsMargins(6, 6, 6, 6);
    saidColumn->setSpacing(6);
    m_saidText = Theme::label(QString(), {.px = 13, .color = Theme::onAccent}, m_said); // dark on the white square
    m_saidText->setObjectName(QStringLiteral("payCodeSaid"));
    m_saidText->setAlignment(Qt::AlignCenter);
    m_saidText->setWordWrap(true);
    saidColumn->addWidget(m_saidText);
    m_retry = new TextButton(QStringLiteral("重试"), TextButton::Tone::Accent, m_said);
    m_retry->setObjectName(QStringLiteral("retryPayCode"));
    m_retry->setPixelSize(14);
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QAbstractButton::clicked, this, &PayBox::retryRequested);
    saidColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    // Code, ring and message share one grid cell and lie on top of each other. setStage keeps
    // exactly one of them visible.
    inSquare->addWidget(m_code, 0, 0, Qt::AlignCenter);
    inSquare->addWidget(m_ring, 0, 0, Qt::AlignCenter);
    inSquare->addWidget(m_said, 0, 0, Qt::AlignCenter);
    row->addWidget(square);

    auto *side = new QVBoxLayout;
    side->setSpacing(10);
    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(6);
    // The sign is a label of its own, which lets it be smaller than the amount and keeps it out of
    // priceText().
    priceRow->addWidget(
        Theme::label(QStringLiteral("￥"), {.px = 16, .color = Theme::accent, .weight = QFont::Medium}, this), 0,
        Qt::AlignBottom);
    m_price = Theme::label(QString(), {.px = 28, .color = Theme::accent, .weight = QFont::Bold}, this);
    m_price->setObjectName(QStringLiteral("payPrice"));
    priceRow->addWidget(m_price, 0, Qt::AlignBottom);
    m_old = struck(QString(), 13, this);
    m_old->setObjectName(QStringLiteral("payOldPrice"));
    priceRow->addSpacing(6);
    priceRow->addWidget(m_old, 0, Qt::AlignBottom);
    m_saving = Theme::label(QString(), {.px = 13, .color = Theme::accent}, this);
    m_saving->setObjectName(QStringLiteral("paySaving"));
    priceRow->addSpacing(6);
    priceRow->addWidget(m_saving, 0, Qt::AlignBottom);
    priceRow->addStretch(1);
    // This stretch and the one after the tag centre the price and the payment method vertically
    // beside the square.
    side->addStretch(1);
    side->addLayout(priceRow);
    side->addWidget(Theme::label(QStringLiteral("支持以下付款方式"), {.px = 13, .color = Theme::textMuted}, this));
    auto *tag = new QWidget(this);
    tag->setObjectName(QStringLiteral("wxPayTag"));
    tag->setAttribute(Qt::WA_StyledBackground);
    tag->setStyleSheet(QStringLiteral("QWidget#wxPayTag { background: %1; border-radius: 4px; }")
                           .arg(Theme::css(Theme::surfaceRaised)));
    auto *tagRow = new QHBoxLayout(tag);
    tagRow->setContentsMargins(8, 4, 10, 4);
    tagRow->setSpacing(6);
    tagRow->addWidget(new IconFont(IconNames::weixinzhifu, 16, QString(), tag));
    tagRow->addWidget(Theme::label(QStringLiteral("微信支付"), {.px = 13}, tag));
    auto *tagLine = new QHBoxLayout;
    tagLine->addWidget(tag);
    // Takes up the spare width, so the tag's background ends with its text and does not fill the
    // column.
    tagLine->addStretch(1);
    side->addLayout(tagLine);
    side->addStretch(1);
    row->addLayout(side, 1);
    column->addLayout(row);
    m_note = Theme::label(QString(), {.px = 13, .color = Theme::textSecondary}, this);
    m_note->setObjectName(QStringLiteral("payNote"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    // Has to stay last: setStage touches the code, ring, message, retry button and note, and those
    // pointers hold nothing usable until they are created above.
    setStage(PayStage::Waiting, QString());
}

// For a price of 1990 and an old price of 2990 the line reads "19.9", "￥29.9" and "已优惠￥10".
void PayBox::setPack(const StoragePack &pack)
{
    m_price->setText(StoragePay::price(pack.price));
    m_old->setText(QStringLiteral("￥") + StoragePay::price(pack.priceOld));
    m_saving->setText(QStringLiteral("已优惠￥") + StoragePay::price(StoragePay::saving(pack)));
}

// Works out everything from its arguments and keeps no earlier stage, so it may be called
// repeatedly and in any order. The URL matters only at PayStage::Code.
void PayBox::setStage(PayStage stage, const QString &payUrl)
{
    // An empty URL counts as no code yet, so the ring goes on turning and no empty QR view is
    // shown.
    const bool code = stage == PayStage::Code && !payUrl.isEmpty();
    // A paid code is not left on screen to be paid again.
    m_code->setText(code ? payUrl : QString());
    m_code->setVisible(code);
    const bool failed = stage == PayStage::CodeFailed;
    const bool unconfirmed = stage == PayStage::Unconfirmed;
    m_said->setVisible(failed || unconfirmed);
    // In stages other than these two the text is set as well, but its container is hidden.
    m_saidText->setText(failed ? kCodeFailed : kUnconfirmed);
    // Only a failed code offers a retry. While a payment is unconfirmed, a button for a new code
    // would invite the user to pay twice, which the note warns against.
    m_retry->setVisible(failed);
    // The ring covers what is left: waiting, confirming, and the code stage without a URL.
    // Confirming differs from waiting by its note.
    m_ring->setVisible(!code && !failed && !unconfirmed);
    const QString note = failed                          ? kCodeFailedNote
                         : stage == PayStage::Confirming ? kConfirmingNote
                         : unconfirmed                   ? kUnconfirmedNote
                                                         : QString();
    m_note->setText(note);
    // Hiding the empty label also takes its row and spacing out of the layout.
    m_note->setVisible(!note.isEmpty());
}

QString PayBox::priceText() const
{
    return m_price->text();
}

// Returns the whole label with its prefix, such as "已优惠￥10", whereas priceText() returns the bare
// number.
QString PayBox::savingText() const
{
    return m_saving->text();
}

// Paints the rounded panel behind the child widgets; the area outside the corners is left
// untouched.
void PayBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

QWidget *agreementLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(Theme::label(QStringLiteral("购买即表示同意"), {.px = 12, .color = Theme::textMuted}, line));
    auto *link = new TextButton(QStringLiteral("《青柚册用户协议》"), TextButton::Tone::Accent, line);
    link->setObjectName(QStringLiteral("agreementLink"));
    link->setPixelSize(12);
    link->setCursor(Qt::PointingHandCursor);
    // The link is also the context object, so the connection ends with it and the captured pointer
    // is not used after its destruction.
    QObject::connect(link, &QAbstractButton::clicked, link, [link] {
        ViewUtil::openWebPage(link, AppSettings::WebPage::Website, QStringLiteral("/agreement"));
    });
    row->addWidget(link);
    row->addStretch(1);
    return line;
}

// Both reference parameters are outputs, overwritten here, so the caller may pass unset pointers.
// Wiring the retry signal of the failed view is left to the caller.
QVBoxLayout *addPayDialogBody(QWidget *dialog, int minHeight, QStackedWidget *&body, LoadFailedView *&failed,
                              const QString &failedText)
{
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *divider = new QWidget(dialog);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    outer->addWidget(divider);

    body = new QStackedWidget(dialog);
    body->setMinimumHeight(minHeight);
    // The order of the addWidget calls fixes the page numbers that callers switch by. The first
    // page added becomes the current one, so the dialog starts blank.
    body->addWidget(new QWidget(body)); // blank until there is something to pay for
    auto *content = new QWidget(body);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(18);
    body->addWidget(content);
    failed = new LoadFailedView(failedText, LoadFailedView::Form::Page, body);
    body->addWidget(failed);
    outer->addWidget(body, 1);
    return column;
}

PayBox *addPayFoot(QVBoxLayout *column, int codeSide)
{
    // The column must be the layout installed on the content page, as returned by
    // addPayDialogBody; its parent widget then becomes the parent of the box and the agreement
    // line.
    QWidget *content = column->parentWidget();
    auto *pay = new PayBox(codeSide, content);
    column->addWidget(pay);
    // Spare height goes between the box and the agreement, which keeps the latter at the bottom.
    // Rows meant to stand above the box have to be added before this function is called.
    column->addStretch(1);
    column->addWidget(agreementLine(content));
    return pay;
}

void closeAsPaid(QWidget *dialog)
{
    // When the dialog is no longer shown, the success dialog is not opened either.
    if (!Controller::isShown(dialog))
        return;
    CommonDialog::closeOf(dialog);
    PaySuccessDialog::open();
}
