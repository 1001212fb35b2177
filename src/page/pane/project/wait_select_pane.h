#pragma once

#include "page/pane/project/photo_pane_frame.h"

// The pane of the drafts ("全部底片") of a project page; registers its controller under
// idTag(project id).
class WaitSelectPane final : public PhotoPaneFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitSelectPane)
public:
    explicit WaitSelectPane(qint64 projectId, QWidget *parent = nullptr);
};
