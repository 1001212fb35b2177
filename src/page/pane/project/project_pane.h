#pragma once

#include "controller/controller_registry.h"
#include "controller/project/project_controller.h"
#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The project list pane (navigation index 1): registers the project list controller; the list itself comes with its own
// feature.
class ProjectPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectPane)
public:
    explicit ProjectPane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("projectPane"));
        ControllerRegistry::instance().put(std::make_unique<ProjectController>());
        fillPlaceholderPane(this, QStringLiteral("在线选片"));
    }
};
