#include "page/combo_page.h"

#include "controller/catalog/item_photo_controller.h"
#include "controller/combo/combo_detail_controller.h"
#include "controller/controller_registry.h"
#include "controller/upload/photo_upload_controller.h"
#include "page/widget/catalog/detail_page_frame.h"
#include "page/widget/combo/combo_phone_view.h"
#include "page/widget/combo/combo_settings_view.h"
#include "page/widget/combo/combo_title_bar.h"

#include <QDynamicPropertyChangeEvent>

ComboPage::ComboPage(Combo combo, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_id(combo.id)
{
    setObjectName(QStringLiteral("comboPage"));
    auto *detail = ControllerRegistry::instance().put(std::make_unique<ComboDetailController>(this, std::move(combo)),
                                                      idTag(m_id));
    m_controller = detail;
    m_owns = detail->context() == this;

    m_titleBar = new ComboTitleBar(detail, home, this);
    m_phone = new ComboPhoneView(m_id, detail, this);
    m_settings = new ComboSettingsView(detail, this);
    buildDetailPageFrame(this, m_titleBar, kTitleBarHeight, m_phone, m_settings);
}

ComboPage::~ComboPage()
{
    releaseControllers();
}

bool ComboPage::event(QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == Controller::kUnmountedProperty &&
        property(Controller::kUnmountedProperty).toBool())
        releaseControllers();
    return QWidget::event(event);
}

void ComboPage::releaseControllers()
{
    if (m_released)
        return;
    m_released = true;
    if (!m_owns)
        return;
    auto &registry = ControllerRegistry::instance();
    const QString tag = idTag(m_id);
    registry.remove<PhotoComboController>(tag);
    registry.remove<PhotoComboUploadController>(tag); // nothing when its dialog has gone
    if (m_controller && registry.find<ComboDetailController>(tag) == m_controller)
        registry.remove<ComboDetailController>(tag);
}
