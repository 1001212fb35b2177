/*
 * Shows the form's remark switch and tags, and sends edits to the settings controller. Chips
 * report a removal directly, while an addition first goes through TagInput, whose callback
 * delivers the new tag. The widgets keep no values of their own to save: refresh fills them from
 * the form.
 */
#include "page/widget/project/setting/remark_setting.h"

#include "controller/project/project_setting_controller.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/project/tag_input.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace SettingForm;

RemarkSetting::RemarkSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent)
    : SettingSection(settings, detail, parent)
{
    setObjectName(QStringLiteral("remarkSetting"));
    QVBoxLayout *col = column();
    m_remarkSwitch = new ToggleSwitch;
    m_remarkSwitch->setObjectName(QStringLiteral("remarkSwitch"));
    col->addWidget(switchRow(QStringLiteral("选片备注"), m_remarkSwitch));
    m_remarkNote = Theme::label(remarkNote(), kNote);
    col->addWidget(m_remarkNote);
    col->addWidget(Theme::label(QStringLiteral("标签设置")));
    m_tags = new TagChips;
    col->addWidget(m_tags);

    connect(m_remarkSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (!m_settings)
            return;
        m_settings->setRemarkCheck(on);
    });
    m_tags->onRemove = [this](const QString &tag) {
        if (!m_settings)
            return;
        m_settings->removeTag(tag);
    };
    m_tags->onAdd = [this] {
        // The callback given to TagInput may run after this section is gone, so it holds a guarded
        // pointer and not a bare this. The controller is checked separately, as it can go while
        // the section stays.
        QPointer<RemarkSetting> self(this);
        TagInput::open([self](const QString &tag) {
            if (!self || !self->m_settings)
                return;
            self->m_settings->addTag(tag);
        });
    };
    // Runs refresh immediately, so the switch, note and chips must exist by now.
    follow();
}

QString RemarkSetting::remarkNote()
{
    return QStringLiteral("* 开启后，客户可以在选片时填写修片建议。");
}

void RemarkSetting::refresh()
{
    if (!m_settings)
        return;
    const bool enabled = !locked();
    m_remarkSwitch->setChecked(m_settings->form().remarkCheck);
    m_remarkSwitch->setEnabled(enabled);
    // The note follows the form's value, while the tags below stay visible with the switch off.
    m_remarkNote->setVisible(m_settings->form().remarkCheck);
    m_tags->setTags(m_settings->form().tags, enabled);
}
