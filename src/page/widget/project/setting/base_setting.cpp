/*
 * Builds the form section for the basic photo count and the paid extras and keeps it in step with
 * the settings controller. User input goes straight into the controller's setters, and refresh()
 * copies the controller's form back into the widgets. The section keeps no values of its own.
 * Removing a package is passed on by its index, and adding one is left to a separate dialog.
 */
#include "page/widget/project/setting/base_setting.h"

#include "controller/project/project_setting_controller.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/project/package_dialog.h"
#include "page/widget/project/project_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace SettingForm;

BaseSetting::BaseSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent)
    : SettingSection(settings, detail, parent)
{
    setObjectName(QStringLiteral("baseSetting"));
    QVBoxLayout *col = column();
    col->addWidget(Theme::label(QStringLiteral("基础可选张数")));
    // The pattern takes digits and also the empty text, so the field can be cleared: "30" fits,
    // "3a" does not.
    m_basicNum = lineEdit(QStringLiteral("可选多少张照片"), 8, QStringLiteral("\\d*"));
    m_basicNum->setObjectName(QStringLiteral("basicNumEdit"));
    col->addWidget(m_basicNum);

    m_addSwitch = new ToggleSwitch;
    m_addSwitch->setObjectName(QStringLiteral("addSwitch"));
    col->addWidget(switchRow(QStringLiteral("加片设置"), m_addSwitch));

    // The price and package rows share one parent widget, which lets refresh() show or hide them
    // in a single call.
    m_addRows = new QWidget;
    auto *rows = new QVBoxLayout(m_addRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    rows->addWidget(Theme::label(QStringLiteral("超过基础可选张数后，每张加收：")));
    m_price = lineEdit(QStringLiteral("单张价格，不填则表示仅按套餐计费"), 5, QStringLiteral("[0-9.]*"));
    m_price->setObjectName(QStringLiteral("priceEdit"));
    rows->addWidget(priceRow(m_price));
    rows->addWidget(Theme::label(QStringLiteral("优惠套餐：")));
    m_packages = new PackageList;
    rows->addWidget(m_packages);
    auto *addPackage = new TextButton(QStringLiteral("新增优惠套餐"), TextButton::Tone::Accent);
    addPackage->setKitIcon(KitIcon::fromFont(IconNames::jiahao), 14);
    m_addPackage = addPackage;
    m_addPackage->setObjectName(QStringLiteral("addPackageButton"));
    rows->addWidget(m_addPackage, 0, Qt::AlignLeft);
    col->addWidget(m_addRows);

    // textEdited fires for typing and not for setText(), so text written by code does not come
    // back here as an edit.
    connect(m_basicNum, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_settings)
            return;
        m_settings->setBasicNum(t);
    });
    connect(m_addSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (!m_settings)
            return;
        m_settings->setAddSettingOpen(on);
    });
    connect(m_price, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_settings)
            return;
        m_settings->setPrice(t);
    });
    m_packages->onRemove = [this](int index) {
        if (m_settings)
            m_settings->removePackage(index);
    };
    connect(m_addPackage, &QAbstractButton::clicked, this, [this] {
        if (m_settings)
            PackageDialog::open(m_settings);
    });
    // Stays last: refresh() uses each of the widget pointers set above, and they have no value
    // before that.
    follow();
}

void BaseSetting::refresh()
{
    if (!m_settings)
        return;
    const bool enabled = !locked();
    const ProjectSettingForm &s = m_settings->form();
    syncText(m_basicNum, s.basicNumController);
    m_basicNum->setEnabled(enabled);
    m_addSwitch->setChecked(s.addSettingOpen);
    m_addSwitch->setEnabled(enabled);
    // Closing the switch only hides the rows; this method still fills them from the form, so they
    // are up to date when shown again.
    m_addRows->setVisible(s.addSettingOpen);
    syncText(m_price, s.priceController);
    m_price->setEnabled(enabled);
    m_packages->setPackages(s.packages, enabled);
    // The button goes away once the list holds kMaxPackages entries and returns when one is
    // removed.
    m_addPackage->setVisible(s.packages.size() < ProjectSettingController::kMaxPackages);
    m_addPackage->setEnabled(enabled);
}
