#pragma once

#include "controller/controller.h"

// The package list's state; for now only its registration by the package pane.
class ComboController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboController)
public:
    ComboController() = default;
};
