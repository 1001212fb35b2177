#pragma once

#include "controller/controller.h"
#include "controller/notice_listener.h"
#include "event_bus.h"
#include "model/noti.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class Recheck;

// Binding a WeChat payout account: the code the photographer scans, asked
// once per opening. A binding notification (4, 4) counts once the
// photographer, read again, shows a WeChat account, the one bound before (a
// rebinding of the same account) or another: it is read at the notice and a
// few times more over about half a minute. Then `bound()` tells the dialog to
// close and say so; if it never shows one, the dialog says the binding is
// being confirmed. Registered without a tag by the binding dialog, removed
// when it closes.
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
    [[nodiscard]] bool isBound() const;
    // A binding notice came but the account did not show in time.
    [[nodiscard]] bool isUnconfirmed() const;
    // The account bound is the one that was bound when the dialog opened.
    [[nodiscard]] bool isSameAccount() const { return m_sameAccount; }

    QCoro::Task<> loadCodeUrl();
    void syncNotification(const QList<Noti> &list);

signals:
    void bound();

private:
    // Whether the photographer, read again now, has a WeChat account.
    QCoro::Task<bool> showsAccount();

    std::optional<QString> m_codeUrl;
    // The WeChat account bound when the dialog opened, if any.
    std::optional<QString> m_accountBefore;
    bool m_sameAccount = false;
    Recheck *m_confirm;
    NoticeListener m_notices;
};
