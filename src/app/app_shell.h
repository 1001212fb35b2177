#pragma once

#include "controller/shell.h"

#include <QPointer>

class Navigator;

// The window's answer to what controllers ask: info bars, the loading ring,
// confirmations and navigations over the main window's navigator. Installed
// by the application frame.
class AppShell final : public Shell
{
public:
    explicit AppShell(Navigator *navigator);

    void notify(QObject *context, const Notice &notice) override;
    [[nodiscard]] Loading showLoading(QObject *context) override;
    QCoro::Task<bool> confirm(QObject *context, Confirmation confirmation) override;

    void showHome(QObject *context) override;
    void showSignIn(QObject *context) override;
    void openProject(QObject *context, const Project &project) override;

private:
    QPointer<Navigator> m_navigator;
};
