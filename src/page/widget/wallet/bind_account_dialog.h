#pragma once

#include "controller/wallet/bind_account_controller.h"
#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>
class ProgressRing;
class QLabel;
class RemotePicture;

// Binding a WeChat payout account: the code to scan in WeChat (a picture sent
// as a data address), a ring while it loads. It closes once the binding
// notification came and the photographer shows a WeChat account: with
// "收款账号绑定成功" for a new one, with kSameAccount for the one bound before.
class BindAccountDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BindAccountDialog)
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 800;
    static constexpr int kCodeSide = 124;
    static inline const QString kHint = QStringLiteral("使用微信扫码以绑定收款账号");
    static inline const QString kUnconfirmed = QStringLiteral("绑定结果确认中，稍后可在「我的账户」中查看");
    static inline const QString kSameAccount = QStringLiteral("该微信已绑定为收款账号，无需重复绑定");

    explicit BindAccountDialog(QWidget *parent = nullptr);
    ~BindAccountDialog() override;

    static RouteHandle open();

    [[nodiscard]] BindAccountController *controller() const { return m_controller; }
    // The picture of the code, once shown.
    [[nodiscard]] bool hasCode() const;

private:
    void rebuild();
    void onBound();

    QPointer<BindAccountController> m_controller;
    RemotePicture *m_picture; // the code, decoded off the UI thread
    QLabel *m_code;
    ProgressRing *m_ring;
    QLabel *m_failed;
    QLabel *m_hint;
};
