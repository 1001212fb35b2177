#pragma once

#include "controller/controller.h"

// The recycle bin's state; for now only its registration by the recycle-bin pane.
class RecycleController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecycleController)
public:
    RecycleController() = default;
};
