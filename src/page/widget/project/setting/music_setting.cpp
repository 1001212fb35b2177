/*
 * Links a switch and a song list to the settings controller in both directions. User input goes to
 * the controller, and refresh copies the controller's form back into the widgets, so the form is
 * the one source of what is shown. The constructor builds the widgets, then connects them, then
 * starts following.
 */
#include "page/widget/project/setting/music_setting.h"

#include "controller/project/project_setting_controller.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/project/setting/music_list.h"

#include <QVBoxLayout>

using namespace SettingForm;

MusicSetting::MusicSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent)
    : SettingSection(settings, detail, parent)
{
    setObjectName(QStringLiteral("musicSetting"));
    QVBoxLayout *col = column();
    m_musicSwitch = new ToggleSwitch;
    m_musicSwitch->setObjectName(QStringLiteral("musicSwitch"));
    col->addWidget(switchRow(QStringLiteral("选片时播放背景音乐："), m_musicSwitch));
    m_list = new MusicList;
    col->addWidget(m_list);

    connect(m_musicSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->changeMusicCheck(on);
    });
    m_list->onChoose = [this](const BackMusic &m) {
        if (!m_settings)
            return;
        m_settings->chooseMusic(m);
    };
    m_list->onPreview = [this](const BackMusic &m) {
        if (m_settings)
            m_settings->musicOnTap(m);
    };
    // Must stay last: it runs refresh at once, which uses both the switch and the list.
    follow();
}

void MusicSetting::refresh()
{
    if (!m_settings)
        return;
    const bool enabled = !locked();
    m_musicSwitch->setChecked(m_settings->form().musicCheck);
    m_musicSwitch->setEnabled(enabled);
    // The songs are passed on even while the list is hidden, so it is up to date when it appears.
    m_list->setVisible(m_settings->form().musicCheck);
    m_list->setSongs(m_settings->musicList(), m_settings->form().selectedMusic, enabled);
}
