#pragma once

#include <QWidget>

// The signed-in home window: registers the home controller with itself as
// the view, and removes it when it goes.
class HomePage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomePage)
public:
    explicit HomePage(QWidget *parent = nullptr);
    ~HomePage() override;
};
