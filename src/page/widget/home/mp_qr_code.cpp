#include "page/widget/home/mp_qr_code.h"

#include "controller/controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/qr_code.h"
#include "service/photog_mp_service.h"
#include "widget/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kTip = QStringLiteral("温馨提示：扫描下方二维码关注微信公众号，才可以及时收到消息提醒");
} // namespace

MpQrCode::MpQrCode(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mpQrCode"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 16, 32, 32);
    column->setSpacing(20);

    QLabel *tip =
        Theme::label(kTip, {.px = 13, .color = Theme::textMuted, .wrap = true, .align = Qt::AlignCenter}, this);
    tip->setObjectName(QStringLiteral("mpQrTip"));
    column->addWidget(tip);

    // The white square: the ring while the address loads, then the code.
    m_qr = new QrCodeView(QString(), this);
    m_qr->setFixedSize(kQrSide, kQrSide);
    auto *ringBox = new QVBoxLayout(m_qr);
    m_ring = new ProgressRing(m_qr);
    m_ring->setColor(Theme::accent);
    ringBox->addWidget(m_ring, 0, Qt::AlignCenter);
    column->addWidget(m_qr, 0, Qt::AlignHCenter);
    column->addStretch(1);

    rebuild();
    loadUrl();
}

RouteHandle MpQrCode::open()
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.title = QStringLiteral("绑定公众号");
    options.expand = true;
    return CommonDialog::open(new CommonDialog(options, new MpQrCode));
}

QCoro::Task<> MpQrCode::loadUrl()
{
    QPointer<MpQrCode> self(this);
    std::optional<QString> url = co_await PhotogMpService::getQrCode();
    if (!self || !Controller::isShown(self))
        co_return; // closed meanwhile
    m_url = std::move(url);
    rebuild();
}

void MpQrCode::rebuild()
{
    const bool loaded = m_url && !m_url->isEmpty();
    m_qr->setText(loaded ? *m_url : QString());
    m_ring->setVisible(!loaded);
}
