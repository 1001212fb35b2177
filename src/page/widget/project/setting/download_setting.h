#pragma once

#include "page/widget/project/setting/setting_form.h"

class QComboBox;

// "下载设置": the negatives through a cloud-drive link for a fee (0 is free),
// and a fee for downloading the finals.
class DownloadSetting final : public SettingSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadSetting)
public:
    DownloadSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent = nullptr);

protected:
    void refresh() override;

private:
    ToggleSwitch *m_downSwitch;
    QWidget *m_downRows;
    QLineEdit *m_negativePrice;
    QComboBox *m_netdisk;
    QLineEdit *m_link;
    QLineEdit *m_code;
    ToggleSwitch *m_finalSwitch;
    QWidget *m_finalRows;
    QLineEdit *m_finalPrice;
};
