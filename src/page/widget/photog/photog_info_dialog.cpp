#include "page/widget/photog/photog_info_dialog.h"

#include "controller/controller_registry.h"
#include "controller/photog/photog_info_controller.h"
#include "page/widget/custom/fit_scroll_area.h"
#include "page/widget/photog/photog_info_form.h"

PhotogInfoDialog::PhotogInfoDialog(HomeController *home, QWidget *parent)
    : CommonDialog({.width = kWidth, .height = kHeight, .title = QStringLiteral("编辑资料")}, new FitScrollArea, parent)
{
    setObjectName(QStringLiteral("photogInfoDialog"));
    // A second dialog meets the first one's controller (the first registration wins).
    auto *controller = ControllerRegistry::instance().put(std::make_unique<PhotogInfoController>(this));
    m_controller = controller;
    m_form = new PhotogInfoForm(controller, home);
    static_cast<FitScrollArea *>(body())->setContent(m_form);
}

PhotogInfoDialog::~PhotogInfoDialog()
{
    auto &registry = ControllerRegistry::instance();
    if (m_controller && registry.find<PhotogInfoController>() == m_controller && m_controller->context() == this)
        registry.remove<PhotogInfoController>();
}

void PhotogInfoDialog::open(HomeController *home)
{
    CommonDialog::open(new PhotogInfoDialog(home));
}

PhotogInfoController *PhotogInfoDialog::controller() const
{
    return m_controller;
}
