#pragma once

#include "controller/combo/combo_detail_controller.h"
#include "model/combo.h"
#include "page/widget/catalog/detail_page_frame.h"

#include <QPointer>

class ComboDetailController;
class HomeController;
class ComboPhoneView;
class ComboSettingsView;
class ComboTitleBar;

// The page of one package: its title bar over the cover and photos column
// and the settings form. It registers the package's detail controller under
// idTag(id) and, taken off the screen, removes it with the photos' and the
// upload dialog's.
class ComboPage final : public ItemDetailPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboPage)
public:
    // `home` goes to the title bar (its share card names the photographer).
    ComboPage(Combo combo, HomeController *home, QWidget *parent = nullptr);
    ~ComboPage() override;

    [[nodiscard]] qint64 comboId() const { return itemId(); }
    [[nodiscard]] ComboDetailController *controller() const { return m_controller; }
    [[nodiscard]] ComboTitleBar *titleBar() const { return m_titleBar; }
    [[nodiscard]] ComboPhoneView *phoneView() const { return m_phone; }
    [[nodiscard]] ComboSettingsView *settingsView() const { return m_settings; }

private:
    void removeControllers(const QString &tag) override;

    QPointer<ComboDetailController> m_controller;
    ComboTitleBar *m_titleBar = nullptr;
    ComboPhoneView *m_phone = nullptr;
    ComboSettingsView *m_settings = nullptr;
};
