/*
 * Shows the picture to scan for binding an account and closes itself once the controller reports
 * the binding. The controller's changed signal and the picture's ready and failed signals all lead
 * to rebuild(), which reads the current state afresh and decides what is visible, so the signals
 * may come in any order. The bound signal goes to onBound(), which shows a notice and closes the
 * surrounding CommonDialog.
 */
#include "page/widget/wallet/bind_account_dialog.h"

#include "controller/wallet/bind_account_controller.h"
#include "imaging/remote_picture.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/wallet/wallet_widgets.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kCodeMargin = 10;
} // namespace

BindAccountDialog::BindAccountDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bindAccountDialog"));
    m_controller = leaseController(this, std::make_unique<BindAccountController>(this));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 28);
    column->setSpacing(16);
    auto *square = new QWidget(this);
    square->setObjectName(QStringLiteral("codeSquare"));
    // The margin is added on both sides: 124 + 2 * 10 = 144. Half of that, 72, is the corner
    // radius, which makes the white square a full circle.
    const int side = kCodeSide + 2 * kCodeMargin;
    square->setFixedSize(side, side);
    square->setStyleSheet(
        QStringLiteral("QWidget#codeSquare { background: white; border-radius: %1px; }").arg(side / 2));
    auto *inSquare = new QVBoxLayout(square);
    inSquare->setContentsMargins(kCodeMargin, kCodeMargin, kCodeMargin, kCodeMargin);
    m_code = new QLabel(square);
    m_code->setObjectName(QStringLiteral("bindCode"));
    m_code->setFixedSize(kCodeSide, kCodeSide);
    m_ring = new ProgressRing(square, 24, 3);
    m_ring->setColor(Theme::accent);
    inSquare->addWidget(m_code, 0, Qt::AlignCenter);
    inSquare->addWidget(m_ring, 0, Qt::AlignCenter);
    column->addWidget(square, 0, Qt::AlignHCenter);
    m_failed =
        Theme::label(QStringLiteral("绑定码无法显示，请关闭后重新打开"), {.px = 12, .color = Theme::textMuted}, this);
    column->addWidget(m_failed, 0, Qt::AlignHCenter);
    // Once a binding notice came but the account did not show, the line under
    // the code says so in place of the hint.
    m_hint = Theme::label(kHint, {.color = Theme::textSecondary}, this);
    m_hint->setObjectName(QStringLiteral("bindHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);

    m_picture = new RemotePicture(this);
    connect(m_picture, &RemotePicture::ready, this, &BindAccountDialog::rebuild);
    connect(m_picture, &RemotePicture::failed, this, &BindAccountDialog::rebuild);
    connect(m_controller, &Controller::changed, this, &BindAccountDialog::rebuild);
    connect(m_controller, &BindAccountController::bound, this, &BindAccountDialog::onBound);
    // Sets the first state without waiting for a signal: with no address yet, the ring shows and
    // the failure line is hidden.
    rebuild();
}

BindAccountDialog::~BindAccountDialog() = default;

RouteHandle BindAccountDialog::open()
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.title = QStringLiteral("绑定微信收款账户");
    return CommonDialog::open(new CommonDialog(options, new BindAccountDialog));
}

bool BindAccountDialog::hasCode() const
{
    // Both tests count: rebuild() hides the label without dropping its old pixmap, and isVisible()
    // is also false while a parent is hidden.
    return !m_code->pixmap().isNull() && m_code->isVisible();
}

void BindAccountDialog::rebuild()
{
    // The QPointer turns null when the controller is destroyed; that case is handled like an
    // address that has not come yet.
    const std::optional<QString> url = m_controller ? m_controller->codeUrl() : std::nullopt;
    if (url)
        m_picture->setDataAddress(*url); // decoded off the UI thread; this runs again when it lands
    else
        m_picture->clear();
    const QPixmap code = QPixmap::fromImage(m_picture->image());
    if (!code.isNull()) {
        // The binding code is round: drawn clipped to its circle.
        const qreal dpr = devicePixelRatioF();
        // Allocated in device pixels, then given the ratio, so the drawing below keeps to 124
        // logical units and stays sharp. At a ratio of 1.5 the pixmap is 186 pixels wide.
        QPixmap round(QSize(kCodeSide, kCodeSide) * dpr);
        round.setDevicePixelRatio(dpr);
        round.fill(Qt::transparent);
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, kCodeSide, kCodeSide));
        p.setClipPath(circle);
        p.drawPixmap(QRect(0, 0, kCodeSide, kCodeSide), code);
        p.end();
        m_code->setPixmap(round);
    }
    m_code->setVisible(!code.isNull());
    // A missing address counts as waiting, not as failure. The failure line needs an address, a
    // finished load and no image.
    m_ring->setVisible(!url || m_picture->isLoading());
    m_failed->setVisible(url && !m_picture->isLoading() && code.isNull());
    m_hint->setText(m_controller && m_controller->isUnconfirmed() ? kUnconfirmed : kHint);
}

void BindAccountDialog::onBound()
{
    // A binding reported while the dialog is not shown gives neither a notice nor a close.
    if (!Controller::isShown(this))
        return;
    if (m_controller && m_controller->isSameAccount())
        ViewUtil::showInfoBar(this, {.title = kSameAccount, .severity = ViewUtil::Severity::Info});
    else
        ViewUtil::showInfoBar(this,
                              {.title = QStringLiteral("收款账号绑定成功"), .severity = ViewUtil::Severity::Success});
    CommonDialog::closeOf(this);
}
