/*
 * Keeps the share dialog's password and picker limit, and asks the service for the share codes.
 * onReady fills the state from the project page's controller, the setters then change the typed
 * text and the parsed value side by side, and submit checks the values before sending them. A
 * success is announced on the event bus under the project's id; refusals and failures come back as
 * nothing.
 */
#include "controller/project/project_qrcode_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "event_bus.h"
#include "service/project_service.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

ProjectQrcodeController::ProjectQrcodeController(QObject *context, qint64 id)
    : projectId(id)
{
    setContext(context);
}

void ProjectQrcodeController::onReady()
{
    // Without the page's controller the defaults stay: password switch on, limit switch off, both
    // boxes empty.
    const auto *detail = ControllerRegistry::instance().find<ProjectDetailController>(idTag(projectId));
    if (!detail)
        return;
    const Project &project = detail->project();
    if (project.password) {
        m_pwd = project.password;
        m_pwdController = *project.password;
    } else if (project.status > 1) {
        m_pwdCheck = false; // shared before without a password
    }
    if (project.limit) {
        m_limit = project.limit;
        m_limitController = QString::number(*project.limit);
        m_limitCheck = true;
    }
    update();
}

void ProjectQrcodeController::onClose()
{
    m_pwdController.clear();
    m_limitController.clear();
}

void ProjectQrcodeController::genPwd()
{
    // The password guards the client's photos: digits from the system's
    // cryptographic source, each drawn uniformly and on its own.
    QString generated;
    // bounded(10) gives 0 to 9, so leading zeros can occur; the code is built as text and "0042"
    // keeps all four digits.
    for (int i = 0; i < kGeneratedLength; ++i)
        generated.append(QLatin1Char(char('0' + QRandomGenerator::system()->bounded(10))));
    m_pwd = generated;
    m_pwdController = generated;
    update();
}

void ProjectQrcodeController::changePwdCheck(bool on)
{
    m_pwdCheck = on;
    // Switching off forgets the password, so after switching on again submit refuses until a new
    // one is typed or generated.
    if (!on) {
        m_pwd.reset();
        m_pwdController.clear();
    }
    update();
}

void ProjectQrcodeController::changeLimitCheck(bool on)
{
    m_limitCheck = on;
    if (!on) {
        m_limit.reset();
        m_limitController.clear();
    }
    update();
}

void ProjectQrcodeController::setPwdText(const QString &text)
{
    m_pwdController = text;
    m_pwd = text;
}

QString ProjectQrcodeController::leadingCount(const QString &text)
{
    // The match stops at the first character that is not a digit; with no match captured() gives
    // an empty text.
    static const QRegularExpression leading(QStringLiteral("^[1-9][0-9]*"));
    return leading.match(text).captured();
}

void ProjectQrcodeController::setLimitText(const QString &text)
{
    m_limitController = text;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // The whole text must be a number above 0: "12" gives 12, while "12ab", "0" and "" give no
    // limit, though the box keeps what was typed.
    m_limit = ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> ProjectQrcodeController::submit()
{
    const auto warn = [this](const QString &text) {
        if (isMounted())
            shell().notify(context(), {.title = text, .severity = Shell::Severity::Warning});
    };
    if (m_pwdCheck && m_pwd.value_or(QString()).trimmed().isEmpty()) {
        warn(QStringLiteral("请填写密码"));
        co_return std::nullopt;
    }
    // The check above has already refused a missing password, so m_pwd holds a value here. Spaces
    // at the ends do not count: " 123 " has 3 characters and is refused.
    if (m_pwdCheck && m_pwd->trimmed().size() < kMinPasswordLength) {
        warn(QStringLiteral("密码不能少于4个字符"));
        co_return std::nullopt;
    }
    if (m_limitCheck && !m_limit) {
        warn(QStringLiteral("请填写选片人数限制"));
        co_return std::nullopt;
    }
    QPointer<ProjectQrcodeController> self(this);
    const qint64 id = projectId;
    // Named first: g++ 12 mishandles temporaries inside an awaited call.
    const std::optional<qint64> sentLimit = m_limitCheck ? m_limit : std::nullopt;
    // A switch that is off sends an empty password, just as the limit goes out as nothing.
    const QString sentPwd = m_pwdCheck ? m_pwd.value_or(QString()) : QString();
    const Result<QJsonObject> r = co_await ProjectService::getMiniCode(id, sentLimit, sentPwd);
    if (r.isOk()) {
        bus().emit(Events::projectSettingUpdated, Events::valueArg(id));
        bus().emit(Events::projectUpdated, Events::valueArg(id));
        // A success without data still gives an empty object, so the caller can tell it from a
        // refusal.
        co_return r.data.value_or(QJsonObject());
    }
    // self comes first: the controller may have been destroyed during the wait, and the other two
    // calls need it alive.
    if (self && !isClosed() && isMounted())
        shell().notify(context(), {.title = QStringLiteral("系统繁忙，请稍后再试")});
    co_return std::nullopt;
}
