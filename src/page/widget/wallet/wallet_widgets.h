#pragma once

#include "iconfont/icon_names.h"

#include <QAbstractButton>
#include <QLabel>

class ElidedLabel;
class IconFont;
class QBoxLayout;
class QPushButton;

// Small pieces the wallet's pane and dialogs share.
namespace WalletUi {

// A small rounded tag ("A*B", a masked holder's name).
QLabel *tag(const QString &text, QWidget *parent = nullptr);

// A payout way as a pressable row: its logo, a text, an optional tag, and a
// chevron. Disabled rows are dimmed; their tooltip says why.
class AccountItem final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountItem)
public:
    AccountItem(IconNames icon, QWidget *parent = nullptr);

    void setContent(const QString &text, const QString &tagText);
    [[nodiscard]] QString itemText() const;
    [[nodiscard]] QString tagText() const;

    [[nodiscard]] QSize sizeHint() const override { return {240, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ElidedLabel *m_text;
    QLabel *m_tag;
    IconFont *m_icon;
    bool m_hovered = false;
};

// "取消" and "确定" side by side at the foot of `dialog`'s `column`: "取消"
// closes the dialog, "确定" (returned) is the caller's to connect.
QPushButton *addCancelOk(QWidget *dialog, QBoxLayout *column);

// The logo of a pay way: `weixin` for 1, `zhifubao` for 2.
[[nodiscard]] IconNames payWayIcon(int payWay);

} // namespace WalletUi
