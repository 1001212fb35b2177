#pragma once

#include "controller/project/photo/photo_pane_controller.h"

// The controller of the drafts pane ("全部底片"); a refresh also drops the selection.
class WaitSelectController final : public PhotoPaneController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitSelectController)
public:
    explicit WaitSelectController(qint64 projectId, QObject *context = nullptr)
        : PhotoPaneController(projectId, context)
    {}

protected:
    bool clearsSelectionOnRefresh() const override { return true; }
};
