#pragma once

#include <QWidget>

// The home page's own title bar: the logo, the drag strip, the promotion,
// the two links, the download dialog, the settings menu with the update
// hint, and the window buttons.
class HomeTitleBar final : public QWidget
{
    Q_OBJECT
public:
    explicit HomeTitleBar(QWidget *parent = nullptr);
};
