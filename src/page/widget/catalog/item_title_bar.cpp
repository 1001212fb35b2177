/*
 * Builds the title row of an item's page and runs its two guarded actions, leaving and sharing.
 * The constructor lays out the start of the row, and a subclass then appends the rest in display
 * order with the protected helpers. makeTitle must run before showItem, which writes to the label
 * it creates. Both actions consult hasUnsavedSettings first, and share may go through saveSettings
 * before it reaches openShare.
 */
#include "page/widget/catalog/item_title_bar.h"

#include "controller/controller.h"
#include "controller/home_controller.h"
#include "page/widget/common/title_bar_parts.h"
#include "page/widget/custom/buttons.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QLabel>

ItemTitleBar::ItemTitleBar(const QString &name, Unsaved unsaved, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_unsaved(std::move(unsaved))
    , m_home(home)
{
    setObjectName(name);
    const TitleBarParts::Start start = TitleBarParts::buildStart(this, [this] { leave(); });
    m_row = start.row;
    m_cover = start.cover;
}

QLabel *ItemTitleBar::makeTitle(QWidget *parent)
{
    m_title = Theme::label(QString(), {}, parent);
    m_title->setMaximumWidth(kTitleWidth);
    return m_title;
}

void ItemTitleBar::addShareButton(QAbstractButton *shareButton, int spacingBefore)
{
    // The stretch of 1 gives the move area the spare width, which pushes whatever is added later
    // to the row's end.
    m_row->addWidget(new MyMoveWindow(this), 1);
    shareButton->setObjectName(QStringLiteral("shareButton"));
    shareButton->setFixedSize(80, 30);
    connect(shareButton, &QAbstractButton::clicked, this, [this] { share(); });
    if (spacingBefore > 0)
        m_row->addSpacing(spacingBefore);
    m_row->addWidget(shareButton);
}

void ItemTitleBar::addWindowButtons()
{
    m_row->addSpacing(20);
    m_row->addWidget(new WindowButtons(false, this));
}

void ItemTitleBar::showItem(const QString &title, const QString &covers)
{
    m_title->setText(QFontMetrics(m_title->font()).elidedText(title, Qt::ElideRight, kTitleWidth));
    // The covers are one comma-separated string: "a,b" shows "a".
    TitleBarParts::showCover(m_cover, covers.section(QLatin1Char(','), 0, 0));
}

QCoro::Task<> ItemTitleBar::leave()
{
    return TitleBarParts::leave(this, hasUnsavedSettings(), m_unsaved.onLeave);
}

QCoro::Task<> ItemTitleBar::share()
{
    // The bar can be destroyed during either wait below, so this guarded pointer is tested after
    // each one before a member is used.
    QPointer<ItemTitleBar> self(this);
    if (hasUnsavedSettings()) {
        const int choice = co_await TitleBarParts::askShareUnsaved(m_unsaved.onShare);
        // 0 ends without sharing, 2 saves first, and any other answer shares with the settings
        // still unsaved.
        if (!self || choice == 0)
            co_return;
        if (choice == 2) {
            const bool saved = co_await saveSettings();
            if (!self || !saved || !Controller::isShown(self))
                co_return;
        }
    }
    if (self)
        openShare(m_home);
}
