#pragma once

#include <QWidget>

// The drag strip of a title bar: 40 pixels high, as wide as it is given.
// Dragging it moves the window; a double click maximises or restores it.
class MyMoveWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyMoveWindow)
public:
    static constexpr int kHeight = 40;
    explicit MyMoveWindow(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPoint m_pressAt;
    bool m_pressed = false;
};
