#pragma once

#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The package pane (navigation index 4): registers the package list controller; the list itself comes with its own
// feature.
class ComboPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboPane)
public:
    explicit ComboPane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("comboPane"));
        ControllerRegistry::instance().put(std::make_unique<ComboController>());
        fillPlaceholderPane(this, QStringLiteral("我的套系"));
    }
};
