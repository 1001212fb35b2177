#pragma once

#include "controller/controller.h"

// The one piece of window state views need: whether it is maximised.
class MainController final : public Controller
{
    Q_OBJECT
public:
    [[nodiscard]] bool isMaximized() const { return m_isMaximized; }

    void setMaximized(bool maximized)
    {
        m_isMaximized = maximized;
        update();
    }

private:
    bool m_isMaximized = false;
};
