#include "page/pane/project/photo_pane_frame.h"

#include "controller/controller_registry.h"
#include "controller/project/photo/final_controller.h"
#include "controller/project/photo/selected_controller.h"
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "page/pane/project/final_pane.h"
#include "page/pane/project/selected_pane.h"
#include "page/pane/project/wait_select_pane.h"
#include "page/widget/project/pane_drawer.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Registers the pane's controller (the first registration wins) and returns
// the one registered.
template <class C> C *registerController(qint64 projectId, QWidget *pane)
{
    return ControllerRegistry::instance().put(std::make_unique<C>(projectId, pane), idTag(projectId));
}

} // namespace

PhotoPaneFrame::PhotoPaneFrame(qint64 projectId, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_projectId(projectId)
    , m_detail(ControllerRegistry::instance().find<ProjectDetailController>(idTag(projectId)))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The photo grid comes with the photo panes themselves; until then the
    // main area names what it will hold.
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("paneMain"));
    auto *column = new QVBoxLayout(main);
    column->addWidget(Theme::label(title, {.color = Theme::textMuted}, main), 0, Qt::AlignCenter);
    row->addWidget(main, 1);
    row->addWidget(new PaneDrawer(projectId, this));
}

WaitSelectPane::WaitSelectPane(qint64 projectId, QWidget *parent)
    : PhotoPaneFrame(projectId, QStringLiteral("全部底片"), parent)
{
    setPaneController(registerController<WaitSelectController>(projectId, this));
}

SelectedPane::SelectedPane(qint64 projectId, QWidget *parent)
    : PhotoPaneFrame(projectId, QStringLiteral("已选片"), parent)
{
    setPaneController(registerController<SelectedController>(projectId, this));
}

FinalPane::FinalPane(qint64 projectId, QWidget *parent)
    : PhotoPaneFrame(projectId, QStringLiteral("精修片"), parent)
{
    setPaneController(registerController<FinalController>(projectId, this));
}

PhotoPaneController *PhotoPaneFrame::paneController() const
{
    return m_controller;
}

void PhotoPaneFrame::setPaneController(PhotoPaneController *controller)
{
    m_controller = controller;
}
