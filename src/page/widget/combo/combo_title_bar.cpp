/*
 * Adds the save button to the item title bar and connects it to the controller. The changed signal
 * updates the title and cover and shows the button only while settings differ. Saving has two
 * entries, the button and the base class's saveSettings hook, and both validate before they send.
 */
#include "page/widget/combo/combo_title_bar.h"

#include "controller/combo/combo_detail_controller.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/custom/buttons.h"

#include <QHBoxLayout>
#include <QLabel>

ComboTitleBar::ComboTitleBar(ComboDetailController *controller, HomeController *home, QWidget *parent)
    : ItemTitleBar(QStringLiteral("comboTitleBar"),
                   {.onLeave = QStringLiteral("你修改了套系设置尚未保存"),
                    .onShare = QStringLiteral("当前套餐设置尚未保存，是否继续分享？")},
                   home, parent)
    , m_controller(controller)
{
    row()->addWidget(makeTitle(this));
    addShareButton(new PlainButton(QStringLiteral("分享"), this), 0);
    m_save = new FilledButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setFixedSize(80, 30);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    row()->addSpacing(12);
    row()->addWidget(m_save);
    addWindowButtons();
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &ComboTitleBar::refresh);
    refresh();
}

void ComboTitleBar::refresh()
{
    if (!m_controller)
        return;
    const Combo &c = m_controller->combo();
    showItem(c.title, c.cover);
    m_save->setVisible(m_controller->isSettingChanged());
}

// Without a controller there is nothing to lose, so this is false.
bool ComboTitleBar::hasUnsavedSettings() const
{
    return m_controller && m_controller->isSettingChanged();
}

// A failed check ends here. The result of the save is not used, unlike in saveSettings, which
// reports it to its caller.
QCoro::Task<> ComboTitleBar::save()
{
    if (!m_controller || !m_controller->validate())
        co_return;
    co_await m_controller->save();
}

QCoro::Task<bool> ComboTitleBar::saveSettings()
{
    // An invalid form is never sent: its messages show instead.
    const QPointer<ComboDetailController> controller = m_controller;
    if (!controller || !controller->validate())
        co_return false;
    // The wait uses the local pointer, so nothing of the bar is touched afterwards. The answer is
    // true only if the save succeeded and the controller still exists.
    const bool saved = co_await controller->save();
    co_return saved &&controller;
}

void ComboTitleBar::openShare(const HomeController *home)
{
    if (m_controller)
        ItemQrCodeDialog::open(ShareKinds::combo(), m_controller->combo(), home);
}
