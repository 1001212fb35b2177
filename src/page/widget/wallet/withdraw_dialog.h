#pragma once

#include "controller/home_controller.h"
#include "model/project_order.h"
#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>
class QLabel;
#include "controller/wallet/wallet_controller.h"
struct Wallet;

namespace WalletUi {
class AccountItem;
}

// Withdrawing one order (收账): its amount and the fee, what is known of a
// request for it whose outcome was not told, and the two payout ways as the
// service's pre-check allows them. An allowed way with a bound account asks
// for confirmation, showing the masked account, then withdraws; the dialog
// closes when the service took it.
class WithdrawDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WithdrawDialog)
public:
    static constexpr int kWidth = 300;
    // The most it grows to: it is as tall as its words need (what is known
    // of a request not told takes a few lines).
    static constexpr int kHeight = 560;

    // `home` holds the wallet's bound accounts and the fee rate.
    WithdrawDialog(WalletController *controller, HomeController *home, ProjectOrder order, QWidget *parent = nullptr);

    static RouteHandle open(WalletController *controller, HomeController *home, const ProjectOrder &order);

    // Asks the service once which ways may take the order.
    QCoro::Task<> preWithdraw();
    [[nodiscard]] const std::optional<QJsonObject> &preCheck() const { return m_preCheck; }
    [[nodiscard]] WalletUi::AccountItem *item(int payWay) const;
    // A pay way pressed.
    QCoro::Task<> choose(int payWay);

    // Whether the pre-check lets `payWay` take the order, and why not.
    [[nodiscard]] static bool isAble(const std::optional<QJsonObject> &preCheck, int payWay);
    [[nodiscard]] static QString reason(const std::optional<QJsonObject> &preCheck, int payWay);

private:
    void rebuild();
    [[nodiscard]] std::optional<Wallet> wallet() const;

    QPointer<WalletController> m_controller;
    QPointer<HomeController> m_home;
    ProjectOrder m_order;
    std::optional<QJsonObject> m_preCheck;
    QLabel *m_fee = nullptr;
    QLabel *m_state = nullptr;
    QWidget *m_askService = nullptr; // "联系客服", while the order's outcome is left to the service
    QString m_unkept;                // why the last press sent nothing, until the next
    WalletUi::AccountItem *m_wx = nullptr;
    WalletUi::AccountItem *m_ali = nullptr;
    bool m_choosing = false;
};

// "确认收款到…账户？": the way's logo with the masked holder and account, the
// warning, "取消" and "确定". Closes with the pay way when confirmed. An order
// offered again after an earlier request was never told says so here too,
// where the photographer decides.
class WithdrawConfirmDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WithdrawConfirmDialog)
public:
    static constexpr int kWidth = 336;
    static constexpr int kHeight = 355;
    // Between the frame's header and the heading.
    static constexpr int kHeadingGap = 16;

    // Room for what is said of an earlier request.
    static constexpr int kEarlierHeight = 64;

    WithdrawConfirmDialog(int payWay, const Wallet &wallet, const QString &earlier, QWidget *parent = nullptr);
    static RouteHandle open(int payWay, const Wallet &wallet, const QString &earlier = {});

    // What the box shows for the way's account: the masked name, and the
    // masked account beside it.
    [[nodiscard]] static QString accountText(int payWay, const Wallet &wallet);
};
