#pragma once

#include <QPointer>
#include <QWidget>

class HomeController;
class MenuFlyout;
class NetworkImage;
class QAbstractButton;

// The account entry's body at the top of the home navigation pane. Wide: a
// card with the avatar, the nickname (a tap opens the profile dialog) and the
// user-menu button; empty while no photographer is loaded. Compact: only the
// user-menu button, showing the avatar as a small circle.
class AccountInfo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountInfo)
public:
    static constexpr int kAvatarPx = 40;
    static constexpr int kCompactAvatarPx = 28;

    // `pxRatio`: the scale of thumbnail requests (ViewUtil::getPxRatio).
    AccountInfo(HomeController *home, bool extended, qreal pxRatio, QWidget *parent = nullptr);

    void setExtended(bool extended);
    [[nodiscard]] bool isExtended() const { return m_extended; }
    // Takes the photographer from the controller again.
    void refresh();

    // The button that opens the user menu (its anchor) in the current form.
    [[nodiscard]] QAbstractButton *menuButton() const;
    [[nodiscard]] QWidget *nicknameLink() const { return m_nickname; }
    [[nodiscard]] QString nickname() const;
    // The user menu: "我的橱窗" and "退出登录".
    [[nodiscard]] MenuFlyout *userMenu() const { return m_userMenu; }
    // Opens it below `anchor`, aligned to its left.
    void openUserMenu(QWidget *anchor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<HomeController> m_home;
    bool m_extended;
    qreal m_pxRatio;
    QWidget *m_card;
    NetworkImage *m_avatar;
    QWidget *m_nickname;
    QAbstractButton *m_cardMenuButton;
    QAbstractButton *m_compactButton;
    NetworkImage *m_compactAvatar;
    MenuFlyout *m_userMenu;
};
