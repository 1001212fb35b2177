#pragma once

#include <QPoint>
#include <QWidget>

// Shows one child; a drag that starts anywhere on it, also over the child's
// own controls, moves the window. Clicks still reach the child.
class MyDragToMoveArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyDragToMoveArea)
public:
    explicit MyDragToMoveArea(QWidget *child, QWidget *parent = nullptr);
    ~MyDragToMoveArea() override;

    [[nodiscard]] QWidget *child() const { return m_child; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_child;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// Starts the window system's move of the window that holds `w`.
void startWindowDrag(QWidget *w);
