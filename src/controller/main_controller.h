#pragma once

#include "controller/controller.h"

// The one piece of window state views need: whether it is maximised.
class MainController final : public Controller
{
    Q_OBJECT
public:
    bool isMaximized = false;

    void setMaximized(bool maximized)
    {
        isMaximized = maximized;
        update();
    }
};
