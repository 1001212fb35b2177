/*
 * Shows the signed-in photographer in one of two forms, a card with avatar, nickname and menu
 * button, or a lone avatar button, and opens the user menu from either. Both forms are built once
 * in the constructor; setExtended() only switches which is visible, and refresh() fills both from
 * the controller, so the hidden one is up to date when its turn comes. refresh() has to be called
 * again when the photographer changes.
 */
#include "page/widget/home/account_info.h"

#include "controller/home_controller.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/photog/photog_info_dialog.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace {

constexpr int kCardHeight = 56;
constexpr int kMenuButtonPx = 24;
constexpr int kNicknamePx = 14;

// The nickname, cut with an ellipsis; a tap runs the action.
class NicknameLink final : public QWidget
{
public:
    explicit NicknameLink(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("nicknameLink"));
        setFont(Theme::font(kNicknamePx, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().height() + 4);
    }

    void setText(const QString &text)
    {
        m_text = text;
        setToolTip(text);
        update();
    }
    [[nodiscard]] QString text() const { return m_text; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // A small minimum width lets the layout squeeze the nickname, which paintEvent() then cuts to
    // the width left.
    [[nodiscard]] QSize minimumSizeHint() const override { return {20, height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(underMouse() ? Theme::accent : Theme::textPrimary);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }
    // The text colour depends on underMouse(), so entering and leaving each need a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action) {
            const auto action = m_action; // the action may rebuild the owner
            action();
        }
    }

private:
    QString m_text;
    std::function<void()> m_action;
};

// A round button showing the avatar (nothing while it has none).
class AvatarButton final : public QAbstractButton
{
public:
    // Takes over `image` as its child, inset by 2 px: for px = 32 the button is 36 wide and its
    // disc shows as a ring round the picture. The image lets mouse events through, or it would
    // keep clicks from the button.
    AvatarButton(int px, NetworkImage *image, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("userMenuButton"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedSize(px + 4, px + 4);
        image->setParent(this);
        image->setGeometry(2, 2, px, px);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(underMouse() ? Theme::pressedOverlay : Theme::hoverOverlay);
        p.drawEllipse(QRectF(rect()));
    }
};

// The radius of half the side makes the picture round. It has no parent yet: the caller must give
// it one, as the constructor does for the card's and AvatarButton for its own.
NetworkImage *avatarImage(int px)
{
    auto *image = new NetworkImage;
    image->setFixedSize(px, px);
    image->setFit(NetworkImage::Fit::Cover);
    image->setRadius(px / 2.0);
    image->setPlaceholder(Theme::surfaceRaised);
    return image;
}

} // namespace

// The entries are built anew at each opening. Their actions run later, when the controller may be
// gone, so they hold a guarded pointer and check it rather than use m_home.
void AccountInfo::openUserMenu(QWidget *anchor)
{
    if (!m_home || !anchor)
        return;
    QPointer<HomeController> guard(m_home);
    m_userMenu->setEntries({MenuEntry::item(QStringLiteral("我的橱窗"),
                                            [guard] {
                                                if (guard)
                                                    guard->changeIndex(3);
                                            }),
                            MenuEntry::line(), MenuEntry::item(QStringLiteral("退出登录"), [guard] {
                                if (guard)
                                    guard->requestLogout();
                            })});
    m_userMenu->showAt(anchor, Flyout::Placement::BelowLeft);
}

AccountInfo::AccountInfo(HomeController *home, bool extended, qreal pxRatio, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_extended(extended)
    , m_pxRatio(pxRatio)
    , m_card(new QWidget(this))
    , m_avatar(avatarImage(kAvatarPx))
    , m_nickname(new NicknameLink(m_card))
    , m_compactAvatar(avatarImage(kCompactAvatarPx))
    , m_userMenu(new MenuFlyout(this))
{
    setObjectName(QStringLiteral("accountInfo"));
    setMinimumHeight(kCardHeight);

    auto *menuButton = new IconButton(KitGlyphs::chevron(KitGlyphs::Direction::Down), 12, m_card);
    menuButton->setObjectName(QStringLiteral("userMenuButton"));
    menuButton->setFixedSize(kMenuButtonPx, kMenuButtonPx);
    m_cardMenuButton = menuButton;

    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(10);
    m_avatar->setParent(m_card);
    row->addWidget(m_avatar);
    row->addWidget(m_nickname, 1);
    row->addWidget(menuButton);
    // The cast holds because the constructor makes m_nickname as a NicknameLink. The action reads
    // m_home at the time of the tap.
    static_cast<NicknameLink *>(m_nickname)->setAction([this] { PhotogInfoDialog::open(m_home); });

    m_compactButton = new AvatarButton(kCompactAvatarPx, m_compactAvatar, this);

    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_card, 1);
    box->addWidget(m_compactButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    box->addStretch(0);

    // Each handler captures its own button, so the menu opens at the one that was clicked.
    for (QAbstractButton *b : {m_cardMenuButton, m_compactButton}) {
        b->setAccessibleName(QStringLiteral("用户菜单")); // a chevron or the avatar: no words on them
        connect(b, &QAbstractButton::clicked, this, [this, b] { openUserMenu(b); });
    }
    setExtended(extended);
    refresh();
}

// The update() is needed because the card's background is painted by this widget, not by m_card.
void AccountInfo::setExtended(bool extended)
{
    m_extended = extended;
    m_card->setVisible(extended);
    m_compactButton->setVisible(!extended);
    update();
}

// Without a controller or photographer the avatar address stays empty, so a picture shown before
// is cleared by the comparison further down.
void AccountInfo::refresh()
{
    const bool loaded = m_home && m_home->photog();
    // The card is empty until the photographer is there.
    for (QWidget *w : {static_cast<QWidget *>(m_avatar), m_nickname, static_cast<QWidget *>(m_cardMenuButton)})
        w->setVisible(loaded);
    QString avatar;
    if (loaded) {
        // At a ratio of 1.5 this is 150. Both avatars get the same width and source, whatever size
        // they are drawn at.
        const int requestPx = int(m_pxRatio * 100);
        if (!m_home->photog()->avatar.isEmpty())
            avatar = CommonUtil::scaleImage(m_home->photog()->avatar, m_pxRatio * 100);
        m_avatar->setRequestWidth(requestPx);
        m_compactAvatar->setRequestWidth(requestPx);
        static_cast<NicknameLink *>(m_nickname)->setText(m_home->photog()->nickname);
    }
    // Checking one avatar is enough, as the two sources are set together. An unchanged address is
    // not set again when refresh() is repeated.
    if (avatar != m_avatar->source()) {
        m_avatar->setSource(avatar);
        m_compactAvatar->setSource(avatar);
    }
    // Only the picture is hidden here; the compact button itself stays and still opens the menu,
    // while the card's button is hidden until the data is there.
    m_compactAvatar->setVisible(loaded);
}

// Both buttons have the same object name, so this is the way to get the one in use.
QAbstractButton *AccountInfo::menuButton() const
{
    return m_extended ? m_cardMenuButton : m_compactButton;
}

QString AccountInfo::nickname() const
{
    return static_cast<NicknameLink *>(m_nickname)->text();
}

// Drawn behind the children at the card's place. A hidden card keeps its last geometry, so without
// the test its background could show behind the compact avatar.
void AccountInfo::paintEvent(QPaintEvent *)
{
    if (!m_extended)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface);
    p.drawRoundedRect(QRectF(m_card->geometry()), Theme::kRadius, Theme::kRadius);
}
