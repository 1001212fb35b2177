#pragma once

#include "controller/controller_registry.h"
#include "controller/wallet/wallet_controller.h"
#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The wallet pane (navigation index 6): registers the wallet controller; the wallet itself comes with its own feature.
class WalletPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletPane)
public:
    explicit WalletPane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("walletPane"));
        ControllerRegistry::instance().put(std::make_unique<WalletController>());
        fillPlaceholderPane(this, QStringLiteral("我的钱包"));
    }
};
