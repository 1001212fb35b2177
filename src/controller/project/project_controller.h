#pragma once

#include "controller/controller.h"

// The project list's state; for now only its registration by the project list pane.
class ProjectController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectController)
public:
    ProjectController() = default;
};
