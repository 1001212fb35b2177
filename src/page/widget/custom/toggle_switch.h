#pragma once

#include <QWidget>

class QVariantAnimation;

// Our on/off switch: a 40x20 rounded track with a round knob, filled with the
// accent while on, with an optional text at its right.
//
// It keeps no value of its own: the owner sets the state with setChecked and
// gets a change request, toggled(requested), when the user clicks it or
// presses Space/Enter on it; the switch goes on showing the owner's state
// until the owner sets the new one (so a refused or failed change needs no
// undoing). setAutoToggle(true) is a convenience for owners with nothing to
// check: the switch then shows the requested state at once as well.
class ToggleSwitch final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToggleSwitch)
public:
    static constexpr QSize kTrack{40, 20};

    explicit ToggleSwitch(QWidget *parent = nullptr);
    explicit ToggleSwitch(const QString &text, QWidget *parent = nullptr);

    // The state shown; never reported back.
    void setChecked(bool checked);
    [[nodiscard]] bool isChecked() const { return m_checked; }
    void setText(const QString &text);
    [[nodiscard]] QString text() const { return m_text; }
    void setAutoToggle(bool on) { m_autoToggle = on; }

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void toggled(bool requested);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void request();

    QString m_text;
    QVariantAnimation *m_knob;
    qreal m_knobPos = 0; // 0 off .. 1 on, animated
    bool m_checked = false;
    bool m_autoToggle = false;
    bool m_hovered = false;
    bool m_pressed = false;
};
