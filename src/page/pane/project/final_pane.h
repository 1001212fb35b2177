#pragma once

#include "page/pane/project/photo_pane_frame.h"

// The pane of the finals ("精修片") of a project page; registers its controller under
// idTag(project id).
class FinalPane final : public PhotoPaneFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinalPane)
public:
    explicit FinalPane(qint64 projectId, QWidget *parent = nullptr);
};
