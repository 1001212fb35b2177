#pragma once

#include "page/widget/project/setting/setting_form.h"

class QAbstractButton;

// "选片设置": how many photos the client may pick, and extra photos sold one
// by one or in packages.
class BaseSetting final : public SettingSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseSetting)
public:
    BaseSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent = nullptr);

protected:
    void refresh() override;

private:
    QLineEdit *m_basicNum;
    ToggleSwitch *m_addSwitch;
    QWidget *m_addRows;
    QLineEdit *m_price;
    SettingForm::PackageList *m_packages;
    QAbstractButton *m_addPackage;
};
