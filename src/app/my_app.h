#pragma once

#include "app/app_shell.h"

#include <QCoroTask>
#include <QObject>

class MainWindow;

// The application frame: keeps the window from closing until the user
// confirms, mirrors its maximised state into MainController, offers the
// quit and minimise shortcuts, and installs the route table.
class MyApp final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyApp)
public:
    static constexpr int kMinimiseDelayMs = 200;

    explicit MyApp(MainWindow *window, QObject *parent = nullptr);
    ~MyApp() override;

    // Starts at the first location ("/", which the redirect may turn into "/login").
    void start();

    // Every close request: the confirmation over the home or sign-in view.
    QCoro::Task<> onWindowClose();

private:
    void onKeyPressed();

    MainWindow *m_window;
    AppShell m_shell;
    bool m_closing = false;
};
