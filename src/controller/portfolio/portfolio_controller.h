#pragma once

#include "controller/controller.h"

// The portfolio list's state; for now only its registration by the portfolio pane.
class PortfolioController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioController)
public:
    PortfolioController() = default;
};
