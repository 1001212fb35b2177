#pragma once

#include "controller/controller.h"

// The wallet's state; for now only its registration by the wallet pane.
class WalletController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletController)
public:
    WalletController() = default;
};
