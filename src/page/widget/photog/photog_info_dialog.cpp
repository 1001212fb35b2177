/*
 * Wraps the profile form in a scrolling dialog and leases the controller the form works on. The
 * order matters: the form takes the controller, so the base gets an empty scroll area first and
 * the form is put in afterwards.
 */
#include "page/widget/photog/photog_info_dialog.h"

#include "controller/photog/photog_info_controller.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/custom/fit_scroll_area.h"
#include "page/widget/photog/photog_info_form.h"

PhotogInfoDialog::PhotogInfoDialog(HomeController *home, QWidget *parent)
    : CommonDialog({.width = kWidth, .height = kHeight, .title = QStringLiteral("编辑资料")}, new FitScrollArea, parent)
{
    setObjectName(QStringLiteral("photogInfoDialog"));
    // A second dialog meets the first one's controller (the first registration wins).
    m_controller = leaseController(this, std::make_unique<PhotogInfoController>(this));
    m_form = new PhotogInfoForm(m_controller, home);
    // The cast relies on the FitScrollArea passed to the base above.
    static_cast<FitScrollArea *>(body())->setContent(m_form);
}

void PhotogInfoDialog::open(HomeController *home)
{
    CommonDialog::open(new PhotogInfoDialog(home));
}

PhotogInfoController *PhotogInfoDialog::controller() const
{
    return m_controller;
}
