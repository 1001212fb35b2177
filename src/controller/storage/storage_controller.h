#pragma once

#include "controller/controller.h"

// The storage packs' state; for now only its registration by the storage pane.
class StorageController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StorageController)
public:
    StorageController() = default;
};
