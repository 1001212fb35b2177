#pragma once

#include "controller/home_controller.h"

#include <QPointer>
#include <QWidget>

#include <optional>
class QLabel;
struct Photog;

namespace WalletUi {
class AccountItem;
}

// "我的账户": the WeChat and Alipay payout accounts, each a row that binds
// (or binds anew); a bound one shows its holder masked.
class WalletAccountBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletAccountBox)
public:
    explicit WalletAccountBox(QWidget *parent = nullptr);

    void setPhotog(const std::optional<Photog> &photog);
    [[nodiscard]] WalletUi::AccountItem *wxItem() const { return m_wx; }
    [[nodiscard]] WalletUi::AccountItem *aliItem() const { return m_ali; }

signals:
    void bindRequested(int payWay);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WalletUi::AccountItem *m_wx;
    WalletUi::AccountItem *m_ali;
};

// "我的收益": all income, withdrawn, not yet withdrawn, and the fee rate, each
// with a question mark that explains it.
class WalletIncomeBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletIncomeBox)
public:
    explicit WalletIncomeBox(QWidget *parent = nullptr);

    // Before the photographer is loaded the figures read "--".
    void setPhotog(const std::optional<Photog> &photog);
    // "123.4", "0.6%": the four values as shown (without "￥").
    [[nodiscard]] QStringList values() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLabel *> m_values;
    QList<QLabel *> m_signs;
};

// The rounded surface every wallet box sits on.
void paintWalletBox(QWidget *box);
