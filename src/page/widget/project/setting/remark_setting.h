#pragma once

#include "page/widget/project/setting/setting_form.h"

// "标签备注": whether the client may write retouching remarks, and the tags
// the client can put on photos.
class RemarkSetting final : public SettingSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemarkSetting)
public:
    RemarkSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent = nullptr);

    // The note under the remark switch while it is on (the preset shows it too).
    [[nodiscard]] static QString remarkNote();

protected:
    void refresh() override;

private:
    ToggleSwitch *m_remarkSwitch;
    QLabel *m_remarkNote;
    SettingForm::TagChips *m_tags;
};
