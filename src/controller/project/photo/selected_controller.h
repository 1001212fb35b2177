#pragma once

#include "controller/project/photo/photo_pane_controller.h"

// The controller of the client's picks pane ("已选片").
class SelectedController final : public PhotoPaneController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectedController)
public:
    explicit SelectedController(qint64 projectId, QObject *context = nullptr)
        : PhotoPaneController(projectId, context)
    {}
};
