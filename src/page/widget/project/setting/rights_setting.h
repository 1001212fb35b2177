#pragma once

#include "page/widget/project/setting/setting_form.h"

#include <QCoroTask>

class MyNumTextBox;
class QAbstractButton;
class QRadioButton;
class Slider;
class WatermarkPreview;

// "版权保护": the watermark (on or off, its picture, layout and opacity) and
// the screenshot and screen-recording protection.
class RightsSetting final : public SettingSection
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RightsSetting)
public:
    static constexpr qint64 kMaxWatermarkKb = 200;

    RightsSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent = nullptr);

    // A picture of this many bytes is refused (200 KB or more, counted in thousands).
    [[nodiscard]] static bool watermarkTooLarge(qint64 bytes) { return bytes / 1000 >= kMaxWatermarkKb; }
    // The note under the capture protection while it is on (the preset shows it too).
    [[nodiscard]] static QString captureNote();
    QCoro::Task<> chooseWatermark();

protected:
    void refresh() override;

private:
    ToggleSwitch *m_markSwitch;
    QWidget *m_markRows;
    WatermarkPreview *m_preview;
    QRadioButton *m_centred;
    QRadioButton *m_tiled;
    Slider *m_opacity;
    MyNumTextBox *m_opacityBox;
    QAbstractButton *m_choose;
    ToggleSwitch *m_captureSwitch;
    QLabel *m_captureNote;
};
