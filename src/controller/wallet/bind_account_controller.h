#pragma once

#include "controller/controller.h"
#include "controller/notice_listener.h"
#include "event_bus.h"
#include "model/noti.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Binding a WeChat payout account: the code the photographer scans, asked
// once per opening. A binding notification (4, 4) counts only once the
// photographer, read again, shows a WeChat account other than the one there
// when the dialog opened; then `bound()` tells the dialog to close and say so.
// Registered without a tag by the binding dialog, removed when it closes.
class BindAccountController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BindAccountController)
public:
    explicit BindAccountController(QObject *view = nullptr);

    void onInit() override;
    void onClose() override;

    // The code as a data address ("data:image/png;base64,..."), once loaded.
    [[nodiscard]] const std::optional<QString> &codeUrl() const { return m_codeUrl; }
    [[nodiscard]] bool isBound() const { return m_bound; }

    QCoro::Task<> loadCodeUrl();
    void syncNotification(const QList<Noti> &list);

signals:
    void bound();

private:
    QCoro::Task<> confirmBound();

    std::optional<QString> m_codeUrl;
    // The WeChat account and name when the dialog opened (empty: none bound).
    QString m_accountBefore;
    QString m_nameBefore;
    bool m_checking = false;
    bool m_recheck = false;
    bool m_bound = false;
    NoticeListener m_notices;
};
