/*
 * Builds the watermark and capture controls and keeps them in step with the settings controller's
 * form. Each control writes its change to the controller, and refresh writes the form back to the
 * controls and the preview. Picking a watermark picture is a coroutine: it waits for the file
 * dialog, checks the size and then starts the upload. Since the section or the controller may
 * vanish during that wait, both are checked again afterwards.
 */
#include "page/widget/project/setting/rights_setting.h"

#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/watermark_preview.h"
#include "platform/app_settings.h"
#include "platform/file_dialogs.h"
#include "widget/theme.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace SettingForm;

RightsSetting::RightsSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent)
    : SettingSection(settings, detail, parent)
{
    setObjectName(QStringLiteral("rightsSetting"));
    QVBoxLayout *col = column();
    m_markSwitch = new ToggleSwitch;
    m_markSwitch->setObjectName(QStringLiteral("markSwitch"));
    col->addWidget(switchRow(QStringLiteral("水印设置"), m_markSwitch));

    // The preview and its controls share one parent, so refresh can hide them together when the
    // watermark is off.
    m_markRows = new QWidget;
    auto *row = new QHBoxLayout(m_markRows);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_preview = new WatermarkPreview(m_markRows);
    m_preview->setBackground(AppSettings::instance().cdnBaseUrl.toString() + QStringLiteral("/image/cell.jpg"));
    row->addWidget(m_preview, 0, Qt::AlignTop);
    auto *controls = new QVBoxLayout;
    controls->setSpacing(10);
    auto *layoutRow = new QHBoxLayout;
    layoutRow->addWidget(Theme::label(QStringLiteral("分布")));
    m_centred = new RadioButton(QStringLiteral("居中"));
    m_centred->setObjectName(QStringLiteral("centredRadio"));
    m_tiled = new RadioButton(QStringLiteral("平铺（仅使用小程序选片时支持）"));
    m_tiled->setObjectName(QStringLiteral("tiledRadio"));
    auto *group = new QButtonGroup(this);
    // The ids are the form's watermarkType values: 1 for centred, 2 for tiled. idClicked passes
    // them straight to the controller, and refresh compares against the same numbers.
    group->addButton(m_centred, 1);
    group->addButton(m_tiled, 2);
    layoutRow->addWidget(m_centred);
    layoutRow->addWidget(m_tiled);
    layoutRow->addStretch(1);
    controls->addLayout(layoutRow);
    auto *opacityRow = new QHBoxLayout;
    opacityRow->addWidget(Theme::label(QStringLiteral("不透明度")));
    m_opacity = new Slider;
    m_opacity->setRange(0, 100);
    opacityRow->addWidget(m_opacity, 1);
    m_opacityBox = new MyNumTextBox(0, 100);
    m_opacityBox->setFixedWidth(70);
    opacityRow->addWidget(m_opacityBox);
    controls->addLayout(opacityRow);
    auto *chooseRow = new QHBoxLayout;
    auto *choose = new PlainButton(QStringLiteral("自定义水印"));
    choose->setObjectName(QStringLiteral("chooseWatermark"));
    m_choose = choose;
    chooseRow->addWidget(choose);
    chooseRow->addWidget(Theme::label(QStringLiteral("（支持PNG格式，大小不超过200K）"), kNote));
    chooseRow->addStretch(1);
    controls->addLayout(chooseRow);
    row->addLayout(controls, 1);
    col->addWidget(m_markRows);

    m_captureSwitch = new ToggleSwitch;
    m_captureSwitch->setObjectName(QStringLiteral("captureSwitch"));
    col->addWidget(switchRow(QStringLiteral("截图/录屏保护"), m_captureSwitch));
    m_captureNote = Theme::label(captureNote(), kNote);
    col->addWidget(m_captureNote);

    connect(m_markSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->changeMarkCheck(on);
    });
    // idClicked comes from user clicks and not from setChecked, so refresh can set the radio
    // buttons without writing the type back.
    connect(group, &QButtonGroup::idClicked, this, [this](int type) {
        if (!m_settings)
            return;
        m_settings->setWatermarkType(type);
    });
    // Slider and number box edit the same form value. Neither sets the other directly: both are
    // brought in line by the next refresh.
    connect(m_opacity, &QSlider::valueChanged, this, [this](int value) {
        if (m_settings)
            m_settings->setWatermarkOpacity(value);
    });
    m_opacityBox->setOnChanged([this](int value) {
        if (m_settings)
            m_settings->setWatermarkOpacity(value);
    });
    connect(choose, &QPushButton::clicked, this, [this] { chooseWatermark(); });
    connect(m_captureSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (!m_settings)
            return;
        m_settings->setCaptureCheck(on);
    });
    follow();
}

