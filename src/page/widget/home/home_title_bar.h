#pragma once

#include <QWidget>

class HomeController;
class MenuFlyout;

// The home page's own title bar: the logo, the drag strip, the promotion,
// the two links, the download dialog, the settings menu with the update
// hint, and the window buttons. It follows the home controller it is given.
class HomeTitleBar final : public QWidget
{
    Q_OBJECT
public:
    explicit HomeTitleBar(HomeController *home, QWidget *parent = nullptr);

    // The settings menu of the gear button.
    [[nodiscard]] MenuFlyout *settingMenu() const { return m_settingMenu; }

private:
    MenuFlyout *m_settingMenu = nullptr;
};
