#pragma once

#include "controller/catalog/global_watermark_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QPushButton;
class ToggleSwitch;
class WatermarkSection;
class WatermarkSettingRows;

// The body of "作品水印预设" and "套系水印预设": the photographer's global
// watermark preset of one kind, loaded when the dialog opens and saved by
// "保存" (which closes the dialog). Nothing but an empty area until the
// preset has loaded.
class WatermarkPresetBody final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkPresetBody)
public:
    explicit WatermarkPresetBody(GlobalWatermarkController *controller, QWidget *parent = nullptr);

    [[nodiscard]] GlobalWatermarkController *controller() const { return m_controller; }
    [[nodiscard]] QWidget *form() const { return m_form; }
    [[nodiscard]] ToggleSwitch *markSwitch() const;
    [[nodiscard]] WatermarkSection *section() const;
    QCoro::Task<> save();

    // Opens the dialog of that kind over the window; completes when it closed.
    static QCoro::Task<> open(GlobalWatermarkController::Kind kind);

private:
    void refresh();

    QPointer<GlobalWatermarkController> m_controller;
    QWidget *m_form = nullptr;
    WatermarkSettingRows *m_watermark = nullptr;
};
