#pragma once

#include <QCheckBox>
#include <QRadioButton>

// The check box and radio button in the theme: an 18 px box or circle,
// outlined while off and filled with the accent while on, with the text at
// its right. The whole control (text included) takes the click. They are
// QCheckBox and QRadioButton otherwise (toggled, auto-exclusive groups, Space).
class CheckBox final : public QCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckBox)
public:
    explicit CheckBox(const QString &text = {}, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;
};

class RadioButton final : public QRadioButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RadioButton)
public:
    explicit RadioButton(const QString &text = {}, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;
};
