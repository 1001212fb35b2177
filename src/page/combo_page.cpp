/*
 * Registers one package's detail controller, hands it to the title bar, the phone column and the
 * settings form, and has the base class lay the three out.
 */
#include "page/combo_page.h"

#include "controller/catalog/item_photo_controller.h"
#include "controller/combo/combo_detail_controller.h"
#include "controller/controller_registry.h"
#include "controller/upload/photo_upload_controller.h"
#include "page/widget/catalog/detail_page_frame.h"
#include "page/widget/combo/combo_phone_view.h"
#include "page/widget/combo/combo_settings_view.h"
#include "page/widget/combo/combo_title_bar.h"

ComboPage::ComboPage(Combo combo, HomeController *home, QWidget *parent)
    : ItemDetailPage(QStringLiteral("comboPage"), combo.id, parent)
{
    // The package is moved only here, after the base initialiser has read combo.id; from now on
    // the id comes from itemId().
    auto *detail = ControllerRegistry::instance().put(std::make_unique<ComboDetailController>(this, std::move(combo)),
                                                      idTag(itemId()));
    m_controller = detail;
    // A controller whose context is another object is not this page's to remove.
    setOwnsControllers(detail->context() == this);

    m_titleBar = new ComboTitleBar(detail, home, this);
    m_phone = new ComboPhoneView(itemId(), detail, this);
    m_settings = new ComboSettingsView(detail, this);
    buildFrame(m_titleBar, m_phone, m_settings);
}

ComboPage::~ComboPage()
{
    // The release starts while this class is still whole: a virtual call from the base destructor
    // would no longer reach the removeControllers() below.
    releaseControllers();
}

void ComboPage::removeControllers(const QString &tag)
{
    auto &registry = ControllerRegistry::instance();
    registry.remove<PhotoComboController>(tag);
    registry.remove<PhotoComboUploadController>(tag); // nothing when its dialog has gone
    // Another page of the same package may have put its own controller under this tag, so the
    // entry goes only if it is still the one held here.
    if (m_controller && registry.find<ComboDetailController>(tag) == m_controller)
        registry.remove<ComboDetailController>(tag);
}
