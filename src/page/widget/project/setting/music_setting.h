#pragma once

#include "page/widget/project/setting/setting_form.h"

class MusicList;

// "背景音乐": whether a song plays while the client picks, and which.
class MusicSetting final : public SettingSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MusicSetting)
public:
    MusicSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent = nullptr);

protected:
    void refresh() override;

private:
    ToggleSwitch *m_musicSwitch;
    MusicList *m_list;
};