QString RightsSetting::captureNote()
{
    return QStringLiteral(
        "*（仅在使用小程序选片时支持）开启截图保护后，若用户截图达到2次，将触发截图保护程序以锁定项目，"
        "客户将无法继续选片。客户若想继续选片，需要联系摄影师在后台手动解锁。录屏：开启保护后，录屏时"
        "会黑屏。");
}

// Returns without an upload when the dialog gives no file, when the section or controller is gone,
// or when the picture is too large.
QCoro::Task<> RightsSetting::chooseWatermark()
{
    // Taken before the wait, because this may be destroyed while the dialog is open.
    QPointer<RightsSetting> self(this);
    const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("png")};
    const QString file = (co_await FileDialogs::openFile(FileFilter::images(extensions), this)).value_or(QString());
    // The order matters: self is tested first, since reading m_settings goes through this. A
    // dialog that returned nothing has become an empty string.
    if (!self || file.isEmpty() || !m_settings)
        co_return;
    // The size is cut to whole thousands of bytes: 199999 gives 199 and passes, 200000 gives 200
    // and is refused.
    if (watermarkTooLarge(QFileInfo(file).size())) {
        // The refusal stands either way; the message appears only while the section is shown.
        if (Controller::isShown(self))
            ViewUtil::showInfoBar(self, {.title = QStringLiteral("水印大小不能超过200K")});
        co_return;
    }
    m_settings->uploadWatermark(file);
}

void RightsSetting::refresh()
{
    if (!m_settings)
        return;
    const ProjectSettingForm &s = m_settings->form();
    const bool enabled = !locked();
    m_markSwitch->setChecked(s.markCheck);
    m_markSwitch->setEnabled(enabled);
    m_markRows->setVisible(s.markCheck);
    // Without a detail controller, or with no watermark on the project, this is empty and the
    // settings controller's default watermark takes its place in the preview.
    const QString stored = m_detail ? m_detail->project().watermark.value_or(QString()) : QString();
    m_preview->setMark(s.watermarkFile, stored.isEmpty() ? m_settings->defaultWatermark() : stored);
    m_preview->setType(s.watermarkType);
    m_preview->setOpacity(s.watermarkOpacity);
    // The group is exclusive, so unchecking its checked button has no effect. Going from 1 to 2,
    // the first call is ignored and the second one checks m_tiled, which unchecks m_centred.
    m_centred->setChecked(s.watermarkType == 1);
    m_tiled->setChecked(s.watermarkType == 2);
    // Runs after both checks are settled, because the text colour depends on them: the unselected
    // option is muted, and the selected one drops its style sheet.
    for (QRadioButton *r : {m_centred, m_tiled}) {
        r->setEnabled(enabled);
        r->setStyleSheet(r->isChecked() ? QString() : QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)));
    }
    if (m_opacity->value() != s.watermarkOpacity) {
        // Without the blocker, setValue would emit valueChanged and send the value being shown
        // back to the controller as if the user had moved the slider.
        const QSignalBlocker quiet(m_opacity);
        m_opacity->setValue(s.watermarkOpacity);
    }
    m_opacity->setEnabled(enabled);
    m_opacityBox->setValue(s.watermarkOpacity);
    m_opacityBox->setEnabled(enabled);
    m_choose->setEnabled(enabled);
    m_captureSwitch->setChecked(s.captureCheck);
    m_captureSwitch->setEnabled(enabled);
    m_captureNote->setVisible(s.captureCheck);
}
