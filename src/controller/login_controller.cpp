#include "controller/login_controller.h"

#include "platform/app_paths.h"
#include "platform/clock.h"
#include "platform/kv_store.h"
#include "service/login_service.h"
#include "service/session.h"

#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace {

const QString kNoMobile = QStringLiteral("请填写手机号码");
const QString kBadMobile = QStringLiteral("无效的手机号码");
const QString kNoCode = QStringLiteral("请填写验证码");
// "0000" without a usable photographer record: nothing to sign in with.
const QString kLoginFailed = QStringLiteral("登录失败，请重试");
const QString kStoreFailed = QStringLiteral("登录信息保存失败，请重试");
constexpr int kStoreFailedSeconds = 10; // long enough to read the folder's path
const QString kNotPreCode = QStringLiteral("0007");

} // namespace

QString LoginController::storeFailedText(const QString &folder)
{
    return QStringLiteral("登录状态无法保存到配置文件夹 %1，请确认该文件夹可以写入").arg(folder);
}

bool LoginController::isValidMobile(const QString &mobile)
{
    static const QRegularExpression rule(
        QStringLiteral("^((13\\d)|(14\\d)|(15\\d)|(16\\d)|(17\\d)|(18\\d)|(19\\d))\\d{8}$"));
    return rule.match(mobile).hasMatch();
}

void LoginController::onInit()
{
    m_mobileText = KvStore::instance().text(kLastMobileKey);
}

void LoginController::onClose()
{
    if (m_countdown)
        m_countdown->stop();
    if (m_shakeTimer)
        m_shakeTimer->stop();
    m_mobileText.clear();
    m_codeText.clear();
}

void LoginController::warn(const QString &message) const
{
    shell().notify(context(), {.title = message, .severity = Shell::Severity::Warning});
}

void LoginController::changeLoginType()
{
    m_loginType = 1;
    update();
}

void LoginController::setAgreed(bool agreed)
{
    if (m_isAgreed == agreed)
        return;
    m_isAgreed = agreed;
    update();
}

QCoro::Task<> LoginController::getValidateCode()
{
    const QString mobile = m_mobileText;
    if (mobile.isEmpty()) {
        warn(kNoMobile);
        co_return;
    }
    if (!isValidMobile(mobile)) {
        warn(kBadMobile);
        co_return;
    }
    KvStore::instance().setValue(kLastMobileKey, mobile);
    if (m_isCounting)
        co_return;

    m_isSending = true;
    update();
    QPointer<LoginController> self(this);
    const PlainResult reply = co_await LoginService::getCode(mobile);
    // A reply for a form that has gone changes nothing.
    if (!self || !self->isMounted())
        co_return;
    if (reply.code == kNotPreCode) {
        m_isSending = false;
        update();
        Q_EMIT closedTestRefused();
        co_return;
    }
    if (!reply.isOk()) {
        m_isSending = false;
        update();
        warn(reply.message);
        co_return;
    }
    startCountdown();
    m_isSending = false;
    m_isCounting = true;
    update();
}

void LoginController::startCountdown()
{
    if (!m_countdown) {
        m_countdown = Clock::instance().createTimer(this);
        connect(m_countdown, &Timer::timeout, this, &LoginController::onCountdownTick);
    }
    m_countdown->stop();
    m_countdown->start(kCountdownTick);
}

void LoginController::onCountdownTick()
{
    // Counts 60 down to 0, then offers a new code on the tick after.
    if (m_seconds <= 0) {
        m_countdown->stop();
        m_isCounting = false;
        m_seconds = kCountdownSeconds;
    } else {
        --m_seconds;
    }
    update();
}

QCoro::Task<bool> LoginController::login()
{
    if (m_isLoggingIn)
        co_return false;
    const QString mobile = m_mobileText;
    const QString code = m_codeText;
    if (mobile.isEmpty()) {
        warn(kNoMobile);
        co_return false;
    }
    if (!isValidMobile(mobile)) {
        warn(kBadMobile);
        co_return false;
    }
    if (code.isEmpty()) {
        warn(kNoCode);
        co_return false;
    }
    if (!m_isAgreed) {
        startShake();
        co_return false;
    }

    m_isLoggingIn = true;
    update();
    QPointer<LoginController> self(this);
    const Result<Photog> reply = co_await LoginService::loginByCode(mobile, code);
    // Nothing is stored for a form that has gone: its user has moved on.
    if (!self || !self->isMounted())
        co_return false;
    QString failure;
    if (!reply.isOk()) {
        failure = reply.message;
    } else if (!reply.data) {
        failure = kLoginFailed;
    } else {
        // Saved on the store's worker while the form stays busy.
        QCoro::Task<bool> signing = Session::instance().signIn(*reply.data);
        const bool signedIn = co_await std::move(signing);
        if (!self || !self->isMounted())
            co_return false;
        if (!signedIn) {
            // The service signed in but the sign-in cannot be kept here: said
            // with the folder it needs to write, which the photographer can mend.
            self->m_isLoggingIn = false;
            self->update();
            self->shell().notify(self->context(), {.title = kStoreFailed,
                                                   .content = storeFailedText(AppPaths::configDir()),
                                                   .severity = Shell::Severity::Warning,
                                                   .seconds = kStoreFailedSeconds});
            co_return false;
        }
    }
    if (failure.isEmpty()) {
        self->shell().showHome(self->context());
        co_return true; // stays busy until the home page replaces the form
    }
    self->m_isLoggingIn = false;
    self->update();
    self->warn(failure);
    co_return false;
}

qreal LoginController::shakeOffset() const
{
    return std::sin(8 * std::numbers::pi * m_shake) * kShakeAmplitude;
}

bool LoginController::isShaking() const
{
    return m_shakeTimer && m_shakeTimer->isActive();
}

void LoginController::startShake()
{
    // Like an animation run forward: a run under way just goes on.
    if (isShaking())
        return;
    if (!m_shakeTimer) {
        m_shakeTimer = Clock::instance().createTimer(this);
        connect(m_shakeTimer, &Timer::timeout, this, &LoginController::onShakeFrame);
    }
    m_shakeStart = Clock::instance().nowMs();
    m_shake = 0;
    m_shakeTimer->start(kShakeFrame);
}

void LoginController::onShakeFrame()
{
    const qreal t = qreal(Clock::instance().nowMs() - m_shakeStart) / qreal(kShakeDuration.count());
    if (t >= 1) {
        m_shakeTimer->stop();
        m_shake = 0; // back at rest when the run completes
    } else {
        m_shake = std::max<qreal>(0, t);
    }
    Q_EMIT shakeChanged(shakeOffset());
}
