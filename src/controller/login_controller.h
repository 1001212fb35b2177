#pragma once

#include "controller/controller.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

class Timer;

// The sign-in form's state: the two text fields, the agreement tick, the SMS
// code request with its countdown and the sign-in itself. Registered without
// a tag by the form, whose view is its context.
class LoginController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginController)
public:
    static constexpr int kCountdownSeconds = 60;
    static constexpr std::chrono::milliseconds kCountdownTick{1000};
    static constexpr std::chrono::milliseconds kShakeDuration{500};
    static constexpr std::chrono::milliseconds kShakeFrame{16};
    static constexpr qreal kShakeAmplitude = 10;
    static inline const QString kLastMobileKey = QStringLiteral("lastLoginMobileNum");

    LoginController() = default;
    ~LoginController() override = default;

    [[nodiscard]] int loginType() const { return m_loginType; } // 1: SMS code, the only method
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] bool isCounting() const { return m_isCounting; }
    [[nodiscard]] int seconds() const { return m_seconds; }
    [[nodiscard]] bool isAgreed() const { return m_isAgreed; }
    [[nodiscard]] bool isLoggingIn() const { return m_isLoggingIn; }
    [[nodiscard]] const QString &mobileText() const { return m_mobileText; }
    [[nodiscard]] const QString &codeText() const { return m_codeText; }

    // Eleven digits, a 1 and then 3 to 9.
    [[nodiscard]] static bool isValidMobile(const QString &mobile);
    // What a sign-in that could not be kept says under its title, naming the
    // configuration folder it could not write.
    [[nodiscard]] static QString storeFailedText(const QString &folder);

    void onInit() override;
    void onClose() override;

    // Asks for an SMS code for the mobile text.
    QCoro::Task<> getValidateCode();
    // True once signed in and the photographer is stored; the window then
    // goes to the home page.
    QCoro::Task<bool> login();
    void changeLoginType();

    // The text fields and the tick report here; no rebuild is needed for them.
    void setMobileText(const QString &text) { m_mobileText = text; }
    void setCodeText(const QString &text) { m_codeText = text; }
    void setAgreed(bool agreed);

    // The shake of the agreement row: the animation's value t (0 at rest) and
    // the sideways shift it gives, sin(8πt) × 10 px.
    [[nodiscard]] qreal shakeValue() const { return m_shake; }
    [[nodiscard]] qreal shakeOffset() const;
    [[nodiscard]] bool isShaking() const;

signals:
    void shakeChanged(qreal offset);
    // The service keeps the number out of its closed test ("0007"): the form shows the notice.
    void closedTestRefused();

private:
    void warn(const QString &message) const;
    void startCountdown();
    void onCountdownTick();
    void startShake();
    void onShakeFrame();

    int m_loginType = 1;
    bool m_isSending = false;
    bool m_isCounting = false;
    int m_seconds = kCountdownSeconds;
    bool m_isAgreed = false;
    bool m_isLoggingIn = false;
    QString m_mobileText;
    QString m_codeText;
    Timer *m_countdown = nullptr;
    Timer *m_shakeTimer = nullptr;
    qint64 m_shakeStart = 0;
    qreal m_shake = 0;
};
