#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

class MyNumberBox;
class Slider;

// Small controls of the watermark tool's settings column.

// The kind-of-mark switch: two halves, "文字水印" and "图片水印"; the chosen
// half is raised and white, the other dimmed. Reports the half pressed.
class MarkTypeSwitch final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkTypeSwitch)
public:
    static constexpr int kHeight = 36;

    explicit MarkTypeSwitch(QWidget *parent = nullptr);
    void setCurrent(int type); // 1 text, 2 picture
    [[nodiscard]] int current() const { return m_current; }
    // The half of `type` (for tests and the keyboard).
    [[nodiscard]] QAbstractButton *half(int type) const;

signals:
    void picked(int type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_text;
    QAbstractButton *m_picture;
    int m_current = 1;
};

// One colour choice: an 18 x 18 swatch filled with the colour its text
// stands for, with a check mark while it is the chosen one.
class ColorSwatch final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorSwatch)
public:
    static constexpr int kSide = 18;

    explicit ColorSwatch(const QString &colorText, QWidget *parent = nullptr);
    void setColorText(const QString &text);
    [[nodiscard]] QString colorText() const { return m_text; }
    void setChosen(bool chosen);
    [[nodiscard]] bool isChosen() const { return m_chosen; }
    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_chosen = false;
};

// A setting with a slider and a number box side by side. Moving the slider
// reports each whole value (`onMove`); letting go of it, a keyboard step and
// a number-box step report the end of a change (`onSettle`, after `onMove`).
class SliderSetting final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SliderSetting)
public:
    SliderSetting(int minimum, int maximum, const QString &unit, QWidget *parent = nullptr);

    void setActions(std::function<void(int)> onMove, std::function<void()> onSettle);
    // Shows `value` without reporting it.
    void setValue(int value);
    [[nodiscard]] Slider *slider() const { return m_slider; }
    [[nodiscard]] MyNumberBox *box() const { return m_box; }

private:
    Slider *m_slider;
    MyNumberBox *m_box;
    std::function<void(int)> m_onMove;
    std::function<void()> m_onSettle;
};
