#include "controller/project/project_qrcode_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "event_bus.h"
#include "page/widget/navigation/view_util.h"
#include "service/project_service.h"

#include <QPointer>
#include <QRandomGenerator>

ProjectQrcodeController::ProjectQrcodeController(QObject *context, qint64 id)
    : projectId(id)
{
    setContext(context);
}

void ProjectQrcodeController::onReady()
{
    const auto *detail = ControllerRegistry::instance().find<ProjectDetailController>(idTag(projectId));
    if (!detail)
        return;
    const Project &project = detail->project;
    if (project.password) {
        pwd = project.password;
        pwdController = *project.password;
    } else if (project.status > 1) {
        pwdCheck = false; // shared before without a password
    }
    if (project.limit) {
        limit = project.limit;
        limitController = QString::number(*project.limit);
        limitCheck = true;
    }
    update();
}

void ProjectQrcodeController::onClose()
{
    pwdController.clear();
    limitController.clear();
}

void ProjectQrcodeController::genPwd()
{
    QString generated;
    for (int i = 0; i < kGeneratedLength; ++i)
        generated.append(QLatin1Char(char('0' + QRandomGenerator::system()->bounded(10))));
    pwd = generated;
    pwdController = generated;
    update();
}

void ProjectQrcodeController::changePwdCheck(bool on)
{
    pwdCheck = on;
    if (!on) {
        pwd.reset();
        pwdController.clear();
    }
    update();
}

void ProjectQrcodeController::changeLimitCheck(bool on)
{
    limitCheck = on;
    if (!on) {
        limit.reset();
        limitController.clear();
    }
    update();
}

void ProjectQrcodeController::setPwdText(const QString &text)
{
    pwdController = text;
    pwd = text;
}

void ProjectQrcodeController::setLimitText(const QString &text)
{
    limitController = text;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    limit = ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> ProjectQrcodeController::submit()
{
    const auto warn = [this](const QString &text) {
        if (isMounted())
            ViewUtil::showInfoBar(context(), {.title = text, .severity = ViewUtil::Severity::Warning});
    };
    if (pwdCheck && pwd.value_or(QString()).trimmed().isEmpty()) {
        warn(QStringLiteral("请填写密码"));
        co_return std::nullopt;
    }
    if (pwdCheck && pwd->trimmed().size() < kMinPasswordLength) {
        warn(QStringLiteral("密码不能少于4个字符"));
        co_return std::nullopt;
    }
    if (limitCheck && !limit) {
        warn(QStringLiteral("请填写选片人数限制"));
        co_return std::nullopt;
    }
    QPointer<ProjectQrcodeController> self(this);
    const qint64 id = projectId;
    // Named first: g++ 12 mishandles temporaries inside an awaited call.
    const std::optional<qint64> sentLimit = limitCheck ? limit : std::nullopt;
    const QString sentPwd = pwdCheck ? pwd.value_or(QString()) : QString();
    const Result<QJsonObject> r = co_await ProjectService::getMiniCode(id, sentLimit, sentPwd);
    if (r.isOk()) {
        bus().emit(Events::projectSettingUpdated, Events::valueArg(id));
        bus().emit(Events::projectUpdated, Events::valueArg(id));
        co_return r.data.value_or(QJsonObject());
    }
    if (self && !isClosed() && isMounted())
        ViewUtil::showInfoBar(context(), {.title = QStringLiteral("系统繁忙，请稍后再试")});
    co_return std::nullopt;
}
