#pragma once

#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class MpQrCodeController;
class ProgressRing;
class QrCodeView;

// The QR code that binds the WeChat official account, so that message
// reminders can reach the photographer. Shown in a dialog frame; closing it
// is the only way out (the opener reloads the binding then).
class MpQrCode final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MpQrCode)
public:
    static constexpr int kWidth = 415;
    static constexpr int kHeight = 450;
    static constexpr int kQrSide = 220;

    explicit MpQrCode(QWidget *parent = nullptr);

    // Shows it in its dialog frame; the handle's result() completes when it closes.
    static RouteHandle open();

    // Fetches the binding address and shows its code (the ring stays on failure).
    QCoro::Task<> loadUrl();
    [[nodiscard]] const std::optional<QString> &url() const;

private:
    void rebuild();

    MpQrCodeController *m_controller;
    QrCodeView *m_qr;
    ProgressRing *m_ring;
};
