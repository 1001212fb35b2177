/*
 * Shows a code for an address that its own controller fetches. The constructor builds the view,
 * starts listening to the controller and then begins the load; rebuild() is the one place that
 * switches between the ring and the code, according to the controller's current address.
 */
#include "page/widget/home/mp_qr_code.h"

#include "controller/home/msg_setting_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/qr_code.h"
#include "widget/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kTip = QStringLiteral("温馨提示：扫描下方二维码关注微信公众号，才可以及时收到消息提醒");
} // namespace

MpQrCode::MpQrCode(QWidget *parent)
    : QWidget(parent)
    , m_controller(new MpQrCodeController(this))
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
    // The ring sits in a layout inside the code view, so it is centred over the blank square, and
    // hiding it moves nothing else.
    auto *ringBox = new QVBoxLayout(m_qr);
    m_ring = new ProgressRing(m_qr);
    m_ring->setColor(Theme::accent);
    ringBox->addWidget(m_ring, 0, Qt::AlignCenter);
    column->addWidget(m_qr, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Connected before the load starts, so a change during loading is not missed. The rebuild in
    // between puts the view in its waiting state, and the task returned by loadUrl() is dropped
    // because the result comes back through the signal.
    connect(m_controller, &Controller::changed, this, &MpQrCode::rebuild);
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
    return m_controller->loadUrl();
}

const std::optional<QString> &MpQrCode::url() const
{
    return m_controller->url();
}

// An absent address and an empty one are treated alike: the code is cleared and the ring stays
// visible. Code and ring are set from the same flag, so they never contradict each other.
void MpQrCode::rebuild()
{
    const std::optional<QString> &url = m_controller->url();
    const bool loaded = url && !url->isEmpty();
    m_qr->setText(loaded ? *url : QString());
    m_ring->setVisible(!loaded);
}
