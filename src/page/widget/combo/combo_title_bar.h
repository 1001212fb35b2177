#pragma once

#include "page/widget/catalog/item_title_bar.h"

#include <QCoroTask>
#include <QPointer>

class ComboDetailController;
class HomeController;
class QPushButton;

// The package page's title bar: the item's bar with "保存" beside "分享"
// while something is unsaved.
class ComboTitleBar final : public ItemTitleBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboTitleBar)
public:
    // `home` names the photographer on the shared card.
    ComboTitleBar(ComboDetailController *controller, HomeController *home, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

    QCoro::Task<> save();

private:
    void refresh();
    [[nodiscard]] bool hasUnsavedSettings() const override;
    QCoro::Task<bool> saveSettings() override;
    void openShare(const HomeController *home) override;

    QPointer<ComboDetailController> m_controller;
    QPushButton *m_save = nullptr;
};
