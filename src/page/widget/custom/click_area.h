#pragma once

#include <QMouseEvent>
#include <QWidget>

#include <functional>

// A plain area that runs `onClick` when the left button is released over it.
class ClickArea final : public QWidget
{
public:
    std::function<void()> onClick;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};
