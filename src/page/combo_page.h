#pragma once

#include "controller/combo/combo_detail_controller.h"
#include "model/combo.h"

#include <QPointer>
#include <QWidget>

class ComboDetailController;
class HomeController;
class ComboPhoneView;
class ComboSettingsView;
class ComboTitleBar;

// The page of one package: its title bar over the cover and photos column
// and the settings form. It registers the package's detail controller under
// idTag(id) and, taken off the screen, removes it with the photos' and the
// upload dialog's.
class ComboPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboPage)
public:
    static constexpr int kTitleBarHeight = 44;

    // `home` goes to the title bar (its share card names the photographer).
    ComboPage(Combo combo, HomeController *home, QWidget *parent = nullptr);
    ~ComboPage() override;

    [[nodiscard]] qint64 comboId() const { return m_id; }
    [[nodiscard]] ComboDetailController *controller() const { return m_controller; }
    [[nodiscard]] ComboTitleBar *titleBar() const { return m_titleBar; }
    [[nodiscard]] ComboPhoneView *phoneView() const { return m_phone; }
    [[nodiscard]] ComboSettingsView *settingsView() const { return m_settings; }

protected:
    bool event(QEvent *event) override;

private:
    void releaseControllers();

    const qint64 m_id;
    QPointer<ComboDetailController> m_controller;
    bool m_owns = false;
    bool m_released = false;
    ComboTitleBar *m_titleBar = nullptr;
    ComboPhoneView *m_phone = nullptr;
    ComboSettingsView *m_settings = nullptr;
};
