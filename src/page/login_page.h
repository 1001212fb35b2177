#pragma once

#include <QWidget>

// The sign-in page.
class LoginPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginPage)
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;
};
