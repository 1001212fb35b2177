#pragma once

#include "controller/controller_registry.h"
#include "controller/schedule/schedule_controller.h"
#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The schedule pane (navigation index 0): registers the schedule controller; the schedule itself comes with its own
// feature.
class SchedulePane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchedulePane)
public:
    explicit SchedulePane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("schedulePane"));
        ControllerRegistry::instance().put(std::make_unique<ScheduleController>());
        fillPlaceholderPane(this, QStringLiteral("档期管理"));
    }
};
