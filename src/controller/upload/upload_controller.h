#pragma once

#include "controller/controller.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

class Timer;

// The process-wide upload queue. For now only what the home page relies on:
// registered by the home page, it fetches an upload token at once and keeps
// it fresh every 1800 seconds until it is removed.
class UploadController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadController)
public:
    static constexpr std::chrono::milliseconds kTokenRefresh{1800 * 1000};

    UploadController() = default;
    ~UploadController() override;

    void onInit() override;
    void onClose() override;

    // Fetches a new upload token (the empty text when the fetch failed).
    QCoro::Task<> refreshToken();

    [[nodiscard]] QString uploadToken() const { return m_token; }
    [[nodiscard]] bool isRefreshing() const;

private:
    QString m_token;
    Timer *m_tokenTimer = nullptr;
};
