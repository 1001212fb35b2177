#pragma once

#include "controller/controller_registry.h"
#include "controller/recycle/recycle_controller.h"
#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The recycle-bin pane (navigation index 7): registers the recycle-bin controller; the list itself comes with its own
// feature.
class RecyclePane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecyclePane)
public:
    explicit RecyclePane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("recyclePane"));
        ControllerRegistry::instance().put(std::make_unique<RecycleController>());
        fillPlaceholderPane(this, QStringLiteral("回收站"));
    }
};
