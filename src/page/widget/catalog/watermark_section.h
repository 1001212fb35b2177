#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class MyNumTextBox;
class QRadioButton;
class Slider;
class ToggleSwitch;
class WatermarkPreview;

// The watermark rows of a portfolio's or package's settings and of the
// global presets: the preview over the sample cell, "分布" (居中, 平铺),
// "不透明度" (slider and box) and "自定义水印", which picks a picture, refuses
// one of 200 KB or more and hands the rest on.
class WatermarkSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkSection)
public:
    struct State
    {
        QString file;            // a picture picked and uploaded here
        QString stored;          // the stored picture's address
        QString fallback;        // the default watermark picture
        std::optional<int> type; // 1 centred, 2 tiled; none: neither radio
        int opacity = 30;
    };

    explicit WatermarkSection(int gap = 4, QWidget *parent = nullptr);

    void show(const State &state);
    [[nodiscard]] WatermarkPreview *preview() const { return m_preview; }

    QCoro::Task<> choose();

signals:
    void typeChosen(int type);
    void opacityChosen(int opacity);
    // A picture under the size limit was picked.
    void picked(const QString &file);

private:
    WatermarkPreview *m_preview;
    QRadioButton *m_centred;
    QRadioButton *m_tiled;
    Slider *m_opacity;
    MyNumTextBox *m_opacityBox;
};

// "水印设置" with its switch, and the watermark section under it while the
// switch is on: the watermark of a portfolio's settings and of the global
// presets. The user's changes go to the controller given.
class WatermarkSettingRows final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkSettingRows)
public:
    // `gap` as the section's; `spacing` between the switch's row and the section.
    WatermarkSettingRows(int gap, int spacing, QWidget *parent = nullptr);

    [[nodiscard]] ToggleSwitch *markSwitch() const { return m_switch; }
    [[nodiscard]] WatermarkSection *section() const { return m_section; }
    void show(bool marked, const WatermarkSection::State &state);

    // The switch, the type, the opacity (unless it is what `shownOpacity`
    // gives already) and a picture picked, to `controller` while it lives.
    template <class Controller> void sendTo(Controller *controller, int (Controller::*shownOpacity)() const)
    {
        const QPointer<Controller> c(controller);
        connect(this, &WatermarkSettingRows::markChosen, this, [c](bool on) {
            if (c)
                c->changeMarkCheck(on);
        });
        connect(m_section, &WatermarkSection::typeChosen, this, [c](int type) {
            if (c)
                c->changeWatermarkType(type);
        });
        connect(m_section, &WatermarkSection::opacityChosen, this, [c, shownOpacity](int value) {
            if (c && value != (c.data()->*shownOpacity)())
                c->changeWatermarkOpacity(value);
        });
        connect(m_section, &WatermarkSection::picked, this, [c](const QString &file) {
            if (c)
                c->uploadWatermark(file);
        });
    }

signals:
    void markChosen(bool on);

private:
    ToggleSwitch *m_switch;
    WatermarkSection *m_section;
};
