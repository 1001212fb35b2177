#pragma once

#include "controller/project/photo/photo_pane_controller.h"

// The controller of the finals pane ("精修片").
class FinalController final : public PhotoPaneController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinalController)
public:
    explicit FinalController(qint64 projectId, QObject *context = nullptr)
        : PhotoPaneController(projectId, context)
    {}
};
