#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class MyNumTextBox;
class QRadioButton;
class Slider;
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
