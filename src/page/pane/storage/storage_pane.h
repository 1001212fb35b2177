#pragma once

#include "controller/controller_registry.h"
#include "controller/storage/storage_controller.h"
#include "page/pane/pane_placeholder.h"

#include <QWidget>

// The storage pane (navigation index 9): registers the storage controller; the packs themselves come with their own
// feature.
class StoragePane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoragePane)
public:
    explicit StoragePane(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("storagePane"));
        ControllerRegistry::instance().put(std::make_unique<StorageController>());
        fillPlaceholderPane(this, QStringLiteral("存储空间"));
    }
};
