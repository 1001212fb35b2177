#pragma once

#include "page/pane/project/photo_pane_frame.h"

// The pane of the client's picks ("已选片") of a project page; registers its controller under
// idTag(project id).
class SelectedPane final : public PhotoPaneFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectedPane)
public:
    explicit SelectedPane(qint64 projectId, QWidget *parent = nullptr);
};
