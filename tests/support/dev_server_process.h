#pragma once

#include "platform/app_settings.h"
#include "wait_asleep.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <optional>

// The local stand-in service started as a child process for a test.
class DevServerProcess
{
public:
    DevServerProcess() = default;
    ~DevServerProcess();

    // Starts tools/devserver on a free port (its status-change timer and its
    // own WeChat binding off, so sample data moves only when a test asks),
    // with `environment` over the test's own; false if it did not come up.
    bool start(const QProcessEnvironment &environment = {});
    [[nodiscard]] QString origin() const { return m_origin; }
    // The program's current settings with the API, pictures and uploads
    // pointed at this devserver.
    [[nodiscard]] AppSettings settings() const;

    // The SMS code the devserver printed for `mobile` (waits for it to appear).
    std::optional<QString> codeFor(const QString &mobile, int timeoutMs = kWaitLimitMs);

    // Waits until the devserver has printed a line containing `text` on its
    // standard error (it tells some requests there).
    bool waitForOutput(const QString &text, int timeoutMs = kWaitLimitMs);

    // Signs in through the REST API and stores the photographer as the
    // program does, so later requests carry the session. The record as sent.
    std::optional<QJsonObject> signIn(const QString &mobile = QStringLiteral("13800138000"));
    // Started (unless it runs already), the program's settings pointed at it
    // and the sample photographer signed in.
    bool startSignedIn();

private:
    QProcess m_process;
    QString m_origin;
    QByteArray m_stderr;
};
