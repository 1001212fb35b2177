#include "page/combo_page.h"

#include "controller/catalog/item_photo_controller.h"
#include "controller/combo/combo_detail_controller.h"
#include "controller/controller_registry.h"
#include "controller/upload/photo_upload_controller.h"
#include "page/widget/combo/combo_phone_view.h"
#include "page/widget/combo/combo_settings_view.h"
#include "page/widget/combo/combo_title_bar.h"
#include "widget/theme.h"

#include <QDynamicPropertyChangeEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

ComboPage::ComboPage(Combo combo, QWidget *parent)
    : QWidget(parent)
    , m_id(combo.id)
{
    setObjectName(QStringLiteral("comboPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    setPalette(pal);
    auto *detail = ControllerRegistry::instance().put(std::make_unique<ComboDetailController>(this, std::move(combo)),
                                                      idTag(m_id));
    m_controller = detail;
    m_owns = detail->context() == this;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new ComboTitleBar(m_id, this);
    m_titleBar->setFixedHeight(kTitleBarHeight);
    m_titleBar->setAutoFillBackground(true);
    auto *shadow = new QGraphicsDropShadowEffect(m_titleBar);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 0x80));
    m_titleBar->setGraphicsEffect(shadow);
    column->addWidget(m_titleBar);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_phone = new ComboPhoneView(m_id, this);
    body->addWidget(m_phone);
    m_settings = new ComboSettingsView(m_id, this);
    body->addWidget(m_settings, 1);
    column->addLayout(body, 1);
    m_titleBar->raise();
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
