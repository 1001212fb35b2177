#pragma once

#include "controller/home_controller.h"
#include "model/project_order.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
class WalletAccountBox;
#include "controller/wallet/wallet_controller.h"
class WalletIncomeBox;
class WalletOrderBox;

// The wallet pane ("我的钱包"): the payout accounts, the income figures and
// the order table in one scrolling column. The orders, filters and paging
// are the wallet controller's, kept while the home page lives; the figures
// and accounts are the home controller's photographer.
class WalletPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletPane)
public:
    // `home` holds the photographer whose wallet this is.
    explicit WalletPane(HomeController *home, QWidget *parent = nullptr);
    ~WalletPane() override;

    [[nodiscard]] WalletController *controller() const { return m_controller; }
    [[nodiscard]] WalletAccountBox *accountBox() const { return m_accounts; }
    [[nodiscard]] WalletIncomeBox *incomeBox() const { return m_income; }
    [[nodiscard]] WalletOrderBox *orderBox() const { return m_orders; }

    // The account rows: WeChat binds by code, Alipay by its form.
    QCoro::Task<> bind(int payWay);
    // "导出": asks where, then exports without holding the pane.
    QCoro::Task<> exportOrders();
    // "刷新": the loading ring until the filters are cleared and page 1 is in.
    QCoro::Task<> refresh();
    // "收账" on a row.
    void withdraw(const ProjectOrder &order);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshPhotog();

    QPointer<WalletController> m_controller;
    QPointer<HomeController> m_home;
    WalletAccountBox *m_accounts;
    WalletIncomeBox *m_income;
    WalletOrderBox *m_orders;
};
