#pragma once

#include "controller/controller.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

// The share dialog's state ("分享选片"): the picking password and the limit on
// pickers. Registered under idTag(project id) by the dialog; it outlives the
// dialog until the project page closes, so a second opening shows what the
// first left.
class ProjectQrcodeController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectQrcodeController)
public:
    static constexpr int kMinPasswordLength = 4;
    static constexpr int kGeneratedLength = 4;

    ProjectQrcodeController(QObject *context, qint64 projectId);

    const qint64 projectId;
    [[nodiscard]] bool pwdCheck() const { return m_pwdCheck; }
    [[nodiscard]] bool limitCheck() const { return m_limitCheck; }
    [[nodiscard]] const std::optional<QString> &pwd() const { return m_pwd; }
    [[nodiscard]] const std::optional<qint64> &limit() const { return m_limit; }
    // The texts of the two boxes, as typed.
    [[nodiscard]] const QString &pwdController() const { return m_pwdController; }
    [[nodiscard]] const QString &limitController() const { return m_limitController; }

    // Fills the switches from the page's project.
    void onReady() override;
    void onClose() override;

    void genPwd();
    void changePwdCheck(bool on);
    void changeLimitCheck(bool on);
    // Stores the limit box's text ("" or not a whole number: no limit).
    void setLimitText(const QString &text);
    // What the limit box keeps of a text: its leading whole number from 1 up
    // ("12ab" keeps "12", "05" keeps nothing).
    [[nodiscard]] static QString leadingCount(const QString &text);
    void setPwdText(const QString &text);

    // The codes ("mini", "mp") for the current values, or nothing after a
    // refusal or failure, which it has shown.
    QCoro::Task<std::optional<QJsonObject>> submit();

private:
    bool m_pwdCheck = true;
    bool m_limitCheck = false;
    std::optional<QString> m_pwd;
    std::optional<qint64> m_limit;
    QString m_pwdController;
    QString m_limitController;
};
