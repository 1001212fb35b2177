#pragma once

#include "controller/shell.h"

// The window's answer to what controllers ask: info bars, the loading ring
// and confirmations over the main window. Installed by the application frame.
class AppShell final : public Shell
{
public:
    void notify(QObject *context, const Notice &notice) override;
    [[nodiscard]] Loading showLoading(QObject *context) override;
    QCoro::Task<bool> confirm(QObject *context, Confirmation confirmation) override;
};
